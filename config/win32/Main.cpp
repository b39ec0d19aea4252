// The configuration program's entry on Windows: the framework's own WinMain, which hands the
// instance handle on (the window loads its icons from the executable's resources).
#include <wx/app.h>

wxIMPLEMENT_WXWIN_MAIN
