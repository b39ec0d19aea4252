/*
 * Runs the picture search under a modal progress dialog and passes its reports and cancel
 * questions on to it. Found pictures and other entries share one clock, so together they redraw at
 * most once per 40 ms; a cancel is noticed at the next redraw, and the user is then asked whether
 * to abort.
 */
#include "library/SearchDialog.h"

#include <chrono>
#include <climits>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/translation.h>

#include "storage/AppIdentity.h"

namespace
{

long long SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Half of LLONG_MIN lies far enough back that the first call redraws at once, yet subtracting it
// from the current time does not overflow.
ProgressDialogSearch::ProgressDialogSearch(wxProgressDialog& dialog)
    : m_dialog(dialog), m_progress(0), m_lastUpdateMs(LLONG_MIN / 2)
{
}

bool ProgressDialogSearch::UpdateDialog(const wxString& message, bool force)
{
    const long long now = SteadyMilliseconds();
    if (!force && now - m_lastUpdateMs < kUpdateIntervalMs)
        return true;
    m_lastUpdateMs = now;
    // An empty message leaves the dialog's text as it is.
    return m_dialog.Update(m_progress, message);
}

bool ProgressDialogSearch::Update(const wxString& folder)
{
    return UpdateDialog(folder, false);
}

bool ProgressDialogSearch::Poll()
{
    return UpdateDialog(wxEmptyString, false);
}

bool ProgressDialogSearch::ConfirmAbort()
{
    return AskAbortSearch();
}

void ProgressDialogSearch::Resume()
{
    m_dialog.Resume();
}

bool AskAbortSearch()
{
    return wxMessageBox(_("Abort?"), wxString::FromAscii(kAppName), wxYES_NO | wxICON_QUESTION, nullptr) ==
           wxYES;
}

void CollectPictures(const wxString& folder, wxArrayString& list, bool includeSubfolders, wxWindow* parent)
{
    wxProgressDialog dialog(wxString::FromAscii(kAppName), _("Searching..."), 100, parent,
                            wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_SMOOTH);
    dialog.SetSize(400, dialog.GetSize().GetHeight());
    dialog.CentreOnParent(wxBOTH);
    // Keeps a reference to dialog, so it is declared later and destroyed first.
    ProgressDialogSearch progress(dialog);
    SearchPictures(folder, list, includeSubfolders, progress);
}
