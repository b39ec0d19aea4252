// The picture list: the wallpaper queue as the configuration program edits it, and the file
// wallpapers.dat that keeps it. No windows here; FileManager shows the list.
#pragma once

#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "base/Result.h"
#include "storage/WallpaperQueue.h"

class PictureList
{
public:
    /// filePath is wallpapers.dat.
    explicit PictureList(const wxString& filePath);

    /// Reads the queue file in place of the list. An absent file gives an empty list. A file that
    /// exists but cannot be read fails with a message; it is then only replaced once the user changes
    /// the pictures, and never by an empty list.
    Result Load();

    /// Writes the queue file when the list changed and resets "WallpaperIndex" to -1, so the changer
    /// starts again at the first picture. A failed write leaves the old file and its position as they
    /// were and keeps the list marked as changed, so that the next save tries again.
    Result Save();

    /// Appends the pictures found in a folder, in order.
    void Append(int folderId, const wxArrayString& paths);

    /// Removes every picture of that folder; returns the positions they had, in ascending order.
    std::vector<size_t> RemoveFolder(int folderId);

    /// Removes the picture at index.
    void Remove(size_t index);

    /// Empties the list, as a refresh does before it searches the folders again.
    void Clear();

    /// The queue's simple exchange pass: for each position i, exchange it with the position drawn
    /// from the standard generator seeded with seed (0 to 32767) modulo the count.
    void Shuffle(unsigned seed);

    /// Index of the next picture whose file name (without folder and extension) contains text, letter
    /// case ignored, starting after the selected index and wrapping around (every picture but the
    /// selected one); with no selection (-1), from the first. -1 when none matches.
    int FindNext(const wxString& text, int selected) const;

    size_t GetCount() const { return m_items.size(); }
    FileItem Get(size_t index) const { return m_items.Item(index); }
    wxString GetPath(size_t index) const { return m_items.Path(index); }
    int GetFolderId(size_t index) const { return m_items.FolderId(index); }
    /// A copy of every entry, for checks over the whole list.
    std::vector<FileItem> GetItems() const;
    bool IsModified() const { return m_modified; }
    const wxString& GetFilePath() const { return m_filePath; }

    /// The list box text of a picture: "C:\...\Summer\beach.jpg", or "/.../Summer/beach.jpg" for a
    /// path without a volume.
    static wxString GetDisplayName(const wxString& path, wxChar separator);
    static wxString GetDisplayName(const wxString& path);
    /// The list box text of the picture at index, made from the stored bytes at once.
    wxString GetDisplayName(size_t index) const;

private:
    QueueEntries m_items;
    wxString m_filePath;
    bool m_modified = false;
    // The file exists but could not be read: whatever it holds must outlive an empty list.
    bool m_unreadable = false;
};
