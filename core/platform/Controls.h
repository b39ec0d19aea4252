// Details of the framework's controls that differ between the window systems.
#pragma once

class wxListBox;
class wxToolBar;

namespace platform
{

/// Lets each tool of a realised tool bar be as wide as its own label. GTK gives every tool the
/// width of the widest by default, which pushes the last tools of a labelled tool bar into its
/// overflow menu; Windows sizes the tools by their labels already.
void FitToolsToLabels(wxToolBar* toolBar);

/// Prepares a list box for tens of thousands of lines of one text height. GTK otherwise measures
/// every line after each fill, seconds at that size; the native Windows list box needs nothing.
void PrepareLongListBox(wxListBox* listBox);

} // namespace platform
