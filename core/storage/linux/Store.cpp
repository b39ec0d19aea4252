// The places as files of the framework's INI format. A change is made to the file as it is at that
// moment, under the lock "<file>.lock", and the result replaces the file through a marked temporary
// file and a rename: a reader never sees half a file, so reading needs no lock.
#include "core/storage/Store.h"

#include <memory>
#include <string>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "core/AppIdentity.h"
#include "core/TextFile.h"
#include "core/platform/Paths.h"
#include "core/storage/linux/FileLock.h"

namespace storage
{

namespace
{

wxString GroupOf(Place place)
{
    switch (place)
    {
    case Place::DesktopValues:
        return "/Desktop";
    case Place::DesktopColors:
        return "/Colors";
    case Place::Settings:
        break;
    }
    return "/";
}

wxString Describe(Place place, const wxString& path)
{
    return wxString::Format(
        place == Place::Settings ? "The settings file \"%s\"" : "The desktop record \"%s\"", path);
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

class FileValues : public StoredValues
{
public:
    FileValues(wxFileConfig& config, bool exists) : m_config(config), m_exists(exists) {}

    bool ReadText(const char* key, wxString& value) const override { return m_config.Read(key, &value); }
    bool ReadNumber(const char* key, long& value) const override
    {
        // The framework's own reader accepts trailing junk; a value must be a number as a whole.
        wxString text;
        return m_config.Read(key, &text) && text.Strip(wxString::both).ToLong(&value);
    }
    bool Has(const char* key) const override { return m_config.HasEntry(key); }
    bool Exists() const override { return m_exists; }

    void WriteText(const char* key, const wxString& value) override { Changed(m_config.Write(key, value)); }
    void WriteNumber(const char* key, long value) override { Changed(m_config.Write(key, value)); }
    void WriteBool(const char* key, bool value) override { Changed(m_config.Write(key, value ? 1L : 0L)); }
    void Remove(const char* key) override
    {
        if (m_config.HasEntry(key))
            Changed(m_config.DeleteEntry(key, false));
    }

    bool IsChanged() const { return m_changed; }

private:
    void Changed(bool done) { m_changed = m_changed || done; }

    wxFileConfig& m_config;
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
    std::string bytes;
    bool absent = false;
    const Result loaded = ReadStoredFile(path, kMaxSettingsFileSize, bytes, absent);
    if (!loaded && !absent)
        return Result::Fail(
            wxString::Format("%s cannot be read: %s.", Describe(place, path), loaded.GetMessage()));
    const ParsedFile parsed = Parse(bytes);
    parsed.config->SetPath(GroupOf(place));
    FileValues values(*parsed.config, !absent);
    read(values);
    return Result::Ok();
}

Result Change(Place place, const ValuesChanger& change)
{
    const wxString path = PlaceFilePath(place);
    const wxString folder = wxFileName(path).GetPath();
    {
        wxLogNull noFrameworkMessages;
        if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
            return Result::Fail(
                wxString::Format("%s was not changed: its folder cannot be created.", Describe(place, path)));
    }
    FileLock lock(path + ".lock");
    if (!lock.IsHeld())
        return Result::Fail(
            wxString::Format("%s was not changed: %s", Describe(place, path), lock.GetError()));

    std::string bytes;
    bool absent = false;
    const Result loaded = ReadStoredFile(path, kMaxSettingsFileSize, bytes, absent);
    if (!loaded && !absent)
        return Result::Fail(
            wxString::Format("%s was not changed: it cannot be read (%s), so the values in it are not known.",
                             Describe(place, path), loaded.GetMessage()));
    const ParsedFile parsed = Parse(bytes);
    parsed.config->SetPath(GroupOf(place));
    FileValues values(*parsed.config, !absent);
    const Result changed = change(values);
    if (!changed || !values.IsChanged())
        return changed;

    wxMemoryOutputStream out;
    if (parsed.marked)
        out.Write(kUtf8Mark, 3);
    if (!parsed.config->Save(out, LosslessUtf8()))
        return Result::Fail(
            wxString::Format("%s was not changed: its new text could not be made.", Describe(place, path)));
    std::string text(out.GetLength(), '\0');
    if (!text.empty())
        out.CopyTo(&text[0], text.size());
    // The settings, with the queue position, are the person's own; the desktop record is written
    // again by every change.
    return WriteFileAtomic(path, text.data(), text.size(),
                           place == Place::Settings ? FileKind::UserData : FileKind::DerivedData);
}

} // namespace storage
