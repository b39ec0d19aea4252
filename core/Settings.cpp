/*
 * Keeps the settings in memory and moves them to and from the store that
 * platform::OpenSettingsStore opens for the application and vendor names. The constructor gives
 * every value a default, Load overwrites those the store holds, and the setters change one value
 * at a time. m_modified links them: setters raise it, Load and Save clear it, and Save writes
 * nothing while it is down. Load therefore comes before the setters, since it would replace their
 * unsaved values with stored ones.
 */
#include "core/Settings.h"

#include <climits>
#include <wx/app.h>
#include <wx/log.h>

#include "core/AppIdentity.h"
#include "core/platform/SettingsStore.h"

namespace
{

// The framework's int reader asserts on values beyond int; a hand-edited file must not do that.
void ReadInt(wxConfigBase& store, const wxString& key, int& value)
{
    // Where long is wider than int, as on 64-bit Linux, 5000000000 is read but fails the range
    // test. A missing or rejected value leaves the field as it was, such as the constructor's 5
    // for Interval.
    long stored = 0;
    if (store.Read(key, &stored) && stored >= INT_MIN && stored <= INT_MAX)
        value = static_cast<int>(stored);
}

} // namespace

// The names live in the console base class; a program without a GUI application object has one too.
Settings::Settings()
    : m_appName(wxAppConsole::GetInstance() ? wxAppConsole::GetInstance()->GetAppName() : wxString(kAppName)),
      m_vendorName(wxAppConsole::GetInstance() ? wxAppConsole::GetInstance()->GetVendorName()
                                               : wxString(kVendorName)),
      m_modified(true), m_showPreferences(true), m_changeOnStartup(true), m_changeAtInterval(true),
      m_interval(5), m_wallpaperStyle(wsCover), m_autoBackground(false), m_background("#000000"),
      m_hqResampling(true), m_tileSmallPictures(true), m_smallPicturesMass(25), m_smartCover(true),
      m_smartCoverTolerance(0.3)
{
}

void Settings::Load()
{
    wxLogDebug("CALL: Settings::Load()");
    {
        // Read leaves its target untouched when the key is absent, so defaults survive an empty or
        // partly filled store.
        std::unique_ptr<wxConfigBase> store = platform::OpenSettingsStore(m_appName, m_vendorName);
        store->Read("ShowPreferences", &m_showPreferences);
        store->Read("ChangeOnStartup", &m_changeOnStartup);
        store->Read("ChangeAtInterval", &m_changeAtInterval);
        ReadInt(*store, "Interval", m_interval);
        ReadInt(*store, "WallpaperStyle", m_wallpaperStyle);
        store->Read("AutoBackground", &m_autoBackground);
        store->Read("Background", &m_background);
        store->Read("HQResampling", &m_hqResampling);
        store->Read("TileSmallPictures", &m_tileSmallPictures);
        ReadInt(*store, "SmallPicturesMass", m_smallPicturesMass);
        store->Read("SmartCover", &m_smartCover);
    }
    m_modified = false;
}

void Settings::Save()
{
    wxLogDebug("CALL: Settings::Save()");
    // An unchanged record leaves the store alone: not even opened, so nothing can be rewritten.
    if (!m_modified)
        return;
    // The key names must match those in Load exactly; a value written under another name would not
    // be found by the next Load.
    std::unique_ptr<wxConfigBase> store = platform::OpenSettingsStore(m_appName, m_vendorName);
    store->Write("ChangeOnStartup", m_changeOnStartup);
    store->Write("ShowPreferences", m_showPreferences);
    store->Write("ChangeAtInterval", m_changeAtInterval);
    store->Write("Interval", m_interval);
    store->Write("WallpaperStyle", m_wallpaperStyle);
    store->Write("AutoBackground", m_autoBackground);
    store->Write("Background", m_background);
    store->Write("HQResampling", m_hqResampling);
    store->Write("TileSmallPictures", m_tileSmallPictures);
    store->Write("SmallPicturesMass", m_smallPicturesMass);
    store->Write("SmartCover", m_smartCover);
    m_modified = false;
}

// Raises the flag even when the value equals the current one, so the next Save writes the complete
// record. The other setters work the same way.
void Settings::SetShowPreferences(bool value)
{
    m_showPreferences = value;
    m_modified = true;
}

void Settings::SetChangeOnStartup(bool value)
{
    m_changeOnStartup = value;
    m_modified = true;
}

void Settings::SetChangeAtInterval(bool value)
{
    m_changeAtInterval = value;
    m_modified = true;
}

void Settings::SetInterval(int value)
{
    m_interval = value;
    m_modified = true;
}

void Settings::SetWallpaperStyle(int value)
{
    m_wallpaperStyle = value;
    m_modified = true;
}

void Settings::SetAutoBackground(bool value)
{
    m_autoBackground = value;
    m_modified = true;
}

void Settings::SetBackground(const wxString& value)
{
    m_background = value;
    m_modified = true;
}

void Settings::SetHQResampling(bool value)
{
    m_hqResampling = value;
    m_modified = true;
}

void Settings::SetTileSmallPictures(bool value)
{
    m_tileSmallPictures = value;
    m_modified = true;
}

void Settings::SetSmallPicturesMass(int value)
{
    m_smallPicturesMass = value;
    m_modified = true;
}

void Settings::SetSmartCover(bool value)
{
    m_smartCover = value;
    m_modified = true;
}
