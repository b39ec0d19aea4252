#include "storage/DesktopRecord.h"

#include <wx/filename.h>
#include <wx/translation.h>

#include "storage/Store.h"
#include "storage/StoredKeys.h"

namespace platform
{

namespace
{

storage::Place PlaceOf(DesktopKey key)
{
    return key == DesktopKey::Colors ? storage::Place::DesktopColors : storage::Place::DesktopValues;
}

} // namespace

Result SetDesktopValue(DesktopKey key, const char* name, const wxString& text)
{
    return storage::Change(PlaceOf(key),
                           [name, &text](storage::StoredValues& values)
                           {
                               values.WriteText(name, text);
                               return Result::Ok();
                           });
}

ResultOr<wxString> GetDesktopValue(DesktopKey key, const char* name)
{
    wxString text;
    const Result read = storage::Read(PlaceOf(key), [name, &text](const storage::StoredValues& values)
                                      { values.ReadText(name, text); });
    if (!read)
        return read;
    return text;
}

ResultOr<bool> DesktopKeyExists(DesktopKey key)
{
    // On Linux both keys share one file: it stands for both.
    bool exists = false;
    const Result read = storage::Read(PlaceOf(key), [&exists](const storage::StoredValues& values)
                                      { exists = values.Exists(); });
    if (!read)
        return read;
    return exists;
}

DesktopValues ReadDesktopValues()
{
    DesktopValues values;
    const Result desktop =
        storage::Read(storage::Place::DesktopValues,
                      [&values](const storage::StoredValues& stored)
                      {
                          stored.ReadText(stored_key::kWallpaper, values.m_wallpaper);
                          stored.ReadText(stored_key::kWallpaperStyle, values.m_wallpaperStyle);
                          stored.ReadText(stored_key::kTileWallpaper, values.m_tileWallpaper);
                      });
    const Result colors =
        storage::Read(storage::Place::DesktopColors, [&values](const storage::StoredValues& stored)
                      { stored.ReadText(stored_key::kBackground, values.m_background); });
    // What could not be read counts as absent: a redraw then shows the bitmap centred on black.
    if (!desktop || !colors)
        return DesktopValues();
    return values;
}

Result CheckDesktopRecord()
{
    // A change that writes nothing takes the lock and reads the record as a real one would, and
    // leaves it alone.
    const Result readable = storage::ChangeDesktopRecord([](storage::StoredValues&, storage::StoredValues&)
                                                         { return Result::Ok(); });
    if (!readable)
        return readable;
    // The record is replaced by a new file beside it, which its folder must take.
    const wxString path = storage::PlaceFilePath(storage::Place::DesktopValues);
    if (path.empty())
        return Result::Ok();
    const wxString folder = wxFileName(path).GetPath();
    if (!wxFileName::IsDirWritable(folder))
        return Result::Fail(wxString::Format(
            _("The desktop record \"%s\" cannot be written: its folder does not let this user make files."),
            path));
    return Result::Ok();
}

Result RecordDesktopValues(const DesktopValues& values)
{
    return storage::ChangeDesktopRecord(
        [&values](storage::StoredValues& desktop, storage::StoredValues& colors)
        {
            // In the desktop's own order: the colour, the arrangement, then the wallpaper.
            colors.WriteText(stored_key::kBackground, values.m_background);
            desktop.WriteText(stored_key::kWallpaperStyle, values.m_wallpaperStyle);
            desktop.WriteText(stored_key::kTileWallpaper, values.m_tileWallpaper);
            desktop.WriteText(stored_key::kWallpaper, values.m_wallpaper);
            return Result::Ok();
        });
}

} // namespace platform
