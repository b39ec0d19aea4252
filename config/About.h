// The about box with the program's own texts in place of the layout's placeholders.
#pragma once

#include "config/AboutBox.h"

/// "Version %s (%s)" from the parts before and after the last full stop of the version string;
/// without a full stop both parts are the whole string.
wxString FormatVersion(const wxString& version);

class About : public AboutBox
{
public:
    About(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
          long style = wxDEFAULT_DIALOG_STYLE);

    static const char* const kVersion;
    static const char* const kCopyright;
    static const char* const kWebsite;
    static const char* const kEmail;
};
