// Temporary files that replace a file: the new version is written beside the file and renamed over
// it. A writer that is killed leaves its temporary file behind; the next writer of the same file
// removes it, and only files with the writers' own marked names that nobody is writing any more: a
// person's own "Lumora.conf.backup.tmp" beside the data files is never taken for one.
#pragma once

#include <wx/file.h>
#include <wx/string.h>

#include "base/Result.h"

namespace platform
{

/// A new name for a temporary file of `target`, in the target's folder: a dot, the target's name,
/// ".lumora-", six random letters or digits and ".tmp" (".wallpapers.dat.lumora-x3Fq9Z.tmp").
wxString MakeTempFileName(const wxString& target);

/// True when `fileName` (a name without folder) is a temporary file name that MakeTempFileName makes
/// for the file named `targetName`.
bool IsTempFileNameOf(const wxString& fileName, const wxString& targetName);

/// Creates a new temporary file beside `target` into `file`, open for writing and private to the
/// user, and marks it as being written until it is closed, so that RemoveAbandonedTempFiles leaves it
/// alone. Its path; fails with the system's reason alone when no file could be made.
ResultOr<wxString> CreateTempFileBeside(const wxString& target, wxFile& file);

/// Writes all `size` bytes to the temporary file. Fails with the system's reason alone (a full disk
/// when the system takes fewer bytes without one).
Result WriteToTempFile(wxFile& file, const void* data, size_t size);

/// Gives the written temporary file the target's access rights (rw-r--r-- for a new file), puts it in
/// place of the target and closes it. With `flushToDisk` its data reach the disk first and a plain
/// rename replaces the target; without, ReplaceFileUnflushed (files/FileReplace.h) does, for files
/// that can be made again. Fails with the system's reason alone; the target is then unchanged.
Result ReplaceWithTempFile(wxFile& file, const wxString& tempPath, const wxString& target, bool flushToDisk);

/// Removes the temporary file at `path` when no writer has it open (Linux: nobody holds its lock;
/// Windows: it can be deleted). True when it was removed.
bool RemoveTempFileIfAbandoned(const wxString& path);

/// Removes the temporary files of `target` that their writers left behind (see above); files with
/// any other name, and temporary files still being written, stay.
void RemoveAbandonedTempFiles(const wxString& target);

} // namespace platform
