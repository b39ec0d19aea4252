// The places as files of the framework's INI format. A change is made to the file as it is at that
// moment, under the lock "<file>.lock", and the result replaces the file through a marked temporary
// file and a rename: a reader never sees half a file, so reading needs no lock.
#include "storage/Store.h"

#include <memory>
#include <string>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/translation.h>

#include "PlaceNames.h"
#include "files/TextFile.h"
#include "linux/FileLock.h"
#include "storage/AppIdentity.h"
#include "storage/Paths.h"

namespace storage
{

namespace
{

// The settings at the file's root, each desktop place in its group.
wxString GroupOf(Place place)
{
    const char* name = DesktopPlaceName(place);
    return name ? "/" + wxString(name) : wxString("/");
}

wxString Describe(Place place, const wxString& path)
{
    if (place == Place::Settings)
        // TRANSLATORS: Starts the messages "%s cannot be read" and "%s was not changed"; %s is a path.
        return wxString::Format(_("The settings file \"%s\""), path);
    // TRANSLATORS: Starts the messages "%s cannot be read" and "%s was not changed"; %s is a path.
    return wxString::Format(_("The desktop record \"%s\""), path);
}

// Text is UTF-8, but a byte that is not (a line a person wrote in Latin-1) must come back exactly as
// it was when the file is written again: such bytes are held as private-use characters that this
// conversion turns back into the same bytes.
const wxMBConvUTF8& LosslessUtf8()
{
    static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}

const char kUtf8Mark[] = "\xEF\xBB\xBF";

// The file as read: its parsed values, and whether it began with a byte-order mark, which a change
// keeps.
struct ParsedFile
{
    std::unique_ptr<wxFileConfig> config;
    bool marked = false;
};

// A malformed line is skipped, as the framework's parser does, without a message: the parser also
// asserts on some (an empty key), which must not reach a person.
ParsedFile Parse(const std::string& bytes)
{
    ParsedFile parsed;
    parsed.marked = bytes.compare(0, 3, kUtf8Mark) == 0;
    const size_t start = parsed.marked ? 3 : 0;
    wxLogNull parserMessages;
    const wxAssertHandler_t assertHandler = wxSetAssertHandler(nullptr);
    wxMemoryInputStream in(bytes.data() + start, bytes.size() - start);
    parsed.config = std::make_unique<wxFileConfig>(in, LosslessUtf8());
    wxSetAssertHandler(assertHandler);
    // A stored path may contain '$'; it is kept as it is.
    parsed.config->SetExpandEnvVars(false);
    return parsed;
}

// One place's values in the parsed file, by their full paths: the two desktop places share one
// file, and each reaches its own group whatever the other did.
class FileValues : public StoredValues
{
public:
    FileValues(wxFileConfig& config, Place place, bool exists)
        : m_config(config), m_group(GroupOf(place)), m_exists(exists)
    {
    }

    bool ReadText(const char* key, wxString& value) const override { return m_config.Read(Key(key), &value); }
    bool ReadNumber(const char* key, long& value) const override
    {
        // The framework's own reader accepts trailing junk; a value must be a number as a whole.
        wxString text;
        return m_config.Read(Key(key), &text) && text.Strip(wxString::both).ToLong(&value);
    }
    bool Exists() const override { return m_exists; }

    void WriteText(const char* key, const wxString& value) override
    {
        Changed(m_config.Write(Key(key), value));
    }
    void WriteNumber(const char* key, long value) override { Changed(m_config.Write(Key(key), value)); }
    void WriteBool(const char* key, bool value) override
    {
        Changed(m_config.Write(Key(key), value ? 1L : 0L));
    }
    void Remove(const char* key) override
    {
        if (m_config.HasEntry(Key(key)))
            Changed(m_config.DeleteEntry(Key(key), false));
    }

    bool IsChanged() const { return m_changed; }

private:
    wxString Key(const char* key) const { return (m_group == "/" ? wxString() : m_group) + "/" + key; }
    void Changed(bool done) { m_changed = m_changed || done; }

    wxFileConfig& m_config;
    wxString m_group;
    bool m_exists;
    bool m_changed = false;
};

} // namespace

wxString PlaceFilePath(Place place)
{
    return platform::GetUserConfigDir() + "/" +
           (place == Place::Settings ? wxString(kAppName) + ".conf" : wxString("desktop.conf"));
}

Result Read(Place place, const ValuesReader& read)
{
    const wxString path = PlaceFilePath(place);
    const ResultOr<StoredBytes> loaded = ReadStoredFile(path, kMaxSettingsFileSize);
    if (!loaded)
        return Result::Fail(
            // TRANSLATORS: %s starts with "The settings file" or "The desktop record" and names the file.
            wxString::Format(_("%s cannot be read: %s."), Describe(place, path), loaded.GetMessage()));
    const ParsedFile parsed = Parse(loaded->bytes);
    const FileValues values(*parsed.config, place, loaded->presence == platform::Presence::Found);
    read(values);
    return Result::Ok();
}

namespace
{

// The file that holds the place, changed under its lock: read afresh, changed by `change` (which
// gives back whether it changed anything) and written back in one step.
using FileChanger = std::function<ResultOr<bool>(wxFileConfig& config, bool exists)>;

Result ChangeFile(Place place, const FileChanger& change)
{
    const wxString path = PlaceFilePath(place);
    const wxString folder = wxFileName(path).GetPath();
    {
        wxLogNull noFrameworkMessages;
        if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
            return Result::Fail(
                // TRANSLATORS: %s starts with "The settings file" or "The desktop record" and names the file.
                wxString::Format(_("%s was not changed: its folder cannot be created."),
                                 Describe(place, path)));
    }
    const ResultOr<FileLock> lock = FileLock::Take(path + ".lock");
    if (!lock)
        return Result::Fail(
            // TRANSLATORS: %s starts with "The settings file" or "The desktop record" and names the file.
            wxString::Format(_("%s was not changed: %s"), Describe(place, path), lock.GetMessage()));

    const ResultOr<StoredBytes> loaded = ReadStoredFile(path, kMaxSettingsFileSize);
    if (!loaded)
        return Result::Fail(
            // TRANSLATORS: %s starts with "The settings file" or "The desktop record" and names the file.
            wxString::Format(
                _("%s was not changed: it cannot be read (%s), so the values in it are not known."),
                Describe(place, path), loaded.GetMessage()));
    const ParsedFile parsed = Parse(loaded->bytes);
    const ResultOr<bool> changed = change(*parsed.config, loaded->presence == platform::Presence::Found);
    if (!changed || !*changed)
        return changed.GetResult();

    wxMemoryOutputStream out;
    if (parsed.marked)
        out.Write(kUtf8Mark, 3);
    if (!parsed.config->Save(out, LosslessUtf8()))
        return Result::Fail(
            // TRANSLATORS: %s starts with "The settings file" or "The desktop record" and names the file.
            wxString::Format(_("%s was not changed: its new text could not be made."),
                             Describe(place, path)));
    std::string text(out.GetLength(), '\0');
    if (!text.empty())
        out.CopyTo(&text[0], text.size());
    // The settings, with the queue position, are the person's own; the desktop record is written
    // again by every change.
    return WriteFileAtomic(path, text.data(), text.size(),
                           place == Place::Settings ? FileKind::UserData : FileKind::DerivedData);
}

} // namespace

Result Change(Place place, const ValuesChanger& change)
{
    return ChangeFile(place,
                      [place, &change](wxFileConfig& config, bool exists) -> ResultOr<bool>
                      {
                          FileValues values(config, place, exists);
                          const Result result = change(values);
                          if (!result)
                              return result;
                          return values.IsChanged();
                      });
}

Result ChangeDesktopRecord(const DesktopRecordChanger& change)
{
    // Both places are groups of desktop.conf.
    return ChangeFile(Place::DesktopValues,
                      [&change](wxFileConfig& config, bool exists) -> ResultOr<bool>
                      {
                          FileValues desktop(config, Place::DesktopValues, exists);
                          FileValues colors(config, Place::DesktopColors, exists);
                          const Result result = change(desktop, colors);
                          if (!result)
                              return result;
                          return desktop.IsChanged() || colors.IsChanged();
                      });
}

} // namespace storage
