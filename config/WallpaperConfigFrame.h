// The configuration program's main window: the behaviour behind the GUIFrame layout.
#pragma once

#include <memory>
#include <vector>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include "base/Result.h"
#include "config/GUIFrame.h"
#include "storage/Settings.h"

class FolderManager;
class FileManager;

class WallpaperConfigFrame : public GUIFrame
{
public:
    /// dataDir is the application's data folder, where the folder list and the queue live.
    WallpaperConfigFrame(wxWindow* parent, const wxString& dataDir);
    ~WallpaperConfigFrame() override;

protected:
    /// Saves the preferences, the lists and the log-on entries, then starts the tray agent. False
    /// when the queue file could not be written; the person has been told what was not saved.
    bool SaveAll();

    Result LoadPreferences();
    Result SavePreferences();
    void ShowPreferencesPanel(bool show);
    Result SetChangerAutostart(bool on);
    Result SetAgentAutostart(bool on);

    void UpdateCurrentWallpaper();
    void UpdateScreenResolution();

    void OnClose(wxCloseEvent& event) override;
    void OnQuit(wxCommandEvent& event) override;
    void OnAbout(wxCommandEvent& event) override;
    void OnToolAdd(wxCommandEvent& event) override;
    void OnToolRemove(wxCommandEvent& event) override;
    void OnToolUp(wxCommandEvent& event) override;
    void OnToolDown(wxCommandEvent& event) override;
    void OnToolRefresh(wxCommandEvent& event) override;
    void OnToolShuffle(wxCommandEvent& event) override;
    void OnToolFind(wxCommandEvent& event) override;
    void OnToolPreferences(wxCommandEvent& event) override;
    void OnBtnPrevious(wxCommandEvent& event) override;
    void OnBtnNext(wxCommandEvent& event) override;
    void OnBtnSetWallpaper(wxCommandEvent& event) override;
    void OnLbxFiles(wxCommandEvent& event) override;
    void OnTxtFind(wxCommandEvent& event) override;
    void OnTxtFindEnter(wxCommandEvent& event) override;
    void OnBtnFind(wxCommandEvent& event) override;
    void OnChoBackground(wxCommandEvent& event) override;
    void OnClrBackground(wxColourPickerEvent& event) override;

    void OnLvFolderItemSelected(wxListEvent& event);
    void OnLvFolderItemDeselected(wxListEvent& event);
    void OnTimer(wxTimerEvent& event);

private:
    void InitProgramPaths();
    void InitControls();
    void StartChanger(const wxString& direction);
    void MoveFolderSelection(int from, int to);

    /// The one place where failures reach the person: one message box for all of them.
    void ShowFailures(const std::vector<Result>& results);

    std::unique_ptr<FolderManager> m_folderManager;
    std::unique_ptr<FileManager> m_fileManager;
    Settings m_settings;
    wxString m_changerPath;
    wxString m_agentPath;
    std::unique_ptr<wxTimer> m_timer;

    // What the thumbnail was last built from; an unchanged file is not decoded again.
    struct ThumbnailSource
    {
        wxString path;
        long long size = -1;
        long long modified = 0;
        long long changed = 0;
        long long inode = 0;
        bool operator==(const ThumbnailSource& other) const;
    };
    ThumbnailSource m_thumbnailSource;
};
