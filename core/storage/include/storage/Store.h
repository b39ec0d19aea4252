// The stored values: the settings store and the desktop record, read or changed one operation at a
// time. Each operation opens the place, reads or changes it and closes it before it returns; a
// change is one read-change-write under the place's lock, and its failure is its result.
//
// On Windows the places are registry keys (HKCU\Software\Tandrel\Lumora, Control Panel\Desktop and
// Control Panel\Colors), booleans and integers stored as DWORD values, texts as string values. On
// Linux they are two files in GetUserConfigDir(): Lumora.conf, and desktop.conf with a group for each
// of the two desktop keys.
#pragma once

#include <functional>
#include <wx/string.h>

#include "base/Result.h"

namespace storage
{

enum class Place
{
    Settings,      ///< the settings store, with the queue position
    DesktopValues, ///< Control Panel\Desktop
    DesktopColors  ///< Control Panel\Colors
};

/// One place's values during one operation.
class StoredValues
{
public:
    virtual ~StoredValues() = default;

    /// False when the value is absent (or, for a number, not one).
    virtual bool ReadText(const char* key, wxString& value) const = 0;
    virtual bool ReadNumber(const char* key, long& value) const = 0;
    /// False when the place did not exist when the operation began.
    virtual bool Exists() const = 0;

    virtual void WriteText(const char* key, const wxString& value) = 0;
    virtual void WriteNumber(const char* key, long value) = 0;
    virtual void WriteBool(const char* key, bool value) = 0;
    virtual void Remove(const char* key) = 0;

    /// A stored boolean: a number, 0 for false. False when absent or not a number.
    bool ReadBool(const char* key, bool& value) const;
    /// A stored number that fits an int; anything else counts as absent.
    bool ReadInt(const char* key, int& value) const;
};

using ValuesReader = std::function<void(const StoredValues& values)>;
using ValuesChanger = std::function<Result(StoredValues& values)>;
using DesktopRecordChanger = std::function<Result(StoredValues& desktop, StoredValues& colors)>;

/// Reads the place as it is now and hands its values to `read`. A place that does not exist yet reads
/// as one without values; one that exists but cannot be read is a failure naming it and the reason,
/// and `read` is not called.
Result Read(Place place, const ValuesReader& read);

/// Changes the place as one operation: under its lock (waited for a bounded time, once per process;
/// after one wait ran out, later changes fail at once) the place is read afresh, `change` changes the
/// values and the result is written back in one step, so that values other programs wrote meanwhile
/// stay. When `change` fails, or the place cannot be read or written, nothing is written and the
/// result says why. A change that writes nothing creates nothing.
Result Change(Place place, const ValuesChanger& change);

/// Changes both places of the desktop record (DesktopValues and DesktopColors) as one operation, as
/// Change does for one: on Linux they share one file, which is read and written once under its lock,
/// so that its values never name one wallpaper's path and another's arrangement.
Result ChangeDesktopRecord(const DesktopRecordChanger& change);

/// Linux: the full path of the file that holds the place. Empty on Windows.
wxString PlaceFilePath(Place place);

} // namespace storage
