#include "toolkit/Controls.h"

#include <algorithm>
#include <wx/arrstr.h>
#include <wx/listbox.h>

namespace platform
{

void AppendLinesInSlices(wxListBox* listBox, size_t count, const ListBoxLine& lineAt)
{
    // One insertion per slice keeps the framework's per-call work small, and a slice's lines are
    // gone before the next slice is made, so their memory is used again.
    const size_t kSlice = 4096;
    wxArrayString slice;
    slice.Alloc(std::min(count, kSlice));
    for (size_t first = 0; first < count; first += kSlice)
    {
        slice.Empty();
        const size_t end = std::min(count, first + kSlice);
        for (size_t i = first; i < end; ++i)
            slice.push_back(lineAt(i));
        listBox->Append(slice);
    }
}

} // namespace platform
