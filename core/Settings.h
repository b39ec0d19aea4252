// The settings record shared by the configuration program and the changer.
#pragma once

#include <wx/string.h>

/// Wallpaper style codes as stored under "WallpaperStyle".
enum WallpaperStyleCode
{
    // Save stores these numbers, so renumbering them would change the meaning of existing
    // settings.
    wsCenter = 0,
    wsTile = 1,
    wsStretch = 2,
    wsScale = 3,
    wsCover = 4
};

class Settings
{
public:
    Settings();

    void Load();
    void Save();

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

    wxString m_appName;
    wxString m_vendorName;
    // True from construction and after each setter, false after Load or Save. Code that assigns a
    // field directly must raise it too, or Save may skip the change.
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
    // Not part of the store: stays at the constructor's 0.3 unless code assigns it.
    double m_smartCoverTolerance;
};
