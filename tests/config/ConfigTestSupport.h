// Shared pieces of the configuration program's window tests: a private home per test, a probe that
// opens the window's controls to the tests, dialog expectations and waiting for stand-in programs.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <wx/dirdlg.h>
#include <wx/log.h>
#include <wx/testing.h>

#include "config/WallpaperConfigFrame.h"
#include "storage/StoredKeys.h"
#include "tests/support/TestSupport.h"

/// Test failures from wxTEST_DIALOG become GoogleTest failures instead of assertion boxes.
class GTestModalHook : public wxTestingModalHook
{
public:
    GTestModalHook(const char* file, int line, const char* func) : wxTestingModalHook(file, line, func) {}

protected:
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.ToStdString(); }
};
#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook

/// The directory chooser answered with a path (or cancelled).
template <> class wxExpectModal<wxDirDialog> : public wxExpectModalBase<wxDirDialog>
{
public:
    explicit wxExpectModal(const wxString& path, int id = wxID_OK) : m_path(path), m_id(id) {}

protected:
    int OnInvoked(wxDirDialog* dialog) const override
    {
        // The native chooser only records its answer when a user clicks; record it directly.
        struct Answer : wxDirDialog
        {
            static void Set(wxDirDialog& chooser, const wxString& path) { chooser.*(&Answer::m_path) = path; }
        };
        Answer::Set(*dialog, m_path);
        return m_id;
    }

    wxString m_path;
    int m_id;
};

/// A message box with exactly this text, answered with id.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage>
{
public:
    ExpectMessage(const wxString& text, int id) : m_text(text), m_id(id) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(m_text.utf8_string(), dialog->GetMessage().utf8_string());
        EXPECT_EQ("Lumora", dialog->GetTitle());
        return m_id;
    }

    wxString m_text;
    int m_id;
};

/// The main window with its controls opened to the tests.
class ProbeFrame : public WallpaperConfigFrame
{
public:
    using GUIFrame::m_bmpCurrentWallpaper;
    using GUIFrame::m_btnNext;
    using GUIFrame::m_btnSetWallpaper;
    using GUIFrame::m_chkEvery;
    using GUIFrame::m_chkOnStartUp;
    using GUIFrame::m_chkSmartCover;
    using GUIFrame::m_chkTileSmallPictures;
    using GUIFrame::m_choBackground;
    using GUIFrame::m_choInterval;
    using GUIFrame::m_choResizeMethod;
    using GUIFrame::m_choStyle;
    using GUIFrame::m_clrBackground;
    using GUIFrame::m_lblCounter;
    using GUIFrame::m_lbxFiles;
    using GUIFrame::m_lvFolders;
    using GUIFrame::m_pnlPreferences;
    using GUIFrame::m_statusBar;
    using GUIFrame::m_toolBar;
    using GUIFrame::m_txtFind;
    using WallpaperConfigFrame::SaveAll;
    using WallpaperConfigFrame::SavePreferences;
    using WallpaperConfigFrame::UpdateCurrentWallpaper;
    using WallpaperConfigFrame::UpdateScreenResolution;
    using WallpaperConfigFrame::WallpaperConfigFrame;

    /// Sends the tool's click as the tool bar would.
    void ClickTool(int id);
    /// Sends a button's click.
    void Click(wxButton* button);
};

/// A private home, data folder and settings store for one test, removed afterwards.
class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Opens the main window on the private data folder.
    ProbeFrame* OpenWindow();
    /// Destroys the window without the close path (nothing is saved).
    void DiscardWindow();
    /// Closes the window through its close request, as the user would.
    void CloseWindow();

    void StoreValue(const char* key, const wxString& value);
    void StoreValue(const char* key, long value);
    bool ReadStored(const char* key, wxString& value);
    long ReadStoredLong(const char* key);

    /// Lines the stand-in programs wrote, after waiting up to five seconds for count of them.
    std::vector<wxString> StandinLines(size_t count);

    /// Makes a folder with the files named (empty, or solid pictures for names ending in .png).
    wxString MakeFolder(const wxString& name, const std::vector<wxString>& files);
    void WriteDataFile(const wxString& name, const std::vector<wxString>& lines);

    std::unique_ptr<testing_support::TempHome> m_home;
    std::vector<std::unique_ptr<testing_support::ScopedEnv>> m_env;
    wxString m_root;
    wxString m_dataDir;
    ProbeFrame* m_frame = nullptr;
    std::unique_ptr<testing_support::CaptureLog> m_log;
};

/// Runs pending events (and deletions) for a while.
void Pump(int milliseconds = 50);
