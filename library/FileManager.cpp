#include "library/FileManager.h"

#include <cstdlib>
#include <ctime>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/wupdlock.h>

#include "core/AppIdentity.h"
#include "core/Fitting.h"
#include "core/PictureFile.h"
#include "core/platform/Controls.h"
#include "core/platform/Paths.h"
#include "library/FolderManager.h"
#include "library/PictureSearch.h"
#include "library/SaveError.h"

namespace
{

// Removing more lines than this rebuilds the list box in one go: deleting rows one by one costs a
// redraw of the list each time.
constexpr size_t kRemoveOneByOneLimit = 64;

// The file name without folder and extension, the text that find looks in.
wxString GetBaseName(const wxString& path)
{
    size_t start = path.find_last_of(wxString(platform::PathSeparator()) + wxT("/"));
    start = start == wxString::npos ? 0 : start + 1;
    const size_t dot = path.rfind('.');
    const size_t end = dot != wxString::npos && dot > start ? dot : path.length();
    return path.substr(start, end - start);
}

// Transparent parts of a picture show the preview's white canvas, not whatever colour they hide.
void FlattenOnWhite(wxImage& picture)
{
    if (!picture.HasAlpha())
        return;
    unsigned char* rgb = picture.GetData();
    const unsigned char* alpha = picture.GetAlpha();
    const size_t pixels = static_cast<size_t>(picture.GetWidth()) * picture.GetHeight();
    for (size_t i = 0; i < pixels; ++i)
    {
        const unsigned a = alpha[i];
        for (size_t c = 0; c < 3; ++c)
            rgb[3 * i + c] = static_cast<unsigned char>((rgb[3 * i + c] * a + 255 * (255 - a) + 127) / 255);
    }
    picture.ClearAlpha();
}

// Puts the display names of all pictures into the list box in place of its lines.
void FillListBox(wxListBox* listBox, const std::vector<FileItem>& items)
{
    platform::SetListBoxLines(listBox, items.size(),
                              [&items](size_t i) { return FileManager::GetDisplayName(items[i].m_path); });
}

} // namespace

FileManager::FileManager(wxWindow* frame, FolderManager* folders, wxListView* folderView, wxListBox* files,
                         wxStaticBitmap* preview, wxStatusBar* statusBar, wxStaticText* counter,
                         const wxString& dataDir)
    : m_frame(frame), m_folderManager(folders), m_folderView(folderView), m_listBox(files),
      m_previewBitmap(preview), m_statusBar(statusBar), m_counter(counter),
      m_previewWidth(preview->GetSize().GetWidth()), m_previewHeight(preview->GetSize().GetHeight()),
      m_filePath(WallpaperQueue::GetFilePath(dataDir)), m_modified(false)
{
    platform::PrepareLongListBox(m_listBox);
    // The list box's best size measures the text of every line, seconds for a large library at
    // each layout; the size it has while empty serves the window just as well.
    m_listBox->SetMinSize(m_listBox->GetBestSize());
}

void FileManager::LoadWallpapers()
{
    wxLogDebug(wxT("INFO: Opening %s..."), m_filePath);
    m_items = WallpaperQueue::LoadItems(m_filePath);
    m_modified = false;
    UpdateFilesListbox();
    UpdateCounter();
}

bool FileManager::SaveWallpapers()
{
    if (!m_modified)
        return true;
    // A failed write leaves the old queue and its position as they were, and keeps the list marked as
    // changed so that the next save tries again.
    if (!WriteListFile(m_frame, wxT("picture list"),
                       [&] { return WallpaperQueue::SaveItems(m_filePath, m_items); }))
        return false;
    WriteWallpaperIndex(-1);
    m_modified = false;
    return true;
}

void FileManager::WriteWallpaperIndex(int index)
{
    WallpaperQueue::WriteIndex(index);
}

int FileManager::AddFolderFiles(const wxString& path, int folderId, bool includeSubfolders)
{
    m_modified = true;
    wxArrayString found;
    CollectPictures(path, found, includeSubfolders, m_frame);
    const size_t first = m_items.size();
    m_items.reserve(first + found.size());
    for (const wxString& picture : found)
    {
        FileItem item;
        item.m_path = picture;
        item.m_folderId = folderId;
        m_items.push_back(item);
    }
    if (!found.empty())
        platform::AppendListBoxLines(m_listBox, found.size(),
                                     [this, first](size_t i)
                                     { return GetDisplayName(m_items[first + i].m_path); });
    wxLogDebug(wxT("INFO: FileManager::m_items.GetCount() = %d"), static_cast<int>(m_items.size()));
    UpdateCounter();
    return static_cast<int>(found.size());
}

int FileManager::RemoveFolderFiles(int folderId)
{
    m_modified = true;
    // The selection stays on its picture, or is gone when that picture is removed. Some list boxes
    // drop the selection on any deletion, so it is put back by hand.
    const int selected = m_listBox->GetSelection();
    int newSelected = wxNOT_FOUND;
    std::vector<size_t> removed;
    std::vector<FileItem> kept;
    kept.reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        if (m_items[i].m_folderId == folderId)
        {
            removed.push_back(i);
            continue;
        }
        if (static_cast<int>(i) == selected)
            newSelected = static_cast<int>(kept.size());
        kept.push_back(std::move(m_items[i]));
    }
    m_items.swap(kept);
    if (removed.size() <= kRemoveOneByOneLimit)
    {
        wxWindowUpdateLocker noRedraw(m_listBox);
        for (auto it = removed.rbegin(); it != removed.rend(); ++it)
            m_listBox->Delete(static_cast<unsigned int>(*it));
    }
    else
        FillListBox(m_listBox, m_items);
    m_listBox->SetSelection(newSelected);
    wxLogDebug(wxT("INFO: FileManager::m_items.GetCount() = %d"), static_cast<int>(m_items.size()));
    UpdateCounter();
    return static_cast<int>(m_items.size());
}

void FileManager::Refresh()
{
    m_modified = true;
    m_items.clear();
    m_listBox->Clear();
    const long folders = m_folderView->GetItemCount();
    for (long i = 0; i < folders && static_cast<size_t>(i) < m_folderManager->GetFolderCount(); ++i)
    {
        const FolderItem& folder = m_folderManager->GetFolder(i);
        wxArrayString found;
        // An aborted search ends only this folder's search; the pictures found so far stay.
        CollectPictures(folder.m_path, found, folder.m_includeSubfolders, m_frame);
        const int folderId = folder.m_id;
        for (const wxString& picture : found)
        {
            FileItem item;
            item.m_path = picture;
            item.m_folderId = folderId;
            m_items.push_back(item);
        }
        m_folderManager->SetFileCount(i, static_cast<int>(found.size()));
    }
    UpdateFilesListbox();
    UpdateCounter();
}

void FileManager::Shuffle()
{
    m_modified = true;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    const size_t n = m_items.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The partner comes from 0..32767, the range the queue's shuffle has always drawn from
        // (glibc's rand() reaches further).
        const size_t r = static_cast<size_t>(std::rand() % 32768);
        const size_t j = r % n;
        std::swap(m_items[i], m_items[j]);
    }
    UpdateFilesListbox();
}

void FileManager::UpdateFilesListbox()
{
    wxLogDebug(wxT("CALL: FileManager::UpdateFilesListbox()"));
    FillListBox(m_listBox, m_items);
    if (!m_items.empty())
    {
        m_listBox->SetSelection(0);
        SelectOwnerFolder(0);
    }
    UpdatePreview();
}

void FileManager::SelectOwnerFolder(int index)
{
    wxLogDebug(wxT("CALL: FileManager::SelectOwnerFolder(%d)"), index);
    if (index < 0 || static_cast<size_t>(index) >= m_items.size())
        return;
    UpdatePreview();
    const int folderId = m_items[index].m_folderId;
    wxLogDebug(wxT("INFO: Folder ID of selected file = %d"), folderId);
    if (m_folderManager->SelectListCtrlItem(folderId))
        return;
    wxMessageBox(wxT("This picture does not belong to wallpaper folders.  It will be automatically removed."),
                 wxString::FromAscii(kAppName), wxOK | wxICON_EXCLAMATION, m_frame);
    RemoveItem(index);
    m_modified = true;
    wxLogDebug(wxT("INFO: FileManager::m_items.GetCount() = %d"), static_cast<int>(m_items.size()));
    UpdatePreview();
}

void FileManager::RemoveItem(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_items.size())
        return;
    m_items.erase(m_items.begin() + index);
    m_listBox->Delete(static_cast<unsigned int>(index));
}

void FileManager::Find(const wxString& text)
{
    const int index = FindNext(text);
    if (index == -1)
        return;
    m_listBox->SetSelection(index);
    SelectOwnerFolder(index);
}

int FileManager::FindNext(const wxString& text) const
{
    const int n = static_cast<int>(m_items.size());
    if (n == 0)
        return -1;
    const wxString needle = text.Lower();
    const int selected = m_listBox->GetSelection();
    const bool hasSelection = selected != wxNOT_FOUND && selected < n;
    const int start = hasSelection ? selected + 1 : 0;
    const int count = hasSelection ? n - 1 : n;
    for (int step = 0; step < count; ++step)
    {
        const int index = (start + step) % n;
        if (GetBaseName(m_items[index].m_path).Lower().find(needle) != wxString::npos)
            return index;
    }
    return -1;
}

void FileManager::UpdatePreview()
{
    wxLogDebug(wxT("CALL: FileManager::UpdatePreview()"));
    const int selected = m_listBox->GetSelection();
    if (selected == wxNOT_FOUND || static_cast<size_t>(selected) >= m_items.size())
    {
        wxImage blank(m_previewWidth, m_previewHeight);
        blank.SetRGB(wxRect(0, 0, m_previewWidth, m_previewHeight), 255, 255, 255);
        m_previewBitmap->SetBitmap(wxBitmap(blank));
        UpdateCounter();
        return;
    }

    const wxString& path = m_items[selected].m_path;
    wxImage picture;
    wxString error;
    // The changer's loader: a broken or oversized picture is refused before decoding and leaves the
    // previous preview; the message is not shown, as the picture stays in the list.
    if (LoadPictureFile(path, wxSize(), picture, error))
    {
        const int width = picture.GetWidth();
        const int height = picture.GetHeight();
        ScaleImage(picture, m_previewWidth, m_previewHeight, false);
        FlattenOnWhite(picture);
        wxImage canvas(m_previewWidth, m_previewHeight);
        canvas.SetRGB(wxRect(0, 0, m_previewWidth, m_previewHeight), 255, 255, 255);
        canvas.Paste(picture, (m_previewWidth - picture.GetWidth()) / 2,
                     (m_previewHeight - picture.GetHeight()) / 2);
        m_previewBitmap->SetBitmap(wxBitmap(canvas));
        m_statusBar->SetStatusText(path, 0);
        m_statusBar->SetStatusText(
            wxString::Format(wxT("%dx%d  %s"), width, height, GetAspectText(width, height)), 1);
    }
    UpdateCounter();
}

void FileManager::UpdateCounter()
{
    m_counter->SetLabel(
        wxString::Format(wxT("%d / %d"), m_listBox->GetSelection() + 1, static_cast<int>(m_items.size())));
}

wxString FileManager::GetDisplayName(const wxString& path)
{
    return GetDisplayName(path, platform::PathSeparator());
}

wxString FileManager::GetDisplayName(const wxString& path, wxChar separator)
{
    const size_t last = path.rfind(separator);
    const wxString name = last == wxString::npos ? path : path.substr(last + 1);

    // Only a drive letter counts as a volume; other paths show the separator alone in its place.
    const bool hasVolume = separator == '\\' && path.length() >= 2 && path[1] == ':';
    const size_t root = hasVolume ? 2 : 0;
    wxString folder;
    if (last != wxString::npos && last > root)
    {
        const size_t previous = path.rfind(separator, last - 1);
        const size_t start = previous == wxString::npos || previous < root ? root : previous + 1;
        folder = path.substr(start, last - start);
    }

    wxString text;
    text.reserve(name.length() + folder.length() + 8);
    if (hasVolume)
    {
        text += path[0];
        text += ':';
    }
    text += separator;
    text += wxT("...");
    text += separator;
    text += folder;
    text += separator;
    text += name;
    return text;
}
