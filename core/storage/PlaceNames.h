// The names that both platforms give the places of the desktop record: the group of desktop.conf on
// Linux, the key below HKCU\Control Panel on Windows.
#pragma once

#include "storage/Store.h"

namespace storage
{

/// "Desktop" or "Colors" for the desktop record's places; null for the settings store, which each
/// platform names its own way.
inline const char* DesktopPlaceName(Place place)
{
    switch (place)
    {
    case Place::DesktopValues:
        return "Desktop";
    case Place::DesktopColors:
        return "Colors";
    case Place::Settings:
        break;
    }
    return nullptr;
}

} // namespace storage
