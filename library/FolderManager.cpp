/*
 * Shows the folder list in a list view and keeps the two in step. A folder's position in the list
 * is also its row, so a change goes to the list first and the row is then added, deleted or
 * rewritten to match. Column 0 holds the path, column 1 the file count and column 2 whether
 * subfolders are included.
 */
#include "library/FolderManager.h"

#include <wx/log.h>
#include <wx/translation.h>

#include "storage/AppIdentity.h"

FolderManager::FolderManager(wxListView* folderView, const wxString& dataDir)
    : m_list(JoinDataPath(dataDir, wxT("folders.dat"))), m_listView(folderView)
{
}

Result FolderManager::LoadFolders()
{
    const Result loaded = m_list.Load();
    // Needed after a failed load too: the list was emptied before the read, so rows left in the
    // view would have no folder behind them.
    UpdateListCtrl();
    return loaded;
}

Result FolderManager::SaveFolders()
{
    return m_list.Save();
}

int FolderManager::AddFolder(int id, const wxString& path, int fileCount, bool includeSubfolders)
{
    // Checked before an id is drawn, so that a refused path does not use one up.
    if (!FolderList::CheckPath(path))
        return -1;
    if (id == -1)
        id = GetUniqueFolderId();
    id = m_list.Add(id, path, fileCount, includeSubfolders);
    const long row = m_listView->InsertItem(m_listView->GetItemCount(), path);
    UpdateListCtrlItem(row);
    return id;
}

int FolderManager::GetUniqueFolderId()
{
    wxLogDebug(wxT("CALL: FolderManager::GetUniqueFolderId()"));
    return m_list.GetUniqueId();
}

int FolderManager::RemoveFolder(long index)
{
    if (index < 0)
        return -1;
    const int id = m_list.Remove(static_cast<size_t>(index));
    // An id of -1 can only mean that nothing was removed, as Add replaces -1 with a new id; the
    // row then stays.
    if (id != -1)
        m_listView->DeleteItem(index);
    return id;
}

void FolderManager::SetFileCount(long index, int count)
{
    if (index < 0 || static_cast<size_t>(index) >= m_list.GetCount())
        return;
    m_list.SetFileCount(static_cast<size_t>(index), count);
    m_listView->SetItem(index, 1, wxString::Format(wxT("%d"), count));
}

void FolderManager::SwapFolders(long i, long j)
{
    if (i < 0 || j < 0)
        return;
    m_list.Swap(static_cast<size_t>(i), static_cast<size_t>(j));
    // Only the texts of the two rows are rewritten, so a selection stays at its row and does not
    // follow the folder.
    UpdateListCtrlItem(i);
    UpdateListCtrlItem(j);
}

void FolderManager::UpdateListCtrl()
{
    wxLogDebug(wxT("CALL: FolderManager::UpdateListCtrl()"));
    m_listView->DeleteAllItems();
    for (size_t i = 0; i < m_list.GetCount(); ++i)
    {
        const FolderItem& folder = m_list.Get(i);
        const long row = m_listView->InsertItem(static_cast<long>(i), folder.m_path);
        m_listView->SetItem(row, 1, wxString::Format(wxT("%d"), folder.m_fileCount));
        m_listView->SetItem(row, 2, folder.m_includeSubfolders ? _("Yes") : _("No"));
    }
}

void FolderManager::UpdateListCtrlItem(long index)
{
    wxLogDebug(wxT("CALL: FolderManager::UpdateListCtrlItem()"));
    if (index < 0 || static_cast<size_t>(index) >= m_list.GetCount())
        return;
    const FolderItem& folder = m_list.Get(static_cast<size_t>(index));
    m_listView->SetItemText(index, folder.m_path);
    m_listView->SetItem(index, 1, wxString::Format(wxT("%d"), folder.m_fileCount));
    m_listView->SetItem(index, 2, folder.m_includeSubfolders ? _("Yes") : _("No"));
}

bool FolderManager::SelectListCtrlItem(int folderId)
{
    wxLogDebug(wxT("CALL: FolderManager::SelectListCtrlItem()"));
    const long rows = m_listView->GetItemCount();
    // Deselecting comes before the lookup, so an unknown id leaves no row selected. In a view that
    // allows several selected rows, selecting one does not release the others.
    for (long row = 0; row < rows; ++row)
    {
        if (m_listView->IsSelected(row))
            m_listView->Select(row, false);
    }
    const int index = m_list.FindById(folderId);
    if (index == -1)
        return false;
    m_listView->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_listView->EnsureVisible(index);
    return true;
}
