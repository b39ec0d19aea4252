// Line-wise text files as the data files use them: read with byte-order-mark detection and any line
// end, written as UTF-8 with CR LF through a temporary file that replaces the old one.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include <wx/file.h>
#include <wx/string.h>

#include "base/Result.h"
#include "files/StoredFile.h"

/// The most that a settings file, the desktop record, an autostart entry or a desktop's own settings
/// file may hold. Each holds a few hundred bytes; a larger one was not written as one.
constexpr wxFileOffset kMaxSettingsFileSize = wxFileOffset(4) << 20;
/// The most that a list file (folders.dat, wallpapers.dat) may hold: two million pictures with long
/// paths.
constexpr wxFileOffset kMaxListFileSize = wxFileOffset(256) << 20;

/// A stored file as read: its bytes, none when it is absent.
struct StoredBytes
{
    platform::Presence presence = platform::Presence::Absent;
    std::string bytes;
};

/// The whole file as bytes, when it is a regular file (or a link to one) of at most `maxSize` bytes
/// (files/StoredFile.h); an absent file is no failure. Fails with the reason alone.
ResultOr<StoredBytes> ReadStoredFile(const wxString& path, wxFileOffset maxSize);

using TextLineHandler = std::function<void(const wxString& line)>;

/// Hands each line to onLine in turn, without keeping them all. Fails,
/// with the reason alone ("Permission denied", "a folder has its name"), when the file does not exist
/// or cannot be read, is no regular file or holds more than kMaxListFileSize bytes; after a read error in
/// mid-file the lines before it have been handed on, so a caller that must not act on part of a file keeps
/// them aside.
Result ForEachTextLine(const wxString& path, const TextLineHandler& onLine);

/// One line as UTF-8 bytes (not ended by a zero): bytes that are no valid UTF-8 are passed on as
/// they stand, as Utf8ToText and TextToUtf8 keep them.
using Utf8LineHandler = std::function<void(const char* line, size_t size)>;

/// ForEachTextLine for a reader that keeps the lines as UTF-8: the same lines, failures and
/// encodings, without a text made of each line. A UTF-16 or UTF-32 file is handed on as
/// TextToUtf8 writes its lines.
Result ForEachUtf8Line(const wxString& path, const Utf8LineHandler& onLine);

/// The text of UTF-8 bytes as the line readers decode them: invalid bytes become private-use
/// characters, which TextToUtf8 and the line writer turn back into the same bytes.
wxString Utf8ToText(const char* bytes, size_t size);

/// The bytes that WriteTextLinesAtomic writes for a text.
std::string TextToUtf8(const wxString& text);

/// All lines of a file that may be absent, as ForEachTextLine reads them: an absent file gives no
/// lines and no failure; one that exists but cannot be read (or only in part) fails with the reason
/// alone ("Permission denied", "a folder has its name"), for a message that names the file.
ResultOr<std::vector<wxString>> ReadTextLinesIfPresent(const wxString& path);

/// Writes the lines, each ended by CR LF, as UTF-8 without a byte-order mark, to a temporary file
/// beside the target that is then renamed over it. On failure the old file is intact.
Result WriteTextLinesAtomic(const wxString& path, const std::vector<wxString>& lines);

/// What a replaced file holds, which decides whether its data must reach the disk before it takes
/// the old file's place.
enum class FileKind
{
    /// The only copy of what the user made (lists, settings): after a crash there must be the old
    /// file or the whole new one, so the data is flushed to the disk first.
    UserData,
    /// Made again from other files by the next run (the wallpaper bitmap, the record of what the
    /// desktop shows): readers still never see a half-written file, but a crash in the seconds after
    /// the change may leave it empty, which the next change repairs. Not flushing saves a wait of tens
    /// of milliseconds per screen-sized file, and a disk's flush for each of a change's small writes.
    DerivedData
};

/// Writes bytes to a temporary file beside the target and renames it over the target, flushing them
/// to the disk first when the file is user data. A target that is a link is written through: the file
/// at the link's end is replaced and the link stays.
Result WriteFileAtomic(const wxString& path, const void* data, size_t size,
                       FileKind kind = FileKind::UserData);

/// A file written piece by piece to a temporary file beside the target and renamed over it by Commit;
/// a link at the target's name is written through, as by WriteFileAtomic.
/// Without a successful Commit the temporary file is removed and the target stays as it was; readers
/// never see a half-written file. The temporary files that killed writers of the same target left
/// behind are removed when the next one starts (files/TempFiles.h).
class AtomicFile
{
public:
    explicit AtomicFile(const wxString& path, FileKind kind = FileKind::UserData);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// False once anything has failed, so that the writer can stop early; later writes are then
    /// ignored, and Commit reports the failure with its reason.
    bool Write(const void* data, size_t size);

    /// Flushes the data to the disk (user data only) and renames the file over the target. Fails, with
    /// a message that names the file and the reason, and the target unchanged, when that or any
    /// earlier step failed.
    Result Commit();

private:
    wxString m_path;
    wxString m_target; // m_path, or the file at the end of the link m_path names
    FileKind m_kind;
    wxString m_tempPath;
    wxFile m_file;
    wxString m_failure; // the reason of the first step that failed, empty while none did
};

/// The text from position `from` on without its leading white space, where white space is exactly the
/// C locale's (blank, tab, line feed, vertical tab, form feed, carriage return): nothing from code
/// 127 upwards counts.
wxString SkipLeadingSpace(const wxString& text, size_t from = 0);

/// atoi-like reading of the data files' numbers: leading white space, an optional sign, the digits up
/// to the first other character; 0 without digits, clamped to int instead of overflowing.
int ParseLeadingInt(const wxString& text);
