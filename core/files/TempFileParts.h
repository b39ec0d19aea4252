// What each platform does for the temporary files (files/TempFiles.h): one step each, which the
// shared code repeats as it needs.
#pragma once

#include <wx/file.h>
#include <wx/string.h>

#include "base/Result.h"

namespace platform
{

/// Whether a new file was made at a temporary name.
enum class NewFile
{
    Made,
    NameTaken ///< something is there already, or a cleaner took the fresh file: try another name
};

/// Creates the file at `path` (which must not exist) into `file`, for writing and private to the
/// user, marked as being written until it is closed. Fails with the system's reason alone.
ResultOr<NewFile> CreateMarkedFile(const wxString& path, wxFile& file);

/// Writes a first part of `size` bytes: how many were written (none only on a full disk). Fails
/// with the system's reason alone.
ResultOr<size_t> WriteSome(wxFile& file, const void* data, size_t size);

} // namespace platform
