/*
 * Replaces a file by renaming another over its name.
 */
#include "files/FileReplace.h"

#include <system_error>

namespace platform
{

Result ReplaceFileUnflushed(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    // A failed rename fills ec instead of throwing.
    std::filesystem::rename(from, to, ec);
    return ec ? Result::Fail(wxString(ec.message())) : Result::Ok();
}

} // namespace platform
