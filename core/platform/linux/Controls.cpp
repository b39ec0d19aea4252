#include "core/platform/Controls.h"

#include <gtk/gtk.h>
#include <wx/listbox.h>
#include <wx/toolbar.h>

namespace
{

// The framework wraps the GTK widgets in others; look for the one of the given type inside.
GtkWidget* FindWidget(GtkWidget* widget, GType type)
{
    if (!widget)
        return nullptr;
    if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type))
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child && !found; child = child->next)
        found = FindWidget(GTK_WIDGET(child->data), type);
    g_list_free(children);
    return found;
}

} // namespace

namespace platform
{

void FitToolsToLabels(wxToolBar* toolBar)
{
    GtkWidget* widget = toolBar ? FindWidget(toolBar->GetHandle(), GTK_TYPE_TOOLBAR) : nullptr;
    if (!widget)
        return;
    GtkToolbar* gtkToolBar = GTK_TOOLBAR(widget);
    const gint count = gtk_toolbar_get_n_items(gtkToolBar);
    for (gint i = 0; i < count; ++i)
        gtk_tool_item_set_homogeneous(gtk_toolbar_get_nth_item(gtkToolBar, i), FALSE);
}

void PrepareLongListBox(wxListBox* listBox)
{
    GtkWidget* widget = listBox ? FindWidget(listBox->GetHandle(), GTK_TYPE_TREE_VIEW) : nullptr;
    if (!widget)
        return;
    // Fixed-height mode takes one line's height for all, and needs columns of fixed sizing; the
    // column fills the list's width.
    GtkTreeView* view = GTK_TREE_VIEW(widget);
    const guint columns = gtk_tree_view_get_n_columns(view);
    for (guint i = 0; i < columns; ++i)
    {
        GtkTreeViewColumn* column = gtk_tree_view_get_column(view, static_cast<gint>(i));
        gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
        gtk_tree_view_column_set_expand(column, TRUE);
    }
    gtk_tree_view_set_fixed_height_mode(view, TRUE);
}

} // namespace platform
