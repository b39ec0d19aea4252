// Log-on entries as XDG autostart files: $XDG_CONFIG_HOME/autostart/<name>.desktop.
#include "system/Autostart.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>

#include "files/TextFile.h"
#include "linux/AutostartExec.h"
#include "storage/Paths.h"

namespace platform
{

namespace
{

wxString AutostartDir()
{
    return GetUserConfigBase() + "/autostart";
}

// Set, Delete and Get all resolve the name here first, so they agree on one file. The name goes
// into the path unchanged: a '/' would lead to another folder, while a leading '.' or an empty
// name would make a hidden file.
ResultOr<wxString> EntryPath(const wxString& name)
{
    if (name.empty() || name.find('/') != wxString::npos || name.StartsWith("."))
        return Result::Fail(wxString::Format(_("\"%s\" cannot name an autostart entry."), name));
    // Without a home folder the entry would go to a folder at the root of the file system.
    if (GetUserConfigBase().empty())
        return Result::Fail(wxString::Format(
            _("The autostart entry \"%s\" has no place: neither XDG_CONFIG_HOME nor HOME names a folder."),
            name));
    return AutostartDir() + "/" + name + ".desktop";
}

// The value escapes of the Desktop Entry format's string type.
wxString EscapeValue(const wxString& text)
{
    wxString out;
    for (const wxUniChar c : text)
    {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Undoes EscapeValue in one pass from left to right, so an escaped backslash followed by n gives a
// backslash and n, not a line break. It also reads \s as a blank, which EscapeValue does not
// write. A backslash at the end or before an unknown letter is kept.
wxString UnescapeValue(const wxString& text)
{
    wxString out;
    for (size_t i = 0; i < text.length(); ++i)
    {
        if (text[i] != '\\' || i + 1 == text.length())
        {
            out += text[i];
            continue;
        }
        const wxUniChar next = text[++i];
        if (next == 's')
            out += ' ';
        else if (next == 'n')
            out += '\n';
        else if (next == 't')
            out += '\t';
        else if (next == 'r')
            out += '\r';
        else if (next == '\\')
            out += '\\';
        else
        {
            out += '\\';
            out += next;
        }
    }
    return out;
}

// '%' is not in the set because doubling it is enough: 50% is written as 50%% without quotes.
bool IsReserved(wxUniChar c)
{
    static const wxString reserved = " \t\n\"'\\><~|&;$*?#()`";
    return reserved.find(c) != wxString::npos;
}

} // namespace

// Two passes: the first doubles '%' and finds out whether quotes are needed, the second adds the
// backslashes, which count only inside quotes. For example, 5% $x becomes "5%% \$x".
wxString QuoteExecArgument(const wxString& argument)
{
    wxString text;
    // Without quotes an empty argument would vanish between the blanks; written as "" it is read
    // back as an argument.
    bool needsQuotes = argument.empty();
    for (const wxUniChar c : argument)
    {
        if (c == '%')
            text += "%%";
        else
            text += c;
        needsQuotes = needsQuotes || IsReserved(c);
    }
    if (!needsQuotes)
        return text;
    wxString quoted = "\"";
    for (const wxUniChar c : text)
    {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// Applies two layers in this order: argument quoting, then the file's value escapes. The single
// backslash in a\b is doubled by the quoting and doubled again by EscapeValue, so the file holds
// four. ParseExecValue takes the layers off in reverse.
wxString BuildExecValue(const std::vector<wxString>& argv)
{
    wxString command;
    for (const wxString& argument : argv)
    {
        if (!command.empty())
            command += ' ';
        command += QuoteExecArgument(argument);
    }
    return EscapeValue(command);
}

ResultOr<std::vector<wxString>> ParseExecValue(const wxString& value)
{
    const wxString command = UnescapeValue(value);
    std::vector<wxString> argv;
    wxString current;
    // Tells an empty argument from no argument: a "" b gives three arguments, while several blanks
    // in a row add none.
    bool inArgument = false;
    bool quoted = false;
    for (size_t i = 0; i < command.length(); ++i)
    {
        const wxUniChar c = command[i];
        if (quoted)
        {
            // Inside quotes a backslash makes the next character literal, whichever it is; outside
            // them it is an ordinary character.
            if (c == '\\' && i + 1 < command.length())
                current += command[++i];
            else if (c == '"')
                quoted = false;
            else
                current += c;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n')
        {
            if (inArgument)
                argv.push_back(current);
            current.clear();
            inArgument = false;
        }
        else if (c == '"')
        {
            // A quote may also open in the middle of an argument, since current is not cleared
            // here: a"b c"d is the one argument ab cd.
            quoted = true;
            inArgument = true;
        }
        else
        {
            current += c;
            inArgument = true;
        }
    }
    // A quote that is never closed leaves the arguments unknown; the caller says which entry it is.
    if (quoted)
        return Result::Fail(wxString(std::generic_category().message(EINVAL)));
    if (inArgument)
        argv.push_back(current);
    // Done after the splitting, on finished arguments. Only a doubled '%' shrinks to one; a single
    // one, as in %f, stays in the argument.
    for (wxString& argument : argv)
        argument.Replace("%%", "%");
    return argv;
}

Result SetAutostartEntry(const wxString& name, const std::vector<wxString>& argv)
{
    const ResultOr<wxString> path = EntryPath(name);
    if (!path)
        return path.GetResult();
    if (argv.empty())
        return Result::Fail(wxString::Format(_("The autostart entry \"%s\" has no program."), name));
    const wxString dir = AutostartDir();
    wxLogNull noFrameworkMessages; // the failures below are returned with a message of their own
    // Creates missing parent folders too, open to the owner only. An existing folder keeps its
    // permissions.
    if (!wxFileName::DirExists(dir) && !wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL))
    {
        // Copied first, because the calls that build the message may change errno.
        const int error = errno;
        return Result::Fail(wxString::Format(
            _("Cannot write the autostart entry \"%s\": the folder \"%s\" cannot be "
              "created (%s)."),
            name, dir, wxFileName::Exists(dir) ? _("a file has its name") : wxString(std::strerror(error))));
    }

    wxString text;
    text << "[Desktop Entry]\n"
         << "Type=Application\n"
         << "Name=" << EscapeValue(name) << "\n"
         << "Exec=" << BuildExecValue(argv) << "\n"
         << "Terminal=false\n"
         << "NoDisplay=true\n"
         << "X-GNOME-Autostart-enabled=true\n"
         // Plasma's last phase, once its shell runs: the wallpaper and the tray icon both need it.
         // No X-GNOME-Autostart-Phase: systemd's autostart generator leaves an entry with one to
         // GNOME's own start-up, and older versions skip it on every desktop.
         << "X-KDE-autostart-phase=2\n";

    // Written beside the old entry and renamed over it: a log-on never meets half a file.
    const wxScopedCharBuffer bytes = text.utf8_str();
    const Result written = WriteFileAtomic(*path, bytes.data(), bytes.length());
    if (!written)
        return Result::Fail(
            wxString::Format(_("Cannot write the autostart entry \"%s\": %s"), name, written.GetMessage()));
    return Result::Ok();
}

Result DeleteAutostartEntry(const wxString& name)
{
    const ResultOr<wxString> path = EntryPath(name);
    if (!path)
        return path.GetResult();
    // Removes without looking first, so an entry that disappears in the meantime still ends in
    // ENOENT, which counts as success below. A missing autostart folder gives the same error.
    if (unlink(path->fn_str()) == 0)
        return Result::Ok();
    const int error = errno;
    if (error == ENOENT)
        return Result::Ok();
    return Result::Fail(
        wxString::Format(_("Cannot remove the autostart entry \"%s\": %s"), *path, std::strerror(error)));
}

ResultOr<std::vector<wxString>> GetAutostartEntry(const wxString& name)
{
    const ResultOr<wxString> path = EntryPath(name);
    if (!path)
        return path.GetResult();
    const ResultOr<StoredBytes> read = ReadStoredFile(*path, kMaxSettingsFileSize);
    if (!read)
        return read.GetResult();
    // The shared answer for an entry that is absent, deleted, not readable as text or without a
    // usable command. A failed read has already returned its own reason above.
    const Result none = Result::Fail(wxString::Format(_("The autostart entry \"%s\" has no program."), name));
    const std::string& bytes = read->bytes;
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8, so empty text from a file
    // with content means it could not be decoded. A file that is really empty passes and fails
    // later for want of an Exec key.
    if (read->presence == Presence::Absent || (text.empty() && !bytes.empty()))
        return none;

    // True only while the lines belong to the [Desktop Entry] group, so an Exec key of another
    // group is not taken for the program.
    bool inEntry = false;
    bool hidden = false;
    wxString exec;
    bool haveExec = false;
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens())
    {
        wxString line = lines.GetNextToken();
        if (line.EndsWith("\r"))
            line.RemoveLast();
        if (line.StartsWith("["))
        {
            inEntry = line.Strip(wxString::trailing) == "[Desktop Entry]";
            continue;
        }
        if (!inEntry || line.StartsWith("#"))
            continue;
        // Splits at the first '=', so later ones stay in the value: Exec=/bin/a --x=1 gives /bin/a
        // --x=1.
        const int equals = line.Find('=');
        if (equals == wxNOT_FOUND)
            continue;
        const wxString key = line.Left(static_cast<size_t>(equals)).Strip(wxString::both);
        const wxString value = line.Mid(static_cast<size_t>(equals) + 1).Strip(wxString::leading);
        if (key == "Exec")
        {
            exec = value;
            haveExec = true;
        }
        else if (key == "Hidden")
            hidden = value.Strip(wxString::trailing) == "true";
    }
    // Hidden=true is how the autostart rules say an entry has been deleted.
    if (!haveExec || hidden)
        return none;
    ResultOr<std::vector<wxString>> argv = ParseExecValue(exec);
    // The parser's message does not name the entry, so an unclosed quote is reported through none,
    // as is an Exec key with an empty value.
    if (!argv || argv->empty())
        return none;
    return argv;
}

} // namespace platform
