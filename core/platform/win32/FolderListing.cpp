/*
 * Lists the bare names of one folder's visible files and subfolders, without descending and in the
 * order the file system gives them.
 */
#include "core/platform/FolderListing.h"

#include <windows.h>

namespace platform
{

bool ListFolder(const wxString& folder, std::vector<wxString>& files, std::vector<wxString>& subfolders)
{
    // Cleared before the search, so both lists are empty when it fails.
    files.clear();
    subfolders.clear();
    WIN32_FIND_DATAW data;
    // On Windows *.* matches names without a dot too.
    const wxString pattern = folder + L"\\*.*";
    HANDLE find = FindFirstFileW(pattern.wc_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    do
    {
        const wxString name(data.cFileName);
        if (name == L"." || name == L"..")
            continue;
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? subfolders : files).push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}

} // namespace platform
