// Tool bar details that differ between the window systems.
#pragma once

class wxToolBar;

namespace platform
{

/// Lets each tool of a realised tool bar be as wide as its own label. GTK gives every tool the
/// width of the widest by default, which pushes the last tools of a labelled tool bar into its
/// overflow menu; Windows sizes the tools by their labels already.
void FitToolsToLabels(wxToolBar* toolBar);

} // namespace platform
