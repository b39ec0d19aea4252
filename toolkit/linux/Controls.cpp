#include "toolkit/Controls.h"

#include <algorithm>
#include <functional>
#include <gtk/gtk.h>
#include <wx/listbox.h>
#include <wx/toolbar.h>
#include <wx/wupdlock.h>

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

// Runs `fill`, which changes `changes` lines of the list box, with the box's tree view detached from
// its list store when there are many: the framework fills its own store, not the view's, so the
// store can change while no view watches it, and attaching it again builds the view's rows in one
// pass instead of one update per line.
void FillDetached(wxListBox* listBox, size_t changes, bool keepSelection, const std::function<void()>& fill)
{
    // Below this many lines the view's own updates cost little, and an attached view keeps its
    // scroll position.
    const size_t kDetachFrom = 1000;
    wxWindowUpdateLocker noRedraw(listBox);
    GtkWidget* widget = FindWidget(listBox->GetHandle(), GTK_TYPE_TREE_VIEW);
    GtkTreeView* view = widget ? GTK_TREE_VIEW(widget) : nullptr;
    GtkTreeModel* model = view ? gtk_tree_view_get_model(view) : nullptr;
    if (!model || changes < kDetachFrom)
    {
        fill();
        return;
    }

    // Detaching clears the view's selection; a kept one is put back through the framework, which
    // reports no programmatic selection as the user's choice.
    const int selected = keepSelection ? listBox->GetSelection() : wxNOT_FOUND;
    const gint searchColumn = gtk_tree_view_get_search_column(view);
    g_object_ref(model);
    gtk_tree_view_set_model(view, nullptr);
    fill();
    gtk_tree_view_set_model(view, model);
    g_object_unref(model);
    gtk_tree_view_set_search_column(view, searchColumn);
    if (selected != wxNOT_FOUND)
        listBox->SetSelection(selected);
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

void SetListBoxLines(wxListBox* listBox, size_t count, const ListBoxLine& lineAt)
{
    FillDetached(listBox, std::max<size_t>(listBox->GetCount(), count), false,
                 [&]
                 {
                     listBox->Clear();
                     AppendLinesInSlices(listBox, count, lineAt);
                 });
}

void AppendListBoxLines(wxListBox* listBox, size_t count, const ListBoxLine& lineAt)
{
    FillDetached(listBox, count, true, [&] { AppendLinesInSlices(listBox, count, lineAt); });
}

} // namespace platform
