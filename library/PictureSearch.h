// The picture search: collects the picture files of a folder (and, if asked, of its subfolders) under
// a progress dialog that lets the user abort.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/window.h>

class wxProgressDialog;

/// What the search reports to, and asks of, the dialog that shows its progress.
class SearchProgress
{
public:
    virtual ~SearchProgress() = default;

    /// A picture was found in folder; false when the user has asked to cancel.
    virtual bool Update(const wxString& folder) = 0;

    /// Called between entries that are no pictures, so the dialog stays responsive in long stretches
    /// without any; changes no text. False when the user has asked to cancel.
    virtual bool Poll() = 0;

    /// Asks whether to abort after a cancel; true to abort.
    virtual bool ConfirmAbort() = 0;

    /// Lets the cancel button work again after the user chose to go on.
    virtual void Resume() = 0;
};

/// SearchProgress on a wxProgressDialog. Updates the dialog at a bounded rate (the dialog's own
/// redraw costs far more than finding a file), which still notices a cancel within a tenth of a second.
class ProgressDialogSearch : public SearchProgress
{
public:
    explicit ProgressDialogSearch(wxProgressDialog& dialog);

    bool Update(const wxString& folder) override;
    bool Poll() override;
    bool ConfirmAbort() override;
    void Resume() override;

    /// Minimum time between two updates of the dialog.
    static constexpr long kUpdateIntervalMs = 40;

private:
    bool UpdateDialog(const wxString& message, bool force);

    wxProgressDialog& m_dialog;
    int m_progress;
    long long m_lastUpdateMs;
};

/// The "Abort?" question (Yes/No, no parent window); true when the user answered Yes.
bool AskAbortSearch();

/// True for a file name that matches "*.bmp", "*.png", "*.jpg" or "*.gif", letter case ignored.
/// Returns the pattern's position in that order through group.
bool IsPictureName(const wxString& name, int& group);

/// Appends the pictures of folder (and of its subfolders when includeSubfolders is set) to list,
/// under a progress dialog over parent. An aborted search keeps what it found until then.
void CollectPictures(const wxString& folder, wxArrayString& list, bool includeSubfolders, wxWindow* parent);

/// Walks one folder: per folder all BMP, then PNG, JPG and GIF files, each group in listing order,
/// then the subfolders depth-first. Hidden files and folders are left out; a folder reached again
/// through a symbolic link is not searched twice. False when the user confirmed an abort.
bool SearchPictures(const wxString& folder, wxArrayString& list, bool includeSubfolders,
                    SearchProgress& progress);
