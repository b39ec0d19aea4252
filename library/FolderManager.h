// The folder list in the main window's folder view: the view shows the FolderList row for row.
#pragma once

#include <wx/listctrl.h>
#include <wx/string.h>

#include "base/Result.h"
#include "library/FolderList.h"

class FolderManager
{
public:
    /// folderView shows the list row for row; dataDir is the folder that holds folders.dat.
    FolderManager(wxListView* folderView, const wxString& dataDir);

    /// Reads folders.dat into the list and the view. Fails (with the message for the person) when the
    /// file exists but cannot be read; it is then kept until the user changes the folders.
    Result LoadFolders();

    /// Writes folders.dat when the list changed.
    Result SaveFolders();

    /// Appends a folder and its row; id -1 takes a new unique id. Returns the id used, or -1 (nothing
    /// added) for a path the list cannot hold (FolderList::CheckPath).
    int AddFolder(int id, const wxString& path, int fileCount, bool includeSubfolders);

    /// Removes the folder of that row; returns its id, or -1 for a row out of range.
    int RemoveFolder(long index);
    void SetFileCount(long index, int count);
    void SwapFolders(long i, long j);

    /// Makes the folder's row the only selected one; false (nothing selected) when no folder has that id.
    bool SelectListCtrlItem(int folderId);

    const FolderList& GetList() const { return m_list; }

private:
    int GetUniqueFolderId();
    void UpdateListCtrl();
    void UpdateListCtrlItem(long index);

    FolderList m_list;
    wxListView* m_listView;
};
