// Details of the framework's controls that differ between the window systems.
#pragma once

#include <cstddef>
#include <functional>
#include <wx/string.h>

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

/// The i-th of the lines to put into a list box.
using ListBoxLine = std::function<wxString(size_t index)>;

/// Replaces all lines of a list box prepared as above by `count` new ones, made one slice at a time
/// so that a library's names never sit in memory all at once beside the list's own copy. GTK's view
/// would otherwise follow each of tens of thousands of removals and insertions one by one; long
/// lists are put in with the view detached.
void SetListBoxLines(wxListBox* listBox, size_t count, const ListBoxLine& lineAt);

/// Appends `count` lines in the same way, keeping the selection.
void AppendListBoxLines(wxListBox* listBox, size_t count, const ListBoxLine& lineAt);

/// The slicing that both of the above use on every platform: appends the lines through the
/// framework, a slice at a time.
void AppendLinesInSlices(wxListBox* listBox, size_t count, const ListBoxLine& lineAt);

} // namespace platform
