// The wallpaper queue file (wallpapers.dat) and the queue position "WallpaperIndex".
#pragma once

#include <vector>
#include <wx/string.h>

struct FileItem
{
    wxString m_path;
    int m_folderId = 0;
};

namespace WallpaperQueue
{

enum Direction
{
    Previous = 1,
    Next = 2
};

wxString GetFilePath(const wxString& dataDir);

/// Replaces the file as a whole (temporary file renamed over it). False when the file could not be
/// written; the old file is then left as it was and the reason is in the error log.
bool SaveItems(const wxString& filePath, const std::vector<FileItem>& items);

/// Reads the file's records in order; an absent file gives an empty list.
std::vector<FileItem> LoadItems(const wxString& filePath);

int ReadIndex();
void WriteIndex(int index);
int CountLines(const wxString& filePath);

/// Steps "WallpaperIndex" with wrap-around and stores it; -1 (and nothing stored) for an empty queue.
int StepIndex(const wxString& filePath, int direction);

/// The picture path on that line, or an empty string (no file, no "|", picture missing).
wxString ReadFileName(const wxString& filePath, int position);

} // namespace WallpaperQueue
