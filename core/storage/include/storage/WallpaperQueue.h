// The wallpaper queue file (wallpapers.dat) and the queue position "WallpaperIndex".
#pragma once

#include <vector>
#include <wx/string.h>

#include "base/Result.h"

struct FileItem
{
    wxString m_path;
    int m_folderId = 0;

    FileItem() = default;
    FileItem(const wxString& path, int folderId) : m_path(path), m_folderId(folderId) {}
    FileItem(const FileItem&) = default;
    FileItem& operator=(const FileItem&) = default;

    // The framework's string has no move of its own, only a swap. Without these, every move of an
    // item, as when a library's list grows or is shuffled, would copy its path.
    FileItem(FileItem&& other) noexcept : m_folderId(other.m_folderId) { m_path.swap(other.m_path); }
    FileItem& operator=(FileItem&& other) noexcept
    {
        m_path.swap(other.m_path);
        m_folderId = other.m_folderId;
        return *this;
    }
};

/// The way one change steps through the queue.
enum class StepDirection
{
    Previous,
    Next
};

namespace WallpaperQueue
{

wxString GetFilePath(const wxString& dataDir);

/// Replaces the file as a whole (temporary file renamed over it). On failure the old file is left as
/// it was and the message says why.
Result SaveItems(const wxString& filePath, const std::vector<FileItem>& items);

/// The file's records in order; an absent file gives an empty list. A file that exists but cannot be
/// read (or only in part) fails with the reason alone.
ResultOr<std::vector<FileItem>> LoadItems(const wxString& filePath);

/// All lines of the queue file, read once for a change. An absent file is an empty queue; one that
/// exists but cannot be read fails with a message that names it and the reason.
ResultOr<std::vector<wxString>> ReadLines(const wxString& filePath);

/// True only when a change would certainly find nothing to do: no queue file, or a readable one
/// without a line. Reads no file longer than a byte-order mark, so it stays cheap for a large queue.
bool IsKnownEmpty(const wxString& filePath);

/// The stored position; 0 when absent (or not a number), clamped to int.
ResultOr<int> ReadIndex();
Result WriteIndex(int index);

/// Steps "WallpaperIndex" over a queue of `count` lines (more than none) with wrap-around and stores
/// it, as one change of the store: two changers started together step twice. The new position; on
/// failure nothing is stored.
ResultOr<int> StepIndex(size_t count, StepDirection direction);

/// The position of the picture shown now, for drawing it again: the stored position when it names
/// a line of a queue of `count` lines, else -1 (no change since the queue was last written; no line
/// has that number, see PicturePathAt). Reads only; the position stays as it is.
ResultOr<int> CurrentPosition(size_t count);

/// The picture path on that line of the queue, or an empty string (no such line, no "|", picture
/// missing).
wxString PicturePathAt(const std::vector<wxString>& lines, int position);

} // namespace WallpaperQueue
