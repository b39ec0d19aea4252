// Layout of the about box: builds the controls with placeholder texts and nothing else.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

// Keeps the controls of the about box in protected pointers, through which a derived class
// replaces the placeholder texts. The windows belong to their wxWidgets parents, so the pointers
// are not deleted here.
class AboutBox : public wxDialog
{
public:
    AboutBox(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             long style = wxDEFAULT_DIALOG_STYLE);
    ~AboutBox() override;

protected:
    wxStaticBitmap* m_bmpIcon;
    wxPanel* m_pnlAbout;
    wxStaticText* m_lblAppName;
    wxStaticText* m_lblVersion;
    wxStaticText* m_lblDescription;
    wxStaticText* m_lblCopyright;
    wxHyperlinkCtrl* m_hlWebsite;
    wxHyperlinkCtrl* m_hlEmail;
    wxButton* m_btnOK;

    // Skip hands the click on to wxDialog, which closes the box; an override that does not skip
    // keeps it open.
    virtual void OnBtnOK(wxCommandEvent& event) { event.Skip(); }
};
