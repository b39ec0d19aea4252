#include "system/FolderListing.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <system_error>
#include <wx/strconv.h>

namespace platform
{

namespace
{

Result SystemFailure(int error)
{
    return Result::Fail(wxString(std::generic_category().message(error)));
}

} // namespace

ResultOr<FolderEntries> ListFolder(const wxString& folder)
{
    FolderEntries entries;
    const wxCharBuffer path = folder.fn_str();
    DIR* dir = opendir(path.data());
    if (!dir)
        return SystemFailure(errno);
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir))
    {
        // Hidden, and "." and "..".
        if (entry->d_name[0] == '.')
            continue;
        // The entry's type comes with the listing on most file systems; only links and file
        // systems that do not say need a look at the entry itself.
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
        {
            struct stat info;
            isFolder = fstatat(dirFd, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        // The framework's file-name conversion, so that the name opens again as it was listed.
        const wxString name(entry->d_name, *wxConvFileName);
        if (!name.empty())
            (isFolder ? entries.subfolders : entries.files).push_back(name);
    }
    closedir(dir);
    return entries;
}

ResultOr<wxString> GetFolderIdentity(const wxString& folder)
{
    struct stat info;
    if (stat(folder.fn_str().data(), &info) != 0)
        return SystemFailure(errno);
    return wxString::Format(wxT("%llu:%llu"), static_cast<unsigned long long>(info.st_dev),
                            static_cast<unsigned long long>(info.st_ino));
}

} // namespace platform
