// LXQt and LXDE: their desktop programs (pcmanfm-qt and pcmanfm with --desktop) draw the wallpaper in
// a desktop window of their own, and take a new one through their own command line, which reaches the
// running desktop; their settings files are not read again while it runs. Neither takes a background
// colour that way, so for the centred arrangement they are handed the picture already centred on the
// colour at the primary monitor's size, and the colour goes into the settings file for the next start.
#include <chrono>
#include <cstdlib>
#include <glib.h>
#include <optional>
#include <string>
#include <thread>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>

#include "files/TextFile.h"
#include "linux/DesktopBackends.h"
#include "linux/DesktopWindow.h"
#include "storage/Paths.h"

namespace platform
{

namespace
{

struct Pcmanfm
{
    const char* program;
    const char* defaultProfile;
    const char* displayName;
    /// Its settings file below the configuration folder, "%s" for the profile.
    const char* settingsFile;
    const char* section;
    const char* wallpaperKey;
    const char* modeKey;
    const char* colourKey;
    /// The name it owns on the session bus, for desktops that may run without an X display.
    const char* busName;
};

const Pcmanfm kLxqt = {"pcmanfm-qt", "lxqt",          "LXQt",    "/pcmanfm-qt/%s/settings.conf", "[Desktop]",
                       "Wallpaper",  "WallpaperMode", "BgColor", "org.pcmanfm.PCManFM"};
const Pcmanfm kLxde = {"pcmanfm", "LXDE",      "LXDE",           "/pcmanfm/%s/desktop-items-0.conf",
                       "[*]",     "wallpaper", "wallpaper_mode", "desktop_bg",
                       nullptr};

const Pcmanfm& Of(const wxString& backend)
{
    return backend == "lxde" ? kLxde : kLxqt;
}

// The desktop has written its settings this long after it took the picture.
constexpr std::chrono::seconds kSettingsWait(3);

// The desktop's own settings are kept as its program wrote them: a byte that is not UTF-8 is held as
// a private-use character that this conversion turns back into the same byte.
const wxMBConvUTF8& LosslessUtf8()
{
    static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}

// The settings file's text; fails with the reason alone, and `absent` set when there is no file.
Result ReadSettingsText(const wxString& path, wxString& text, bool& absent)
{
    const ResultOr<StoredBytes> read = ReadStoredFile(path, kMaxSettingsFileSize);
    absent = read && read->presence == platform::Presence::Absent;
    text = read ? wxString(read->bytes.data(), LosslessUtf8(), read->bytes.size()) : wxString();
    return read.GetResult();
}

bool FileHasLine(const wxString& path, const wxString& line)
{
    wxString text;
    bool absent = false;
    if (!ReadSettingsText(path, text, absent))
        return false;
    return ("\n" + text + "\n").Contains("\n" + line + "\n");
}

// A desktop that is still coming up at log-on shows its window within moments of its program start.
constexpr std::chrono::seconds kDesktopWait(10);

// A profile names a folder: one made of plain characters only.
bool IsPlainProfile(const wxString& profile)
{
    return profile.length() <= 64 && profile != "." && profile != ".." && IsPlainName(profile);
}

std::optional<DesktopWindowOwner> DesktopWindowOf(const Pcmanfm& desktop)
{
    std::optional<DesktopWindowOwner> owner = FindCoveringDesktopWindow();
    if (owner && (owner->m_class.Lower() == desktop.program || owner->m_instance.Lower() == desktop.program))
        return owner;
    return std::nullopt;
}

wxString EnvValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? wxString::FromUTF8(value) : wxString();
}

// Its desktop is running: its window covers the X root window (or, without X, its name is on the
// bus). Sets the process behind the window where it tells.
bool DesktopRunning(const Pcmanfm& desktop, long& pid)
{
    pid = 0;
    if (EnvValue("DISPLAY").empty())
        return desktop.busName && HasSessionBusOwner(desktop.busName);
    const auto until = std::chrono::steady_clock::now() + kDesktopWait;
    std::optional<DesktopWindowOwner> owner;
    while (!(owner = DesktopWindowOf(desktop)))
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    pid = owner->m_pid;
    return true;
}

// The profile the running desktop was started with ("--profile=NAME", "--profile NAME", "-p NAME");
// empty when its command line cannot be read or names none.
wxString ProfileOfProcess(long pid)
{
    if (pid <= 0)
        return wxString();
    gchar* text = nullptr;
    gsize length = 0;
    const std::string path = "/proc/" + std::to_string(pid) + "/cmdline";
    if (!g_file_get_contents(path.c_str(), &text, &length, nullptr))
        return wxString();
    std::vector<std::string> args;
    for (gsize at = 0; at < length; at += args.back().size() + 1)
        args.emplace_back(text + at);
    g_free(text);
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (args[i].rfind("--profile=", 0) == 0)
            return wxString::FromUTF8(args[i].substr(10).c_str());
        if ((args[i] == "--profile" || args[i] == "-p") && i + 1 < args.size())
            return wxString::FromUTF8(args[i + 1].c_str());
    }
    return wxString();
}

Result SetPcmanfmWallpaper(const wxString& backend, const WallpaperRequest& request)
{
    const Pcmanfm& desktop = Of(backend);
    // Its command line would start a desktop of its own when none runs; the person's session
    // decides whether there is one.
    long pid = 0;
    if (!DesktopRunning(desktop, pid))
        return Result::Fail(
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            wxString::Format(_("its desktop (\"%s --desktop\") is not running"), desktop.program));
    if (request.m_arrangement == Arrangement::Centre)
    {
        const Result centred = CentreOnColour(request.m_bitmapPath, request.m_colour);
        if (!centred)
            return centred;
    }
    wxString profile = ProfileOfProcess(pid);
    if (!IsPlainProfile(profile))
        profile = PcmanfmProfile(backend, EnvValue("DESKTOP_SESSION"));
    const Result shown = RunHelperProgram(
        BuildPcmanfmArguments(backend, profile, request.m_bitmapPath, request.m_arrangement));
    if (!shown)
        return shown;
    // The running desktop writes its own settings when it takes the picture, but (pcmanfm-qt 1.2)
    // with the arrangement it had before, and never the colour: the next log-on would show those.
    // It writes after its command line has ended, so the file is set right once it names the picture.
    const wxString file = GetUserConfigBase() + wxString::Format(desktop.settingsFile, profile);
    const wxString written = wxString(desktop.wallpaperKey) + "=" + request.m_bitmapPath;
    const auto until = std::chrono::steady_clock::now() + kSettingsWait;
    while (!FileHasLine(file, written) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Result stored = SetPcmanfmSettings(file, desktop.section,
                                             {{desktop.modeKey, ArrangementModeName(request.m_arrangement)},
                                              {desktop.colourKey, HexColour(request.m_colour)}});
    if (!stored)
        wxLogWarning(
            // TRANSLATORS: A desktop ("LXQt"), then why its settings file was not changed.
            _("%s shows the new wallpaper, but %s; it may show the previous arrangement at the next log-on."),
            desktop.displayName, stored.GetMessage());
    return Result::Ok();
}

} // namespace

Result SetPcmanfmSettings(const wxString& path, const wxString& section,
                          const std::vector<std::pair<wxString, wxString>>& values)
{
    // The Qt forms of the other values stay as its program wrote them.
    wxString text;
    bool absent = false;
    const Result read = ReadSettingsText(path, text, absent);
    if (!read && !absent)
        return Result::Fail(
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            wxString::Format(_("its settings file \"%s\" cannot be read: %s"), path, read.GetMessage()));
    std::vector<wxString> lines;
    wxStringTokenizer split(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (split.HasMoreTokens())
        lines.push_back(split.GetNextToken());
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    std::vector<bool> done(values.size(), false);
    bool inSection = false;
    size_t sectionEnd = lines.size();
    bool found = false;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const wxString trimmed = lines[i].Strip(wxString::both);
        if (trimmed.StartsWith("["))
        {
            if (inSection)
                sectionEnd = i;
            inSection = trimmed == section;
            found = found || inSection;
            continue;
        }
        for (size_t v = 0; inSection && v < values.size(); ++v)
            if (trimmed.StartsWith(values[v].first + "="))
            {
                lines[i] = values[v].first + "=" + values[v].second;
                done[v] = true;
            }
    }
    if (!found)
    {
        lines.push_back(section);
        sectionEnd = lines.size();
    }
    else if (inSection)
        sectionEnd = lines.size();
    // A blank line that ends the section stays after the keys that are added to it.
    while (sectionEnd > 0 && lines[sectionEnd - 1].Strip(wxString::both).empty())
        --sectionEnd;
    for (size_t v = values.size(); v-- > 0;)
        if (!done[v])
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd),
                         values[v].first + "=" + values[v].second);

    wxString out;
    for (const wxString& line : lines)
        out += line + "\n";
    // Its folder is missing until the desktop first saves its settings.
    const wxString folder = wxFileName(path).GetPath();
    {
        wxLogNull noFrameworkMessages;
        if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
            return Result::Fail(wxString::Format(
                // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
                _("its settings file \"%s\" cannot be written: its folder cannot be created"), path));
    }
    const wxScopedCharBuffer bytes = out.mb_str(LosslessUtf8());
    const Result written = WriteFileAtomic(path, bytes.data(), bytes.length());
    if (!written)
        return Result::Fail(
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            wxString::Format(_("its settings file cannot be written: %s"), written.GetMessage()));
    return Result::Ok();
}

wxString PcmanfmProfile(const wxString& backend, const wxString& desktopSession)
{
    const Pcmanfm& desktop = Of(backend);
    // Sessions built on these desktops (Lubuntu's "Lubuntu") keep their own profile.
    const wxString session = desktopSession.Strip(wxString::both);
    if (!IsPlainProfile(session) || session.Lower() == wxString(desktop.defaultProfile).Lower() ||
        session.Lower() == wxString(desktop.displayName).Lower())
        return desktop.defaultProfile;
    return session;
}

std::vector<wxString> BuildPcmanfmArguments(const wxString& backend, const wxString& profile,
                                            const wxString& bitmapPath, Arrangement arrangement)
{
    // Every value in an option of its own ("--name=value"): a path that starts with "-" stays a path.
    return {Of(backend).program, "--profile=" + profile, "--set-wallpaper=" + bitmapPath,
            wxString("--wallpaper-mode=") + ArrangementModeName(arrangement)};
}

Result SetLxqtWallpaper(const WallpaperRequest& request)
{
    return SetPcmanfmWallpaper("lxqt", request);
}

Result SetLxdeWallpaper(const WallpaperRequest& request)
{
    return SetPcmanfmWallpaper("lxde", request);
}

} // namespace platform
