// The places as files of the framework's INI format. A change is made to the file as it is at that
// moment, under the lock "<file>.lock", and the result replaces the file through a marked temporary
// file and a rename: a reader never sees half a file, so reading needs no lock.
#include "core/storage/Store.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <wx/file.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/translation.h>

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
    if (place == Place::Settings)
        // TRANSLATORS: Starts the messages "%s cannot be read" and "%s was not changed"; %s is a path.
        return wxString::Format(_("The settings file \"%s\""), path);
    // TRANSLATORS: Starts the messages "%s cannot be read" and "%s was not changed"; %s is a path.
    return wxString::Format(_("The desktop record \"%s\""), path);
}

enum class FileState
{
    Absent,
    Read,
    Unreadable
};

// The whole file as bytes. An absent file (a dangling link, or a file where a folder of its path
// belongs, included) is no failure; anything else that keeps it from being read is, with errno set.
FileState ReadWholeFile(const wxString& path, std::string& bytes)
{
    bytes.clear();
    struct stat info;
    if (stat(path.fn_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileState::Absent : FileState::Unreadable;
    if (S_ISDIR(info.st_mode))
    {
        errno = EISDIR;
        return FileState::Unreadable;
    }
    wxLogNull noFrameworkMessages;
    errno = 0;
    wxFile file;
    if (!file.Open(path, wxFile::read))
        return FileState::Unreadable;
    char buffer[16384];
    for (;;)
    {
        const ssize_t got = file.Read(buffer, sizeof buffer);
        if (got == wxInvalidOffset)
        {
            if (!errno)
                errno = EIO;
            return FileState::Unreadable;
        }
        if (got == 0)
            return FileState::Read;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

wxString ReasonText(int error)
{
    if (error == EISDIR)
        return _("a folder has its name");
    return wxString::FromUTF8(std::strerror(error ? error : EIO));
}

// The parsed file. A malformed line is skipped, as the framework's parser does, without a message:
// the parser also asserts on some (an empty key), which must not reach a person.
std::unique_ptr<wxFileConfig> Parse(const std::string& bytes)
{
    wxLogNull parserMessages;
    const wxAssertHandler_t assertHandler = wxSetAssertHandler(nullptr);
    wxMemoryInputStream in(bytes.data(), bytes.size());
    auto config = std::make_unique<wxFileConfig>(in);
    wxSetAssertHandler(assertHandler);
    // A stored path may contain '$'; it is kept as it is.
    config->SetExpandEnvVars(false);
    return config;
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
    const FileState state = ReadWholeFile(path, bytes);
    if (state == FileState::Unreadable)
        return Result::Fail(
            // TRANSLATORS: %s starts with "The settings file" or "The desktop record" and names the file.
            wxString::Format(_("%s cannot be read: %s."), Describe(place, path), ReasonText(errno)));
    const std::unique_ptr<wxFileConfig> config = Parse(bytes);
    config->SetPath(GroupOf(place));
    FileValues values(*config, state == FileState::Read);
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
                // TRANSLATORS: %s starts with "The settings file" or "The desktop record" and names the file.
                wxString::Format(_("%s was not changed: its folder cannot be created."),
                                 Describe(place, path)));
    }
    FileLock lock(path + ".lock");
    if (!lock.IsHeld())
        return Result::Fail(
            // TRANSLATORS: %s starts with "The settings file" or "The desktop record" and names the file.
            wxString::Format(_("%s was not changed: %s"), Describe(place, path), lock.GetError()));

    std::string bytes;
    const FileState state = ReadWholeFile(path, bytes);
    if (state == FileState::Unreadable)
        return Result::Fail(
            // TRANSLATORS: %s starts with "The settings file" or "The desktop record" and names the file.
            wxString::Format(
                _("%s was not changed: it cannot be read (%s), so the values in it are not known."),
                Describe(place, path), ReasonText(errno)));
    const std::unique_ptr<wxFileConfig> config = Parse(bytes);
    config->SetPath(GroupOf(place));
    FileValues values(*config, state == FileState::Read);
    const Result changed = change(values);
    if (!changed || !values.IsChanged())
        return changed;

    wxMemoryOutputStream out;
    if (!config->Save(out))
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

} // namespace storage
