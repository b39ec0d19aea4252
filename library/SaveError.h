// Telling the user that a list could not be written.
#pragma once

#include <functional>
#include <wx/string.h>
#include <wx/window.h>

/// Runs write (which reports its failure through the error log) and returns its result. On failure
/// the user gets one message box, captioned with the application name, that says what was not saved
/// and why, in place of the bare log message.
bool WriteListFile(wxWindow* parent, const wxString& what, const std::function<bool()>& write);
