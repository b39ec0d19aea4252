// The settings record shared by the configuration program and the changer.
#pragma once

#include <wx/string.h>

#include "base/Result.h"
#include "base/WallpaperStyle.h"

/// The stored preferences. Everyone reads the values; only the setters change them, and each marks
/// the record as changed so that the next Save writes it.
class Settings
{
public:
    Settings();

    /// Fills the record from the store; values that are absent keep what the record held. A store
    /// that does not exist yet is no failure; one that cannot be read is, and the record is unchanged.
    Result Load();
    /// Writes every value when the record changed, as one change of the store. On failure the record
    /// stays marked as changed, so that the next Save tries again.
    Result Save();

    void SetShowPreferences(bool value);
    void SetChangeOnStartup(bool value);
    void SetChangeAtInterval(bool value);
    void SetInterval(int value);
    void SetWallpaperStyle(int value);
    void SetAutoBackground(bool value);
    void SetBackground(const wxString& value);
    void SetHQResampling(bool value);
    void SetTileSmallPictures(bool value);
    void SetSmallPicturesMass(int value);
    void SetSmartCover(bool value);

    bool IsModified() const { return m_modified; }
    bool GetShowPreferences() const { return m_showPreferences; }
    bool GetChangeOnStartup() const { return m_changeOnStartup; }
    bool GetChangeAtInterval() const { return m_changeAtInterval; }
    int GetInterval() const { return m_interval; }
    int GetWallpaperStyle() const { return m_wallpaperStyle; }
    bool GetAutoBackground() const { return m_autoBackground; }
    const wxString& GetBackground() const { return m_background; }
    bool GetHQResampling() const { return m_hqResampling; }
    bool GetTileSmallPictures() const { return m_tileSmallPictures; }
    int GetSmallPicturesMass() const { return m_smallPicturesMass; }
    bool GetSmartCover() const { return m_smartCover; }
    double GetSmartCoverTolerance() const { return m_smartCoverTolerance; }
    /// The desktop the person chose by hand in the file ("DesktopBackend"); empty when none. The
    /// window has no control for it and never writes it.
    const wxString& GetDesktopBackend() const { return m_desktopBackend; }

private:
    bool m_modified;
    bool m_showPreferences;
    bool m_changeOnStartup;
    bool m_changeAtInterval;
    int m_interval;
    int m_wallpaperStyle;
    bool m_autoBackground;
    wxString m_background;
    bool m_hqResampling;
    bool m_tileSmallPictures;
    int m_smallPicturesMass;
    bool m_smartCover;
    // Not stored and never set: the Smart Cover rule's tolerance is part of the rule.
    double m_smartCoverTolerance;
    // Read only: kept out of Save, so a hand-written choice stays as the person wrote it.
    wxString m_desktopBackend;
};
