#include "toolkit/Controls.h"

#include <wx/listbox.h>
#include <wx/wupdlock.h>

namespace platform
{

void FitToolsToLabels(wxToolBar*)
{
    // The native tool bar already sizes each tool by its own label.
}

void PrepareLongListBox(wxListBox*)
{
    // The native list box takes long lists as they are.
}

void SetListBoxLines(wxListBox* listBox, size_t count, const ListBoxLine& lineAt)
{
    wxWindowUpdateLocker noRedraw(listBox);
    listBox->Clear();
    AppendLinesInSlices(listBox, count, lineAt);
}

void AppendListBoxLines(wxListBox* listBox, size_t count, const ListBoxLine& lineAt)
{
    wxWindowUpdateLocker noRedraw(listBox);
    AppendLinesInSlices(listBox, count, lineAt);
}

} // namespace platform
