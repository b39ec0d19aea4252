#include "library/PictureSearch.h"

#include <chrono>
#include <climits>
#include <set>
#include <vector>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include "core/AppIdentity.h"
#include "core/platform/FolderListing.h"
#include "core/platform/Paths.h"

namespace
{

long long SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The identity of a folder whatever way it was reached: a symbolic link or bind mount back up the
// tree names a folder that is already being searched.
wxString FolderIdentity(const wxString& folder)
{
    const wxString identity = platform::GetFolderIdentity(folder);
    return identity.empty() ? folder : identity;
}

// The queue file holds one picture per line, so a name with a line break could not be stored as
// one entry; its text after the break would read as a second entry of its own.
bool HasLineBreak(const wxString& name)
{
    return name.find_first_of(wxT("\r\n")) != wxString::npos;
}

// After a cancel: true when the search is to end. Going on makes the cancel button work again.
bool AbortAfterCancel(SearchProgress& progress)
{
    if (progress.ConfirmAbort())
        return true;
    progress.Resume();
    return false;
}

bool SearchFolder(const wxString& folder, wxArrayString& list, bool includeSubfolders,
                  SearchProgress& progress, std::set<wxString>& visited)
{
    if (!visited.insert(FolderIdentity(folder)).second)
        return true;

    const wxString prefix = folder + platform::PathSeparator();
    std::vector<wxString> files;
    std::vector<wxString> subfolders;
    // A folder that cannot be listed yields nothing; the search goes on without it.
    if (!platform::ListFolder(folder, files, subfolders))
        return true;

    // One listing serves all four patterns: each group keeps the listing's order.
    std::vector<const wxString*> groups[4];
    for (const wxString& name : files)
    {
        int group = 0;
        if (IsPictureName(name, group) && !HasLineBreak(name))
            groups[group].push_back(&name);
        else if (!progress.Poll() && AbortAfterCancel(progress))
            return false;
    }
    for (const std::vector<const wxString*>& group : groups)
    {
        for (const wxString* name : group)
        {
            list.Add(prefix + *name);
            if (!progress.Update(folder) && AbortAfterCancel(progress))
                return false;
        }
    }

    if (!includeSubfolders)
        return true;
    for (const wxString& subfolder : subfolders)
    {
        if (!progress.Poll() && AbortAfterCancel(progress))
            return false;
        if (HasLineBreak(subfolder))
            continue;
        if (!SearchFolder(prefix + subfolder, list, includeSubfolders, progress, visited))
            return false;
    }
    return true;
}

} // namespace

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
    return wxMessageBox(wxT("Abort?"), wxString::FromAscii(kAppName), wxYES_NO | wxICON_QUESTION, nullptr) ==
           wxYES;
}

bool IsPictureName(const wxString& name, int& group)
{
    static const char* const kExtensions[] = {".bmp", ".png", ".jpg", ".gif"};
    const size_t length = name.length();
    if (length < 4)
        return false;
    for (int g = 0; g < 4; ++g)
    {
        const char* ext = kExtensions[g];
        bool same = true;
        for (size_t i = 0; i < 4 && same; ++i)
        {
            wxUniChar c = name[length - 4 + i];
            if (c >= 'A' && c <= 'Z')
                c = wxUniChar(c.GetValue() - 'A' + 'a');
            same = c == wxUniChar(ext[i]);
        }
        if (same)
        {
            group = g;
            return true;
        }
    }
    return false;
}

void CollectPictures(const wxString& folder, wxArrayString& list, bool includeSubfolders, wxWindow* parent)
{
    wxProgressDialog dialog(wxString::FromAscii(kAppName), wxT("Searching..."), 100, parent,
                            wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_SMOOTH);
    dialog.SetSize(400, dialog.GetSize().GetHeight());
    dialog.CentreOnParent(wxBOTH);
    ProgressDialogSearch progress(dialog);
    SearchPictures(folder, list, includeSubfolders, progress);
}

bool SearchPictures(const wxString& folder, wxArrayString& list, bool includeSubfolders,
                    SearchProgress& progress)
{
    std::set<wxString> visited;
    return SearchFolder(folder, list, includeSubfolders, progress, visited);
}
