/*
 * Holds the program's settings in memory and moves them to and from the settings store as a group.
 * Load fills the fields from the store, the setters change them and raise m_modified, and Save
 * writes only while that flag is up. A successful Load or Save lowers it again. A setter's change
 * reaches the store only through Save, and a Load before that can overwrite it.
 */
#include "storage/Settings.h"

#include <wx/log.h>

#include "storage/Store.h"
#include "storage/StoredKeys.h"

// m_modified starts true, so a Save with no earlier Load writes these defaults out.
// m_smartCoverTolerance is neither read by Load nor written by Save.
Settings::Settings()
    : m_modified(true), m_showPreferences(true), m_changeOnStartup(true), m_changeAtInterval(true),
      m_interval(5), m_wallpaperStyle(wsCover), m_autoBackground(false), m_background("#000000"),
      m_hqResampling(true), m_tileSmallPictures(true), m_smallPicturesMass(25), m_smartCover(true),
      m_smartCoverTolerance(0.3)
{
}

Result Settings::Load()
{
    using namespace stored_key;
    wxLogDebug("CALL: Settings::Load()");
    // Reading goes into a copy, so a failed read leaves this object as it was, flag included. The
    // copy starts from the current values, not the defaults: a field that the read does not set
    // keeps what it held before.
    Settings loaded(*this);
    const Result read = storage::Read(storage::Place::Settings,
                                      [&loaded](const storage::StoredValues& values)
                                      {
                                          values.ReadBool(kShowPreferences, loaded.m_showPreferences);
                                          values.ReadBool(kChangeOnStartup, loaded.m_changeOnStartup);
                                          values.ReadBool(kChangeAtInterval, loaded.m_changeAtInterval);
                                          values.ReadInt(kInterval, loaded.m_interval);
                                          values.ReadInt(kWallpaperStyle, loaded.m_wallpaperStyle);
                                          values.ReadBool(kAutoBackground, loaded.m_autoBackground);
                                          values.ReadText(kBackground, loaded.m_background);
                                          values.ReadBool(kHQResampling, loaded.m_hqResampling);
                                          values.ReadBool(kTileSmallPictures, loaded.m_tileSmallPictures);
                                          values.ReadInt(kSmallPicturesMass, loaded.m_smallPicturesMass);
                                          values.ReadBool(kSmartCover, loaded.m_smartCover);
                                          // Taken from the store only: Save does not write this
                                          // key.
                                          values.ReadText(kDesktopBackend, loaded.m_desktopBackend);
                                      });
    if (!read)
        return read;
    *this = loaded;
    // Must follow the assignment, which copies the flag as well: on a fresh object the copy
    // carries true, and the next Save would write back what was just read.
    m_modified = false;
    return Result::Ok();
}

Result Settings::Save()
{
    using namespace stored_key;
    wxLogDebug("CALL: Settings::Save()");
    // An unchanged record leaves the store alone: not even opened, so nothing can be rewritten.
    if (!m_modified)
        return Result::Ok();
    // After a single setter call the whole group below is written, not just the changed value, all
    // within one Change.
    const Result written = storage::Change(storage::Place::Settings,
                                           [this](storage::StoredValues& values)
                                           {
                                               values.WriteBool(kChangeOnStartup, m_changeOnStartup);
                                               values.WriteBool(kShowPreferences, m_showPreferences);
                                               values.WriteBool(kChangeAtInterval, m_changeAtInterval);
                                               values.WriteNumber(kInterval, m_interval);
                                               values.WriteNumber(kWallpaperStyle, m_wallpaperStyle);
                                               values.WriteBool(kAutoBackground, m_autoBackground);
                                               values.WriteText(kBackground, m_background);
                                               values.WriteBool(kHQResampling, m_hqResampling);
                                               values.WriteBool(kTileSmallPictures, m_tileSmallPictures);
                                               values.WriteNumber(kSmallPicturesMass, m_smallPicturesMass);
                                               values.WriteBool(kSmartCover, m_smartCover);
                                               return Result::Ok();
                                           });
    // The flag stays up after a failure, so a later Save tries again instead of returning Ok
    // early.
    if (written)
        m_modified = false;
    return written;
}

// Like the setters below, this marks the record modified without comparing: setting the value it
// already holds still makes the next Save write.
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

// Kept as given, with no range check here, and Save passes the same number on to the store.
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

// Changes only the switch; m_smartCoverTolerance stays as it is.
void Settings::SetSmartCover(bool value)
{
    m_smartCover = value;
    m_modified = true;
}
