#include "library/FolderManager.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "core/AppIdentity.h"
#include "core/TextFile.h"
#include "library/SaveError.h"

FolderManager::FolderManager(wxWindow* frame, wxListView* folderView, const wxString& dataDir)
    : m_modified(true), m_filePath(JoinDataPath(dataDir, wxT("folders.dat"))), m_lastFolderId(0),
      m_frame(frame), m_listView(folderView)
{
}

wxString FolderManager::FormatLine(const FolderItem& folder)
{
    return wxString::Format(wxT("%d | %d | %s%s"), folder.m_id, folder.m_fileCount,
                            folder.m_includeSubfolders ? wxT("+") : wxT(""), folder.m_path);
}

bool FolderManager::ParseLine(const wxString& line, FolderItem& folder)
{
    const size_t first = line.find('|');
    if (first == wxString::npos)
        return false;
    const size_t second = line.find('|', first + 1);
    if (second == wxString::npos)
        return false;
    folder.m_id = ParseLeadingInt(line.Left(first));
    folder.m_fileCount = ParseLeadingInt(line.Mid(first + 1, second - first - 1));
    wxString path = SkipLeadingSpace(line.Mid(second + 1));
    folder.m_includeSubfolders = !path.empty() && path[0] == '+';
    if (folder.m_includeSubfolders)
        path.erase(0, 1);
    folder.m_path = path;
    return true;
}

void FolderManager::LoadFolders()
{
    std::vector<wxString> lines;
    wxLogDebug(wxT("INFO: Opening %s..."), m_filePath);
    if (!ReadTextLines(m_filePath, lines))
    {
        // A list that exists but cannot be read must not be replaced by the empty one at the next
        // save: only a change the user makes writes the file again.
        if (wxFileName::FileExists(m_filePath))
        {
            m_modified = false;
            wxMessageBox(wxString::Format(wxT("The folder list %s could not be read. It is left as it is and "
                                              "is only replaced if you change the folders."),
                                          m_filePath),
                         wxString::FromAscii(kAppName), wxOK | wxICON_ERROR, m_frame);
        }
        return;
    }
    for (const wxString& line : lines)
    {
        FolderItem folder;
        if (!ParseLine(line, folder))
            continue;
        wxLogDebug(wxT("INFO: %s"), FormatLine(folder));
        AddFolder(folder.m_id, folder.m_path, folder.m_fileCount, folder.m_includeSubfolders);
    }
    UpdateListCtrl();
    m_modified = false;
}

bool FolderManager::SaveFolders()
{
    if (!m_modified)
        return true;
    std::vector<wxString> lines;
    lines.reserve(m_folders.size());
    for (const FolderItem& folder : m_folders)
        lines.push_back(FormatLine(folder));
    // A failed write keeps the list marked as changed, so the next save tries again.
    if (!WriteListFile(m_frame, wxT("folder list"), [&] { return WriteTextLinesAtomic(m_filePath, lines); }))
        return false;
    m_modified = false;
    return true;
}

int FolderManager::AddFolder(int id, const wxString& path, int fileCount, bool includeSubfolders)
{
    m_modified = true;
    if (id == -1)
        id = GetUniqueFolderId();
    else if (id > m_lastFolderId)
        m_lastFolderId = id;
    FolderItem folder;
    folder.m_id = id;
    folder.m_path = path;
    folder.m_fileCount = fileCount;
    folder.m_includeSubfolders = includeSubfolders;
    m_folders.push_back(folder);
    const long row = m_listView->InsertItem(m_listView->GetItemCount(), path);
    UpdateListCtrlItem(row);
    return id;
}

int FolderManager::GetUniqueFolderId()
{
    wxLogDebug(wxT("CALL: FolderManager::GetUniqueFolderId()"));
    return ++m_lastFolderId;
}

int FolderManager::RemoveFolder(long index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_folders.size())
        return -1;
    m_modified = true;
    const int id = m_folders[index].m_id;
    m_folders.erase(m_folders.begin() + index);
    m_listView->DeleteItem(index);
    return id;
}

void FolderManager::SetFileCount(long index, int count)
{
    if (index < 0 || static_cast<size_t>(index) >= m_folders.size())
        return;
    m_folders[index].m_fileCount = count;
    m_listView->SetItem(index, 1, wxString::Format(wxT("%d"), count));
}

void FolderManager::SwapFolders(long i, long j)
{
    m_modified = true;
    std::swap(m_folders[i], m_folders[j]);
    UpdateListCtrlItem(i);
    UpdateListCtrlItem(j);
}

void FolderManager::UpdateListCtrl()
{
    wxLogDebug(wxT("CALL: FolderManager::UpdateListCtrl()"));
    m_listView->DeleteAllItems();
    for (size_t i = 0; i < m_folders.size(); ++i)
    {
        const FolderItem& folder = m_folders[i];
        const long row = m_listView->InsertItem(static_cast<long>(i), folder.m_path);
        m_listView->SetItem(row, 1, wxString::Format(wxT("%d"), folder.m_fileCount));
        m_listView->SetItem(row, 2, folder.m_includeSubfolders ? wxT("Yes") : wxT("No"));
    }
}

void FolderManager::UpdateListCtrlItem(long index)
{
    wxLogDebug(wxT("CALL: FolderManager::UpdateListCtrlItem()"));
    const FolderItem& folder = m_folders[index];
    m_listView->SetItemText(index, folder.m_path);
    m_listView->SetItem(index, 1, wxString::Format(wxT("%d"), folder.m_fileCount));
    m_listView->SetItem(index, 2, folder.m_includeSubfolders ? wxT("Yes") : wxT("No"));
}

bool FolderManager::SelectListCtrlItem(int folderId)
{
    wxLogDebug(wxT("CALL: FolderManager::SelectListCtrlItem()"));
    const long rows = m_listView->GetItemCount();
    for (long row = 0; row < rows; ++row)
    {
        if (m_listView->IsSelected(row))
            m_listView->Select(row, false);
    }
    for (size_t i = 0; i < m_folders.size(); ++i)
    {
        if (m_folders[i].m_id != folderId)
            continue;
        const long row = static_cast<long>(i);
        m_listView->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_listView->EnsureVisible(row);
        return true;
    }
    return false;
}
