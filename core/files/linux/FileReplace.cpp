#include "files/FileReplace.h"

#include <system_error>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

Result ReplaceFileUnflushed(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // Swapping the two names replaces the file as atomically as a rename, and the old file is then
    // removed under the temporary name. ext4 treats only a rename over an existing file as the
    // "replace by rename" pattern that it flushes first (about 20 ms for a 25 MB bitmap, 80 ms at
    // 7680x4320).
    // Only a file takes part: the exchange would as readily swap in a folder of that name, which a
    // rename refuses.
    struct stat target;
    if (lstat(to.c_str(), &target) == 0 && (S_ISREG(target.st_mode) || S_ISLNK(target.st_mode)) &&
        renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0)
    {
        if (unlink(from.c_str()) == 0 || errno == ENOENT)
            return Result::Ok();
        // Something else took the name in the meantime: put both back.
        const int error = errno;
        renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE);
        return Result::Fail(wxString(std::generic_category().message(error)));
    }
    // No file to swap with yet, or a file system without the exchange: a plain rename.
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return ec ? Result::Fail(wxString(ec.message())) : Result::Ok();
}

} // namespace platform
