#include "config/WallpaperConfigFrame.h"

#include <algorithm>
#include <utility>
#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "config/About.h"
#include "desktop/Desktop.h"
#include "desktop/Screen.h"
#include "library/FileManager.h"
#include "library/FolderManager.h"
#include "library/Preview.h"
#include "picture/Fitting.h"
#include "storage/AppIdentity.h"
#include "storage/Paths.h"
#include "storage/StoredKeys.h"
#include "system/Process.h"

namespace
{
const int kRefreshMilliseconds = 3000;
}

bool WallpaperConfigFrame::ThumbnailSource::operator==(const ThumbnailSource& other) const
{
    return path == other.path && size == other.size && modified == other.modified &&
           changed == other.changed && inode == other.inode;
}

WallpaperConfigFrame::WallpaperConfigFrame(wxWindow* parent, const wxString& dataDir) : GUIFrame(parent)
{
    wxInitAllImageHandlers();

    m_folderManager = std::make_unique<FolderManager>(m_lvFolders, dataDir);
    PictureControls controls;
    controls.m_files = m_lbxFiles;
    controls.m_preview = m_bmpPreview;
    controls.m_statusBar = m_statusBar;
    controls.m_counter = m_lblCounter;
    m_fileManager = std::make_unique<FileManager>(this, *m_folderManager, controls, dataDir);

    InitProgramPaths();
    InitControls();
    UpdateCurrentWallpaper();
    UpdateScreenResolution();
    const Result preferences = LoadPreferences();

    const Result folders = m_folderManager->LoadFolders();
    const Result pictures = m_fileManager->LoadWallpapers();
    // Once the window is up, so that the message stands over it.
    CallAfter([this, preferences, folders, pictures] { ShowFailures({preferences, folders, pictures}); });

    Bind(wxEVT_TIMER, &WallpaperConfigFrame::OnTimer, this);
    m_timer = std::make_unique<wxTimer>(this);
    m_timer->Start(kRefreshMilliseconds);
}

WallpaperConfigFrame::~WallpaperConfigFrame()
{
    m_timer->Stop();
    m_timer.reset();
    // The picture list refers to the folder list, so it goes first.
    m_fileManager.reset();
    m_folderManager.reset();
    m_lvFolders->Unbind(wxEVT_LIST_ITEM_SELECTED, &WallpaperConfigFrame::OnLvFolderItemSelected, this);
    m_lvFolders->Unbind(wxEVT_LIST_ITEM_DESELECTED, &WallpaperConfigFrame::OnLvFolderItemDeselected, this);
    Unbind(wxEVT_TIMER, &WallpaperConfigFrame::OnTimer, this);
}

void WallpaperConfigFrame::InitProgramPaths()
{
    const wxString dir = platform::GetExecutableDir();
    const wxString separator(platform::PathSeparator());
    m_changerPath = dir + separator + platform::ProgramFileName("LMRChanger");
    m_agentPath = dir + separator + platform::ProgramFileName("LMRAgent");
}

void WallpaperConfigFrame::InitControls()
{
    SetTitle(wxTheApp->GetAppName());

    m_statusBar->SetStatusText(wxEmptyString, 0);
    m_statusBar->SetStatusText(wxEmptyString, 1);
    const int widths[] = {560, -1};
    m_statusBar->SetStatusWidths(2, widths);

    // The headers of the two narrow columns as wide as their words need (in some languages more than
    // the 70 px of English), taken from the path column so the three fit the list as before.
    const int headerMargin = 24;
    const int filesWidth = std::max(70, m_lvFolders->GetTextExtent(_("Files")).x + headerMargin);
    const int subfoldersWidth = std::max(70, m_lvFolders->GetTextExtent(_("Subfolders")).x + headerMargin);
    const int pathWidth = std::max(100, 165 - (filesWidth - 70) - (subfoldersWidth - 70));
    m_lvFolders->InsertColumn(0, _("Folders"), wxLIST_FORMAT_LEFT, pathWidth);
    m_lvFolders->InsertColumn(1, _("Files"), wxLIST_FORMAT_RIGHT, filesWidth);
    m_lvFolders->InsertColumn(2, _("Subfolders"), wxLIST_FORMAT_CENTRE, subfoldersWidth);

    m_lvFolders->Bind(wxEVT_LIST_ITEM_SELECTED, &WallpaperConfigFrame::OnLvFolderItemSelected, this);
    m_lvFolders->Bind(wxEVT_LIST_ITEM_DESELECTED, &WallpaperConfigFrame::OnLvFolderItemDeselected, this);

    m_btnSetWallpaper->SetToolTip(_("Set selected picture as wallpaper."));
    m_btnNext->SetToolTip(_("Change wallpaper using next picture in the queue."));
    m_choStyle->SetToolTip(
        // TRANSLATORS: The five wallpaper styles of the list above, each with what it does.
        _("Center : Place the wallpaper in the center of the screen.\n\n"
          "Tile : Tiled the wallpaper to fill the screen.\n\n"
          "Stretch : Stretch the wallpaper to fit the screen.\n(Does not preserve the aspect ratio).\n\n"
          "Scale : Scale the wallpaper to fit the screen.\n(Preserve the aspect ratio).\n\n"
          "Cover : Scale the wallpaper to cover the screen. Some portions may be clipped.\n"
          "(Preserve the aspect ratio).\n\n"));
    m_choResizeMethod->SetToolTip(_("Best Quality (Slower).\nSlow Quality (Fast)."));
    m_chkTileSmallPictures->SetToolTip(_("Always \"Tile\" small pictures regardless of wallpaper style."));
    m_chkSmartCover->SetToolTip(_("Use \"Cover\" only in best situation, otherwise use \"Scale\" instead."));
    m_clrBackground->SetToolTip(_("Click to choose backgroud color."));
}

void WallpaperConfigFrame::UpdateCurrentWallpaper()
{
    // A record that cannot be read leaves the preview as it is, as one that names no wallpaper does.
    const ResultOr<bool> exists = platform::DesktopKeyExists(platform::DesktopKey::Desktop);
    if (!exists || !*exists)
        return;
    const ResultOr<wxString> recorded =
        platform::GetDesktopValue(platform::DesktopKey::Desktop, stored_key::kWallpaper);
    const wxString path = recorded ? *recorded : wxString();
    wxLogDebug("Current Wallpaper = %s", path);
    if (path.empty() || !wxFileExists(path))
        return;

    // Decoding a screen-sized bitmap every tick costs a good part of a core; the file's identity
    // (a replacement through rename gets a new inode) tells whether there is anything new to show.
    wxStructStat info;
    if (wxStat(path, &info) != 0)
        return;
    ThumbnailSource source;
    source.path = path;
    source.size = static_cast<long long>(info.st_size);
    source.modified = static_cast<long long>(info.st_mtime);
    source.changed = static_cast<long long>(info.st_ctime);
    source.inode = static_cast<long long>(info.st_ino);
    if (source == m_thumbnailSource)
        return;

    // Whatever file the desktop value names is decoded by the changer's own loader (header walk, size
    // limit, hardened decoders), never by the framework's: any program can record a file there. A
    // file that cannot be used keeps the thumbnail as it was until the file changes; a half-written
    // one is replaced under a new identity and so tried again.
    m_thumbnailSource = source;
    const wxSize box = m_bmpCurrentWallpaper->GetSize();
    PixelImage picture;
    wxSize trueSize;
    if (!LoadPreviewPicture(path, box, picture, trueSize))
        return;
    m_bmpCurrentWallpaper->SetBitmap(wxBitmap(MakePreviewImage(std::move(picture), box, trueSize)));
}

void WallpaperConfigFrame::UpdateScreenResolution()
{
    const ResultOr<wxSize> asked = platform::GetScreenSize();
    // Without a display the status shows 0x0, and the reason goes to the error log.
    if (!asked)
        wxLogError("%s", asked.GetMessage());
    const wxSize screen = asked ? *asked : wxSize(0, 0);
    // TRANSLATORS: Width x height in pixels, then the aspect ratio, such as "(16:9)  (1.78)".
    m_statusBar->SetStatusText(wxString::Format(_("Screen Resolution: %dx%d  %s"), screen.x, screen.y,
                                                GetAspectText(screen.x, screen.y)),
                               0);
}

bool WallpaperConfigFrame::SaveAll()
{
    const Result preferences = SavePreferences();
    const Result folders = m_folderManager->SaveFolders();
    const Result queue = m_fileManager->SaveWallpapers();
    const Result changerEntry = SetChangerAutostart(m_settings.GetChangeOnStartup());
    const Result agentEntry = SetAgentAutostart(true);
    const Result agent = platform::StartProgram({m_agentPath});
    ShowFailures({preferences, folders, queue, changerEntry, agentEntry, agent});
    return queue.IsOk();
}

void WallpaperConfigFrame::ShowFailures(const std::vector<Result>& results)
{
    wxString message;
    for (const Result& result : results)
    {
        if (result)
            continue;
        if (!message.empty())
            message += "\n\n";
        message += result.GetMessage();
    }
    if (!message.empty())
        wxMessageBox(message, wxString::FromAscii(kAppName), wxOK | wxICON_ERROR, this);
}

void WallpaperConfigFrame::StartChanger(const wxString& direction)
{
    ShowFailures({platform::StartProgram({m_changerPath, direction})});
}

void WallpaperConfigFrame::OnClose(wxCloseEvent&)
{
    SaveAll();
    Destroy();
}

void WallpaperConfigFrame::OnQuit(wxCommandEvent&)
{
    SaveAll();
    Destroy();
}

void WallpaperConfigFrame::OnAbout(wxCommandEvent&)
{
    About about(this, wxID_ANY, _("About..."), wxDefaultPosition, wxSize(263, 218), wxDEFAULT_DIALOG_STYLE);
    about.ShowModal();
}

void WallpaperConfigFrame::OnToolAdd(wxCommandEvent&)
{
    wxString defaultPath;
    const long selected = m_lvFolders->GetFirstSelected();
    if (selected != -1)
        defaultPath = m_lvFolders->GetItemText(selected);

    wxDirDialog chooser(this, _("Choose a folder"), defaultPath, wxDD_DEFAULT_STYLE);
    if (chooser.ShowModal() != wxID_OK)
        return;
    const wxString path = chooser.GetPath();
    const Result storable = FolderList::CheckPath(path);
    if (!storable)
    {
        ShowFailures({storable});
        return;
    }
    const bool includeSubfolders = wxMessageBox(_("Do you want to include subfolders?"), "Lumora",
                                                wxYES_NO | wxICON_QUESTION, this) == wxYES;

    const int id = m_folderManager->AddFolder(-1, path, 0, includeSubfolders);
    const int found = m_fileManager->AddFolderFiles(path, id, includeSubfolders);
    m_folderManager->SetFileCount(m_lvFolders->GetItemCount() - 1, found);
}

void WallpaperConfigFrame::OnToolRemove(wxCommandEvent&)
{
    wxArrayString paths;
    for (long row = m_lvFolders->GetFirstSelected(); row != -1; row = m_lvFolders->GetNextSelected(row))
        paths.Add(m_lvFolders->GetItemText(row));

    for (const wxString& path : paths)
    {
        for (int row = 0; row < m_lvFolders->GetItemCount(); ++row)
        {
            if (m_lvFolders->GetItemText(row) != path)
                continue;
            const int id = m_folderManager->RemoveFolder(row);
            if (id != -1)
                m_fileManager->RemoveFolderFiles(id);
            break;
        }
    }
    m_fileManager->UpdatePreview();
}

void WallpaperConfigFrame::MoveFolderSelection(int from, int to)
{
    m_folderManager->SwapFolders(from, to);
    m_lvFolders->SetItemState(from, 0, wxLIST_STATE_SELECTED);
    m_lvFolders->SetItemState(to, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_lvFolders->EnsureVisible(to);
    m_lvFolders->SetFocus();
}

void WallpaperConfigFrame::OnToolUp(wxCommandEvent&)
{
    const long row = m_lvFolders->GetFirstSelected();
    if (row == -1 || row == 0)
        return;
    MoveFolderSelection(row, row - 1);
}

void WallpaperConfigFrame::OnToolDown(wxCommandEvent&)
{
    const long row = m_lvFolders->GetFirstSelected();
    if (row == -1 || row == m_lvFolders->GetItemCount() - 1)
        return;
    MoveFolderSelection(row, row + 1);
}

void WallpaperConfigFrame::OnToolRefresh(wxCommandEvent&)
{
    m_fileManager->Refresh();
}

void WallpaperConfigFrame::OnToolShuffle(wxCommandEvent&)
{
    m_fileManager->Shuffle();
}

void WallpaperConfigFrame::OnToolFind(wxCommandEvent&)
{
    m_txtFind->SetFocus();
    m_txtFind->SelectAll();
}

void WallpaperConfigFrame::OnBtnPrevious(wxCommandEvent&)
{
    SaveAll();
    StartChanger("--previous");
}

void WallpaperConfigFrame::OnBtnNext(wxCommandEvent&)
{
    SaveAll();
    StartChanger("--next");
}

void WallpaperConfigFrame::OnBtnSetWallpaper(wxCommandEvent&)
{
    const int line = m_lbxFiles->GetSelection();
    if (line == wxNOT_FOUND)
        return;
    // A queue file that could not be written still holds the old order, where the selected line
    // would name another picture; the user has been told about the failed write.
    if (!SaveAll())
        return;
    // The changer steps one forward from here, onto the selected line.
    const Result position = m_fileManager->WriteWallpaperIndex(line - 1);
    if (!position)
    {
        ShowFailures({position});
        return;
    }
    StartChanger("--next");
}

void WallpaperConfigFrame::OnLbxFiles(wxCommandEvent&)
{
    wxLogDebug("CALL: WallpaperConfigFrame::OnLbxFiles()");
    const int line = m_lbxFiles->GetSelection();
    if (line != wxNOT_FOUND)
        m_fileManager->SelectOwnerFolder(line);
}

void WallpaperConfigFrame::OnTxtFind(wxCommandEvent&) {}

void WallpaperConfigFrame::OnTxtFindEnter(wxCommandEvent&)
{
    m_fileManager->Find(m_txtFind->GetValue());
}

void WallpaperConfigFrame::OnBtnFind(wxCommandEvent&)
{
    m_fileManager->Find(m_txtFind->GetValue());
}

void WallpaperConfigFrame::OnLvFolderItemSelected(wxListEvent&)
{
    wxLogDebug("CALL: WallpaperConfigFrame::OnLvFolderItemSelected()");
    int selected = 0;
    for (long row = m_lvFolders->GetFirstSelected(); row != -1 && selected < 2;
         row = m_lvFolders->GetNextSelected(row))
        ++selected;
    m_toolBar->EnableTool(idToolUp, selected == 1);
    m_toolBar->EnableTool(idToolDown, selected == 1);
}

void WallpaperConfigFrame::OnLvFolderItemDeselected(wxListEvent&)
{
    wxLogDebug("CALL: WallpaperConfigFrame::OnLvFolderItemDeselected()");
}

void WallpaperConfigFrame::OnTimer(wxTimerEvent&)
{
    UpdateCurrentWallpaper();
    UpdateScreenResolution();
}
