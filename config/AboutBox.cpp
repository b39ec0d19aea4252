/*
 * Builds the dialog as two columns, the icon on the left and a panel with the texts, links and OK
 * button on the right. Sizes are worked out from the inside out: the panel is fitted to its
 * contents, then the dialog to the panel and icon. The button's handler is bound last and removed
 * again in the destructor.
 */
#include "config/AboutBox.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/translation.h>

#include "config/AppIcon.h"

AboutBox::AboutBox(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                   const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    wxBoxSizer* dialogSizer = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* iconSizer = new wxBoxSizer(wxVERTICAL);

    wxBitmap iconBitmap;
    const wxIcon icon = GetAppIcon(48);
    if (icon.IsOk())
        iconBitmap.CopyFromIcon(icon);
    // Without a valid icon the bitmap stays empty, but the fixed size still reserves the 48 x 48
    // space, so the text column does not move.
    m_bmpIcon = new wxStaticBitmap(this, wxID_ANY, iconBitmap, wxDefaultPosition, wxSize(48, 48), 0);
    iconSizer->Add(m_bmpIcon, 0, wxALL, 5);
    dialogSizer->Add(iconSizer, 0, wxEXPAND, 5);

    m_pnlAbout = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* aboutSizer = new wxBoxSizer(wxVERTICAL);
    // At least 230 pixels wide; -1 leaves the height to the contents.
    aboutSizer->SetMinSize(wxSize(230, -1));

    m_lblAppName = new wxStaticText(m_pnlAbout, wxID_ANY, "{APP_NAME}");
    m_lblAppName->Wrap(-1);
    m_lblAppName->SetFont(
        wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Verdana"));
    aboutSizer->Add(m_lblAppName, 0, wxEXPAND | wxALL, 5);

    m_lblVersion = new wxStaticText(m_pnlAbout, wxID_ANY, "{VERSION}");
    m_lblVersion->Wrap(-1);
    aboutSizer->Add(m_lblVersion, 0, wxEXPAND | wxBOTTOM | wxRIGHT | wxLEFT, 5);

    aboutSizer->Add(0, 10, 0, wxEXPAND, 5);

    m_lblDescription = new wxStaticText(m_pnlAbout, wxID_ANY, "{APP_DESCRIPTION}");
    m_lblDescription->Wrap(-1);
    // Bold at the size of the desktop's normal font, so it follows the user's setting, unlike the
    // fixed 12 points of the name above.
    m_lblDescription->SetFont(wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                     wxFONTWEIGHT_BOLD, false, wxEmptyString));
    aboutSizer->Add(m_lblDescription, 0, wxEXPAND | wxALL, 5);

    aboutSizer->Add(0, 10, 0, wxEXPAND, 5);

    m_lblCopyright = new wxStaticText(m_pnlAbout, wxID_ANY, "{COPYRIGHT}");
    m_lblCopyright->Wrap(-1);
    aboutSizer->Add(m_lblCopyright, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 5);

    const long linkStyle = wxHL_CONTEXTMENU | wxHL_ALIGN_LEFT | wxNO_BORDER;
    // The link has no target until a derived class sets one; wxWidgets accepts an empty URL as
    // long as the label is not empty.
    m_hlWebsite = new wxHyperlinkCtrl(m_pnlAbout, wxID_ANY, "{WEBSITE}", wxEmptyString, wxDefaultPosition,
                                      wxDefaultSize, linkStyle);
    aboutSizer->Add(m_hlWebsite, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 5);

    m_hlEmail = new wxHyperlinkCtrl(m_pnlAbout, wxID_ANY, "{EMAIL}", wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, linkStyle);
    aboutSizer->Add(m_hlEmail, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 5);

    aboutSizer->Add(0, 20, 0, wxEXPAND, 5);

    // The standard id lets wxDialog close the box on a click, and on Escape when there is no
    // Cancel button.
    m_btnOK = new wxButton(m_pnlAbout, wxID_OK, _("OK"));
    aboutSizer->Add(m_btnOK, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    m_pnlAbout->SetSizer(aboutSizer);
    m_pnlAbout->Layout();
    aboutSizer->Fit(m_pnlAbout);
    dialogSizer->Add(m_pnlAbout, 1, wxEXPAND | wxALL, 5);

    SetSizer(dialogSizer);
    Layout();
    dialogSizer->Fit(this);
    Centre(wxBOTH);

    m_btnOK->Bind(wxEVT_BUTTON, &AboutBox::OnBtnOK, this);
}

AboutBox::~AboutBox()
{
    // Done here because the button still exists: wxWidgets destroys child windows later, in the
    // base class destructor.
    m_btnOK->Unbind(wxEVT_BUTTON, &AboutBox::OnBtnOK, this);
}
