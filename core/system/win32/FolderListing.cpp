#include "system/FolderListing.h"

#include <windows.h>

namespace platform
{

bool ListFolder(const wxString& folder, std::vector<wxString>& files, std::vector<wxString>& subfolders)
{
    files.clear();
    subfolders.clear();
    WIN32_FIND_DATAW data;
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

wxString GetFolderIdentity(const wxString& folder)
{
    // A folder opens only with backup semantics; nothing is read or changed.
    HANDLE handle = CreateFileW(folder.wc_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return wxString();
    BY_HANDLE_FILE_INFORMATION info;
    const BOOL known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!known)
        return wxString();
    return wxString::Format(wxT("%lu:%lu:%lu"), static_cast<unsigned long>(info.dwVolumeSerialNumber),
                            static_cast<unsigned long>(info.nFileIndexHigh),
                            static_cast<unsigned long>(info.nFileIndexLow));
}

} // namespace platform
