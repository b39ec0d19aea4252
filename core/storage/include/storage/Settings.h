// The settings record shared by the configuration program and the changer.
#pragma once

#include <wx/string.h>

#include "base/Result.h"
#include "base/WallpaperStyle.h"
#include "storage/SettingsTable.h"

namespace storage
{
class StoredValues;
}

/// The stored preferences, one value for each entry of the settings table (storage/SettingsTable.h).
/// Everyone reads the values; only the setters change them, and each marks the record as changed so
/// that the next Save writes it.
class Settings
{
public:
    Settings();

    /// Fills the record from the store; values that are absent keep what the record held. A store
    /// that does not exist yet is no failure; one that cannot be read is, and the record is unchanged.
    Result Load();
    /// Writes every value when the record changed, as one change of the store (a value that the
    /// table keeps as read only when it was read). On failure the record stays marked as changed, so
    /// that the next Save tries again.
    Result Save();

    /// A setting's value by its entry; the entry's kind says which one to use.
    bool GetBool(setting::Id id) const { return m_values[id].number != 0; }
    int GetInt(setting::Id id) const { return static_cast<int>(m_values[id].number); }
    const wxString& GetText(setting::Id id) const { return m_values[id].text; }
    void SetBool(setting::Id id, bool value);
    void SetInt(setting::Id id, int value);
    void SetText(setting::Id id, const wxString& value);

    void SetShowPreferences(bool value) { SetBool(setting::ShowPreferences, value); }
    void SetChangeOnStartup(bool value) { SetBool(setting::ChangeOnStartup, value); }
    void SetChangeAtInterval(bool value) { SetBool(setting::ChangeAtInterval, value); }
    void SetInterval(int value) { SetInt(setting::Interval, value); }
    void SetWallpaperStyle(int value) { SetInt(setting::WallpaperStyle, value); }
    void SetAutoBackground(bool value) { SetBool(setting::AutoBackground, value); }
    void SetBackground(const wxString& value) { SetText(setting::Background, value); }
    void SetHQResampling(bool value) { SetBool(setting::HQResampling, value); }
    void SetTileSmallPictures(bool value) { SetBool(setting::TileSmallPictures, value); }
    void SetSmallPicturesMass(int value) { SetInt(setting::SmallPicturesMass, value); }
    void SetSmartCover(bool value) { SetBool(setting::SmartCover, value); }

    bool IsModified() const { return m_modified; }
    bool GetShowPreferences() const { return GetBool(setting::ShowPreferences); }
    bool GetChangeOnStartup() const { return GetBool(setting::ChangeOnStartup); }
    bool GetChangeAtInterval() const { return GetBool(setting::ChangeAtInterval); }
    int GetInterval() const { return GetInt(setting::Interval); }
    int GetWallpaperStyle() const { return GetInt(setting::WallpaperStyle); }
    bool GetAutoBackground() const { return GetBool(setting::AutoBackground); }
    const wxString& GetBackground() const { return GetText(setting::Background); }
    bool GetHQResampling() const { return GetBool(setting::HQResampling); }
    bool GetTileSmallPictures() const { return GetBool(setting::TileSmallPictures); }
    int GetSmallPicturesMass() const { return GetInt(setting::SmallPicturesMass); }
    bool GetSmartCover() const { return GetBool(setting::SmartCover); }
    /// The desktop backend a person chose in the file instead of the detected one (Linux); empty
    /// when none. Not shown in the window, so never set: Save writes back only what Load read.
    wxString GetDesktopBackend() const { return GetText(setting::DesktopBackend); }
    /// Not stored: the Smart Cover rule's tolerance is part of the rule.
    double GetSmartCoverTolerance() const { return 0.3; }

private:
    struct Value
    {
        long number = 0;   // Bool and Int
        wxString text;     // Text
        bool read = false; // found in the store by the last Load
    };

    void ReadValue(const storage::StoredValues& values, int id);
    void WriteValue(storage::StoredValues& values, int id) const;

    bool m_modified = true;
    Value m_values[setting::Count];
};
