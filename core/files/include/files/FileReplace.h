// Putting a finished file in place of another in one step.
#pragma once

#include <filesystem>

#include "base/Result.h"

namespace platform
{

/// Moves `from` over `to` as a rename does: a reader opens either the old file or the new one, never
/// neither. Unlike a plain rename on Linux, the file system is not asked to write the new data out
/// first (ext4 does so on a rename over an existing file). Only for files that can be made again.
/// Fails with the system's reason alone.
Result ReplaceFileUnflushed(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace platform
