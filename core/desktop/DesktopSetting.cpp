#include "desktop/Desktop.h"

#include "storage/Settings.h"

namespace platform
{

wxString ConfiguredDesktopBackend()
{
    Settings settings;
    // An unreadable settings file leaves the choice to the running desktop; the change reports the
    // file itself.
    if (!settings.Load())
        return wxString();
    return settings.GetDesktopBackend();
}

} // namespace platform
