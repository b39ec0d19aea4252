// Line-wise text files as the data files use them: read with byte-order-mark detection and any line
// end, written as UTF-8 with CR LF through a temporary file that replaces the old one.
#pragma once

#include <vector>
#include <wx/string.h>

/// Reads all lines. False when the file does not exist or cannot be read.
bool ReadTextLines(const wxString& path, std::vector<wxString>& lines);

/// Writes the lines, each ended by CR LF, as UTF-8 without a byte-order mark, to a temporary file
/// beside the target that is then renamed over it. False (old file intact, error logged) on failure.
bool WriteTextLinesAtomic(const wxString& path, const std::vector<wxString>& lines);

/// Writes bytes to a temporary file beside the target, flushes and renames it over the target.
bool WriteFileAtomic(const wxString& path, const void* data, size_t size);
