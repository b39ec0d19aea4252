#include "core/AppIdentity.h"

#include <wx/app.h>

#include "core/platform/Paths.h"

void SetAppIdentity()
{
    if (wxTheApp)
    {
        wxTheApp->SetAppName(kAppName);
        wxTheApp->SetVendorName(kVendorName);
    }
}

wxString GetDataDir()
{
    // Literal names, not the application identity: the folder must not move if the identity does.
    return JoinDataPath(JoinDataPath(platform::GetUserDataBase(), "Tandrel"), "Lumora");
}

wxString JoinDataPath(const wxString& dir, const wxString& name)
{
    return dir + platform::PathSeparator() + name;
}
