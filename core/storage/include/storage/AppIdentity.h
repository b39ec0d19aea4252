// The application identity that names the settings store, and the shared data folder.
#pragma once

#include <wx/string.h>

inline constexpr const char* kAppName = "Lumora";
inline constexpr const char* kVendorName = "Tandrel";

/// Sets the framework's application and vendor names; call first thing in OnInit, before any
/// Settings record or configuration object exists.
void SetAppIdentity();

/// The data folder: the per-user data base folder, "Tandrel" and "Lumora" joined with the platform
/// separator, neither normalised nor created. An empty base gives a path that starts with the
/// separator.
wxString GetDataDir();

/// dir + separator + name, joined as they are.
wxString JoinDataPath(const wxString& dir, const wxString& name);
