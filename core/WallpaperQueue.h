// The wallpaper queue file (wallpapers.dat) and the queue position "WallpaperIndex".
#pragma once

#include <vector>
#include <wx/string.h>

#include "core/Result.h"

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

/// Reads the file's records in order into items; an absent file gives an empty list. A file that
/// exists but cannot be read (or only in part) fails with the reason and gives no records.
Result LoadItems(const wxString& filePath, std::vector<FileItem>& items);

int ReadIndex();
void WriteIndex(int index);
int CountLines(const wxString& filePath);

/// Steps "WallpaperIndex" with wrap-around and stores it; -1 (and nothing stored) for an empty queue.
int StepIndex(const wxString& filePath, StepDirection direction);

/// The position of the picture shown now, for drawing it again: the stored position when it names
/// a line of the queue, else -1 (no queue, or no change since the queue was last written). Reads
/// only; the position stays as it is.
int CurrentPosition(const wxString& filePath);

/// The picture path on that line, or an empty string (no file, no "|", picture missing).
wxString ReadFileName(const wxString& filePath, int position);

} // namespace WallpaperQueue
