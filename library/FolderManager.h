// The folder list: the picture folders the user chose, shown in the main window's folder view and
// kept in folders.dat.
#pragma once

#include <vector>
#include <wx/listctrl.h>
#include <wx/string.h>
#include <wx/window.h>

struct FolderItem
{
    int m_id = 0;
    wxString m_path;
    int m_fileCount = 0;
    bool m_includeSubfolders = false;
};

class FolderManager
{
public:
    /// frame is the parent of messages; folderView shows the list row for row; dataDir is the folder
    /// that holds folders.dat.
    FolderManager(wxWindow* frame, wxListView* folderView, const wxString& dataDir);

    void LoadFolders();

    /// Writes folders.dat when the list changed. False when the write failed: the old file is left
    /// as it was, the user is told, and the list stays marked as changed.
    bool SaveFolders();

    /// Appends a folder; id -1 takes a new unique id. Returns the id used.
    int AddFolder(int id, const wxString& path, int fileCount, bool includeSubfolders);
    int GetUniqueFolderId();

    /// Removes the folder of that row; returns its id, or -1 for a row out of range.
    int RemoveFolder(long index);
    void SetFileCount(long index, int count);
    void SwapFolders(long i, long j);
    void UpdateListCtrl();
    void UpdateListCtrlItem(long index);

    /// Makes the folder's row the only selected one; false (nothing selected) when no folder has that id.
    bool SelectListCtrlItem(int folderId);

    size_t GetFolderCount() const { return m_folders.size(); }
    const FolderItem& GetFolder(size_t index) const { return m_folders[index]; }
    bool IsModified() const { return m_modified; }
    const wxString& GetFilePath() const { return m_filePath; }

    /// One line of folders.dat, "%d | %d | %s%s".
    static wxString FormatLine(const FolderItem& folder);

    /// Parses one line of folders.dat; false for a line without two "|".
    static bool ParseLine(const wxString& line, FolderItem& folder);

private:
    std::vector<FolderItem> m_folders;
    bool m_modified;
    wxString m_filePath;
    int m_lastFolderId;
    wxWindow* m_frame;
    wxListView* m_listView;
};
