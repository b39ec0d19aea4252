// Listing one folder for the picture search.
#pragma once

#include <vector>
#include <wx/string.h>

namespace platform
{

/// The names of the files and of the subfolders in folder, each in the order the system lists
/// them. Hidden entries (and system entries on Windows; names starting with "." elsewhere), "."
/// and ".." are left out; a symbolic link counts as what it points to, a broken one as a file.
/// False, with both lists empty, when the folder cannot be listed.
bool ListFolder(const wxString& folder, std::vector<wxString>& files, std::vector<wxString>& subfolders);

/// A text that names the folder itself however it was reached (through links, bind mounts, other
/// spellings of the path): its device and file number. Empty when the folder cannot be examined.
wxString GetFolderIdentity(const wxString& folder);

} // namespace platform
