#include "core/platform/ToolBar.h"

namespace platform
{

void FitToolsToLabels(wxToolBar*)
{
    // The native tool bar already sizes each tool by its own label.
}

} // namespace platform
