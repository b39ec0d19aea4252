// The folder list: the picture folders the user chose, in list order, and the file folders.dat that
// keeps them. No windows here; FolderManager shows the list.
#pragma once

#include <vector>
#include <wx/string.h>

#include "base/Result.h"

struct FolderItem
{
    int m_id = 0;
    wxString m_path;
    int m_fileCount = 0;
    bool m_includeSubfolders = false;
};

class FolderList
{
public:
    /// filePath is folders.dat. A new list is marked as changed, so that its first save writes it.
    explicit FolderList(const wxString& filePath);

    /// Reads folders.dat in place of the list. An absent file gives an empty list. A file that exists
    /// but cannot be read fails with a message; it is then only replaced once the user changes the
    /// folders, and never by an empty list.
    Result Load();

    /// Writes folders.dat when the list changed. A failed write leaves the old file as it was and keeps
    /// the list marked as changed, so that the next save tries again.
    Result Save();

    /// Fails, saying why, for a folder that the list cannot hold: its path has a line break, which
    /// would split its line in folders.dat and the lines of its pictures in the queue.
    static Result CheckPath(const wxString& path);

    /// Appends a folder; id -1 takes a new unique id. Returns the id used, or -1 (and nothing added)
    /// for a path that CheckPath refuses.
    int Add(int id, const wxString& path, int fileCount, bool includeSubfolders);
    int GetUniqueId();

    /// Removes the folder at index; returns its id, or -1 for an index out of range.
    int Remove(size_t index);

    /// A new count is shown but does not make the list changed: it reaches the file with the next
    /// change the user makes.
    void SetFileCount(size_t index, int count);

    /// Exchanges two folders, ids travelling with their paths.
    void Swap(size_t i, size_t j);

    /// Index of the first folder with that id, or -1.
    int FindById(int id) const;

    size_t GetCount() const { return m_folders.size(); }
    const FolderItem& Get(size_t index) const { return m_folders[index]; }
    bool IsModified() const { return m_modified; }
    const wxString& GetFilePath() const { return m_filePath; }

    /// One line of folders.dat, "%d | %d | %s%s".
    static wxString FormatLine(const FolderItem& folder);

    /// Parses one line of folders.dat; false for a line without two "|".
    static bool ParseLine(const wxString& line, FolderItem& folder);

private:
    std::vector<FolderItem> m_folders;
    bool m_modified = true;
    wxString m_filePath;
    int m_lastFolderId = 0;
    // The file exists but could not be read: whatever it holds must outlive an empty list.
    bool m_unreadable = false;
};

/// True when the text has a line break (CR or LF), which no line of the list files can hold.
bool HasLineBreak(const wxString& text);
