#include "config/About.h"

#include <wx/translation.h>

const char* const About::kVersion = "1.0.4.2";
const char* const About::kCopyright = "Copyright (C) 2009-2026 Tandrel";
const char* const About::kWebsite = "https://www.tandrel.com/lumora";
const char* const About::kEmail = "lumora@tandrel.com";

wxString FormatVersion(const wxString& version)
{
    const int dot = version.Find('.', true);
    if (dot == wxNOT_FOUND)
        return wxString::Format(_("Version %s (%s)"), version, version);
    return wxString::Format(_("Version %s (%s)"), version.Left(dot), version.Mid(dot + 1));
}

About::About(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
             long style)
    : AboutBox(parent, id, title, pos, size, style)
{
    m_lblAppName->SetLabel("Lumora");
    m_lblDescription->SetLabel(_("Free Wallpaper Changer Utility"));
    m_lblVersion->SetLabel(FormatVersion(kVersion));
    m_lblCopyright->SetLabel(kCopyright);
    m_hlWebsite->SetLabel(kWebsite);
    m_hlWebsite->SetURL(kWebsite);
    m_hlEmail->SetLabel(kEmail);
    // The prefix belongs to the link target only; the label shows the bare address.
    m_hlEmail->SetURL(wxString::Format("mailto:%s", kEmail));
    // Not fitted again: the column keeps the width fitted to the placeholders (at least 230 px).
    Layout();
}
