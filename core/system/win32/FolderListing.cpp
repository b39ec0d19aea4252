/*
 * Lists a folder with the Win32 find calls and identifies one by its volume serial number and file
 * index. Both functions turn the thread's last error into the returned reason, and both must close
 * the handle they opened before returning.
 */
#include "system/FolderListing.h"

#include <windows.h>
#include <wx/log.h>

namespace platform
{

namespace
{

// The system's text for the last error of this thread, taken before anything else can change it.
Result LastErrorFailure()
{
    const DWORD error = GetLastError();
    return Result::Fail(wxSysErrorMsgStr(error));
}

} // namespace

ResultOr<FolderEntries> ListFolder(const wxString& folder)
{
    FolderEntries entries;
    WIN32_FIND_DATAW data;
    const wxString pattern = folder + L"\\*.*";
    HANDLE find = FindFirstFileW(pattern.wc_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return LastErrorFailure();
    // FindFirstFileW has already delivered an entry, so the body runs once before FindNextFileW
    // overwrites data.
    do
    {
        const wxString name(data.cFileName);
        if (name == L"." || name == L"..")
            continue;
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? entries.subfolders : entries.files)
            .push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return entries;
}

// CreateFileW follows a symbolic link here, as no flag asks for the link itself, so a link and its
// target give the same text.
ResultOr<wxString> GetFolderIdentity(const wxString& folder)
{
    // A folder opens only with backup semantics; nothing is read or changed.
    HANDLE handle = CreateFileW(folder.wc_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastErrorFailure();
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
    {
        // Taken before CloseHandle, which could replace the last error.
        const Result failure = LastErrorFailure();
        CloseHandle(handle);
        return failure;
    }
    CloseHandle(handle);
    return wxString::Format(wxT("%lu:%lu:%lu"), static_cast<unsigned long>(info.dwVolumeSerialNumber),
                            static_cast<unsigned long>(info.nFileIndexHigh),
                            static_cast<unsigned long>(info.nFileIndexLow));
}

} // namespace platform
