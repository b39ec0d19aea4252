// Opening the programs' stored files (the settings, the desktop record, the lists, the autostart
// entries, a desktop's own settings). Whatever sits at such a name, a named pipe, a device, a link to
// one or a file of any size, must neither hold a program up nor use up its memory; and a link that a
// person keeps there (settings kept with their other dotfiles) stays a link when the file is written.
#pragma once

#include <wx/file.h>
#include <wx/string.h>

#include "base/Result.h"

namespace platform
{

/// Whether a stored file was there to be opened.
enum class Presence
{
    Found,
    Absent ///< nothing at the name: no file, a link to nothing, a path through a file
};

/// Opens the file at `path` into `file` for reading when it is a regular file, or a link to one, of
/// at most `maxSize` bytes. The open never waits (a named pipe without a writer would block it for
/// good) and anything but a regular file is refused before it is read. Absent when there is nothing
/// at the name (`file` stays closed); fails with the reason alone ("it is a named pipe, not a file",
/// "a folder has its name", "Permission denied") when something is there that cannot be read.
ResultOr<Presence> OpenStoredFile(const wxString& path, wxFileOffset maxSize, wxFile& file);

/// Reads the next piece of an opened stored file into `buffer`: the number of bytes read, 0 at its
/// end. Fails with the system's reason alone.
ResultOr<size_t> ReadStoredFilePiece(wxFile& file, void* buffer, size_t size);

/// The file that a write to `path` replaces: where the chain of links ends when `path` is a link,
/// else `path` itself. Fails with the reason alone when the chain never ends.
ResultOr<wxString> ResolveWriteTarget(const wxString& path);

/// The reason given for a file larger than `maxSize` bytes.
wxString TooLargeReason(wxFileOffset maxSize);

} // namespace platform
