#include "storage/AppIdentity.h"

#include <wx/app.h>

#include "storage/Paths.h"

void SetAppIdentity()
{
    // wxTheApp casts to the GUI application class, which a console program (the tests) does not
    // have; the names live in the console base class.
    if (wxAppConsole* app = wxAppConsole::GetInstance())
    {
        app->SetAppName(kAppName);
        app->SetVendorName(kVendorName);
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
