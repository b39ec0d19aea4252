// Listing one folder for the picture search.
#pragma once

#include <vector>
#include <wx/string.h>

#include "base/Result.h"

namespace platform
{

/// One folder's entries by name, each list in the order the system lists them.
struct FolderEntries
{
    std::vector<wxString> files;
    std::vector<wxString> subfolders;
};

/// The names of the files and of the subfolders in folder. Hidden entries (and system entries on
/// Windows; names starting with "." elsewhere), "." and ".." are left out; a symbolic link counts as
/// what it points to, a broken one as a file. Fails with the system's reason alone when the folder
/// cannot be listed.
ResultOr<FolderEntries> ListFolder(const wxString& folder);

/// A text that names the folder itself however it was reached (through links, bind mounts, other
/// spellings of the path): its device and file number. Fails with the system's reason alone when
/// the folder cannot be examined.
ResultOr<wxString> GetFolderIdentity(const wxString& folder);

} // namespace platform
