#include "core/platform/Controls.h"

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

} // namespace platform
