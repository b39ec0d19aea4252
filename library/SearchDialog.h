// The picture search under the progress dialog that lets the user abort it.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/window.h>

#include "library/PictureSearch.h"

class wxProgressDialog;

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

/// Appends the pictures of folder (and of its subfolders when includeSubfolders is set) to list,
/// under a progress dialog over parent. An aborted search keeps what it found until then.
void CollectPictures(const wxString& folder, wxArrayString& list, bool includeSubfolders, wxWindow* parent);
