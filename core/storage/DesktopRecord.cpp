#include "core/storage/DesktopRecord.h"

#include "core/storage/Store.h"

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

bool GetDesktopValue(DesktopKey key, const char* name, wxString& text)
{
    bool found = false;
    const Result read = storage::Read(PlaceOf(key), [name, &text, &found](const storage::StoredValues& values)
                                      { found = values.ReadText(name, text); });
    return read && found;
}

bool DesktopKeyExists(DesktopKey key)
{
    // On Linux both keys share one file: it stands for both.
    bool exists = false;
    const Result read = storage::Read(PlaceOf(key), [&exists](const storage::StoredValues& values)
                                      { exists = values.Exists(); });
    return read && exists;
}

} // namespace platform
