#include "files/FileReplace.h"

namespace platform
{

std::error_code ReplaceFileUnflushed(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return ec;
}

} // namespace platform
