#include "library/FileManager.h"

#include <ctime>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>
#include <wx/wupdlock.h>

#include "library/FolderManager.h"
#include "library/Preview.h"
#include "library/SearchDialog.h"
#include "storage/AppIdentity.h"
#include "toolkit/Controls.h"

namespace
{

// Removing more lines than this rebuilds the list box in one go: deleting rows one by one costs a
// redraw of the list each time.
constexpr size_t kRemoveOneByOneLimit = 64;

// Puts the display names of all pictures into the list box in place of its lines.
void FillListBox(wxListBox* listBox, const PictureList& list)
{
    platform::SetListBoxLines(listBox, list.GetCount(), [&list](size_t i) { return list.GetDisplayName(i); });
}

} // namespace

FileManager::FileManager(wxWindow* frame, FolderManager& folders, const PictureControls& controls,
                         const wxString& dataDir)
    : m_frame(frame), m_folderManager(folders), m_controls(controls),
      m_previewSize(controls.m_preview->GetSize()), m_list(WallpaperQueue::GetFilePath(dataDir))
{
    platform::PrepareLongListBox(m_controls.m_files);
    // The list box's best size measures the text of every line, seconds for a large library at
    // each layout; the size it has while empty serves the window just as well.
    m_controls.m_files->SetMinSize(m_controls.m_files->GetBestSize());
}

Result FileManager::LoadWallpapers()
{
    const Result loaded = m_list.Load();
    UpdateFilesListbox();
    UpdateCounter();
    return loaded;
}

Result FileManager::SaveWallpapers()
{
    return m_list.Save();
}

Result FileManager::WriteWallpaperIndex(int index)
{
    return WallpaperQueue::WriteIndex(index);
}

int FileManager::AddFolderFiles(const wxString& path, int folderId, bool includeSubfolders)
{
    wxArrayString found;
    CollectPictures(path, found, includeSubfolders, m_frame);
    const size_t first = m_list.GetCount();
    m_list.Append(folderId, found);
    if (!found.empty())
        platform::AppendListBoxLines(m_controls.m_files, found.size(),
                                     [this, first](size_t i) { return m_list.GetDisplayName(first + i); });
    wxLogDebug(wxT("INFO: FileManager::m_items.GetCount() = %d"), static_cast<int>(m_list.GetCount()));
    UpdateCounter();
    return static_cast<int>(found.size());
}

int FileManager::RemoveFolderFiles(int folderId)
{
    wxListBox* listBox = m_controls.m_files;
    // The selection stays on its picture, or is gone when that picture is removed. Some list boxes
    // drop the selection on any deletion, so it is put back by hand.
    const int selected = listBox->GetSelection();
    const std::vector<size_t> removed = m_list.RemoveFolder(folderId);
    int newSelected = selected;
    for (size_t position : removed)
    {
        if (static_cast<int>(position) == selected)
        {
            newSelected = wxNOT_FOUND;
            break;
        }
        if (static_cast<int>(position) < selected)
            --newSelected;
    }
    if (removed.size() <= kRemoveOneByOneLimit)
    {
        wxWindowUpdateLocker noRedraw(listBox);
        for (auto it = removed.rbegin(); it != removed.rend(); ++it)
            listBox->Delete(static_cast<unsigned int>(*it));
    }
    else
        FillListBox(listBox, m_list);
    listBox->SetSelection(newSelected);
    wxLogDebug(wxT("INFO: FileManager::m_items.GetCount() = %d"), static_cast<int>(m_list.GetCount()));
    UpdateCounter();
    return static_cast<int>(m_list.GetCount());
}

void FileManager::Refresh()
{
    m_list.Clear();
    m_controls.m_files->Clear();
    const FolderList& folders = m_folderManager.GetList();
    for (size_t i = 0; i < folders.GetCount(); ++i)
    {
        // Copied: the search dialog runs events, and the folder record must not move under it.
        const FolderItem folder = folders.Get(i);
        wxArrayString found;
        // An aborted search ends only this folder's search; the pictures found so far stay.
        CollectPictures(folder.m_path, found, folder.m_includeSubfolders, m_frame);
        m_list.Append(folder.m_id, found);
        m_folderManager.SetFileCount(static_cast<long>(i), static_cast<int>(found.size()));
    }
    UpdateFilesListbox();
    UpdateCounter();
}

void FileManager::Shuffle()
{
    m_list.Shuffle(static_cast<unsigned>(std::time(nullptr)));
    UpdateFilesListbox();
}

void FileManager::UpdateFilesListbox()
{
    wxLogDebug(wxT("CALL: FileManager::UpdateFilesListbox()"));
    FillListBox(m_controls.m_files, m_list);
    if (m_list.GetCount() > 0)
    {
        m_controls.m_files->SetSelection(0);
        SelectOwnerFolder(0);
    }
    UpdatePreview();
}

void FileManager::SelectOwnerFolder(int index)
{
    wxLogDebug(wxT("CALL: FileManager::SelectOwnerFolder(%d)"), index);
    if (index < 0 || static_cast<size_t>(index) >= m_list.GetCount())
        return;
    UpdatePreview();
    const int folderId = m_list.GetFolderId(static_cast<size_t>(index));
    wxLogDebug(wxT("INFO: Folder ID of selected file = %d"), folderId);
    if (m_folderManager.SelectListCtrlItem(folderId))
        return;
    wxMessageBox(_("This picture does not belong to wallpaper folders.  It will be automatically removed."),
                 wxString::FromAscii(kAppName), wxOK | wxICON_EXCLAMATION, m_frame);
    RemoveItem(index);
    wxLogDebug(wxT("INFO: FileManager::m_items.GetCount() = %d"), static_cast<int>(m_list.GetCount()));
    UpdatePreview();
}

void FileManager::RemoveItem(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_list.GetCount())
        return;
    m_list.Remove(static_cast<size_t>(index));
    m_controls.m_files->Delete(static_cast<unsigned int>(index));
}

void FileManager::Find(const wxString& text)
{
    const int index = m_list.FindNext(text, m_controls.m_files->GetSelection());
    if (index == -1)
        return;
    m_controls.m_files->SetSelection(index);
    SelectOwnerFolder(index);
}

void FileManager::UpdatePreview()
{
    wxLogDebug(wxT("CALL: FileManager::UpdatePreview()"));
    const int selected = m_controls.m_files->GetSelection();
    if (selected == wxNOT_FOUND || static_cast<size_t>(selected) >= m_list.GetCount())
    {
        m_controls.m_preview->SetBitmap(wxBitmap(MakeBlankPreview(m_previewSize)));
        UpdateCounter();
        return;
    }

    const wxString path = m_list.GetPath(static_cast<size_t>(selected));
    PixelImage picture;
    wxSize trueSize;
    // The changer's loader: a broken picture, or one that would cost more than it shows, is refused
    // before decoding and leaves the previous preview; the message is not shown, as the picture stays
    // in the list.
    if (LoadPreviewPicture(path, m_previewSize, picture, trueSize))
    {
        m_controls.m_preview->SetBitmap(
            wxBitmap(MakePreviewImage(std::move(picture), m_previewSize, trueSize)));
        m_controls.m_statusBar->SetStatusText(path, 0);
        m_controls.m_statusBar->SetStatusText(GetPictureSizeText(trueSize.GetWidth(), trueSize.GetHeight()),
                                              1);
    }
    UpdateCounter();
}

void FileManager::UpdateCounter()
{
    m_controls.m_counter->SetLabel(wxString::Format(wxT("%d / %d"), m_controls.m_files->GetSelection() + 1,
                                                    static_cast<int>(m_list.GetCount())));
}
