/*
 * Runs a save with the active log target swapped for one that collects errors and warnings, so the
 * reason for a failure reaches the user in one message box instead of a separate log window. The
 * former target is put back before that box opens, and a successful save shows nothing.
 */
#include "library/SaveError.h"

#include <wx/log.h>
#include <wx/msgdlg.h>

#include "core/AppIdentity.h"

namespace
{

// Keeps the error log's text for our own message instead of letting it pop up a second box.
class CapturingLog : public wxLog
{
public:
    wxString m_text;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& msg) override
    {
        // wxLog levels grow less severe as they rise, so this keeps fatal errors, errors and
        // warnings.
        if (level <= wxLOG_Warning)
        {
            if (!m_text.empty())
                m_text += wxT("\n");
            m_text += msg;
        }
    }
};

} // namespace

bool WriteListFile(wxWindow* parent, const wxString& what, const std::function<bool()>& write)
{
    CapturingLog capture;
    wxLog* previous = wxLog::SetActiveTarget(&capture);
    const bool written = write();
    wxLog::SetActiveTarget(previous);
    if (written)
        return true;

    wxString message = wxString::Format(wxT("The %s could not be saved."), what);
    if (!capture.m_text.empty())
        message += wxT("\n\n") + capture.m_text;
    message +=
        wxT("\n\nThe previous file was left as it was. Your changes are still shown in this window, and "
            "Lumora tries again at the next save; free some disk space or check the folder's permissions.");
    wxMessageBox(message, wxString::FromAscii(kAppName), wxOK | wxICON_ERROR, parent);
    return false;
}
