/*
 * Lets tools be as wide as their own labels instead of sharing one width. A depth-first search
 * finds the native tool bar, then its items lose their homogeneous flag; without a bar nothing
 * changes.
 */
#include "core/platform/ToolBar.h"

#include <gtk/gtk.h>
#include <wx/toolbar.h>

namespace
{

// The framework wraps the GTK tool bar in other widgets; look for it inside.
GtkToolbar* FindGtkToolbar(GtkWidget* widget)
{
    if (!widget)
        return nullptr;
    if (GTK_IS_TOOLBAR(widget))
        return GTK_TOOLBAR(widget);
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkToolbar* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child && !found; child = child->next)
        found = FindGtkToolbar(GTK_WIDGET(child->data));
    // The list is the caller's to free, the widgets in it are not, so found stays valid.
    g_list_free(children);
    return found;
}

} // namespace

namespace platform
{

void FitToolsToLabels(wxToolBar* toolBar)
{
    GtkToolbar* gtkToolBar = toolBar ? FindGtkToolbar(toolBar->GetHandle()) : nullptr;
    if (!gtkToolBar)
        return;
    // Items added after this call are not covered.
    const gint count = gtk_toolbar_get_n_items(gtkToolBar);
    for (gint i = 0; i < count; ++i)
        gtk_tool_item_set_homogeneous(gtk_toolbar_get_nth_item(gtkToolBar, i), FALSE);
}

} // namespace platform
