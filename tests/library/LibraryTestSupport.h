// Shared pieces of the picture library's tests: a private home with temporary folder trees, dialog
// answers, a log that keeps messages out of boxes, and a window holding the controls the managers use.
#pragma once

#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

/// A temporary folder removed with everything in it; XDG_CONFIG_HOME and XDG_DATA_HOME point into it.
class TempTree
{
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    /// Full path of a name inside the tree.
    wxString Path(const wxString& relative = wxString()) const;
    /// Creates the file (and its folders) with the given bytes.
    void File(const wxString& relative, const std::string& bytes = "x") const;
    void Folder(const wxString& relative) const;
    static std::string Read(const wxString& path);
    static void Write(const wxString& path, const std::string& bytes);

private:
    wxString m_root;
};

/// Answers the modal dialogs shown while it exists, in order, and records their texts.
class DialogAnswers : public wxModalDialogHook
{
public:
    explicit DialogAnswers(std::deque<int> answers = {});
    ~DialogAnswers() override;

    std::vector<wxString> m_messages;
    std::vector<wxString> m_captions;
    std::vector<long> m_styles;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    std::deque<int> m_answers;
};

/// Keeps error messages instead of showing them.
class CaptureLog : public wxLog
{
public:
    CaptureLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CaptureLog() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<wxString> m_errors;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& msg) override
    {
        if (level <= wxLOG_Warning)
            m_errors.push_back(msg);
    }

private:
    wxLog* m_previous;
};

/// A frame with the controls of the main window that the managers work on, laid out like it.
class ControlsFrame : public wxFrame
{
public:
    ControlsFrame();

    wxListView* m_lvFolders;
    wxListBox* m_lbxFiles;
    wxStaticBitmap* m_bmpPreview;
    wxStatusBar* m_statusBar;
    wxStaticText* m_lblCounter;
};

/// While it exists, files cannot grow beyond limit bytes (writes fail as on a full disk, for root too).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(unsigned long limit);
    ~FileSizeLimit();

private:
    unsigned long m_previous;
};

/// Lets pending events run.
void Pump();

/// Writes a picture of the given size as PNG.
void WritePicture(const wxString& path, int width, int height);
