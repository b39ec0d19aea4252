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

std::optional<DesktopWindowOwner> DesktopWindowOf(const PcmanfmDesktop& desktop, Display* display)
{
    std::optional<DesktopWindowOwner> owner = FindCoveringDesktopWindow(display);
    if (owner &&
        (owner->m_class.Lower() == desktop.m_program || owner->m_instance.Lower() == desktop.m_program))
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
bool DesktopRunning(const PcmanfmDesktop& desktop, Display* display, WaitClock& clock, long& pid)
{
    pid = 0;
    if (EnvValue("DISPLAY").empty())
        return desktop.m_busName && HasSessionBusOwner(desktop.m_busName);
    const WaitClock::TimePoint until = clock.Now() + kDesktopWait;
    std::optional<DesktopWindowOwner> owner;
    while (!(owner = DesktopWindowOf(desktop, display)))
    {
        if (clock.Now() > until)
            return false;
        clock.Pause(std::chrono::milliseconds(200));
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

} // namespace

Result SetPcmanfmWallpaper(const PcmanfmDesktop& desktop, const WallpaperRequest& request)
{
    // Its command line would start a desktop of its own when none runs; the person's session
    // decides whether there is one.
    long pid = 0;
    if (!DesktopRunning(desktop, request.m_x11 ? request.m_x11->Get() : nullptr, *request.m_clock, pid))
        return Result::Fail(
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            wxString::Format(_("its desktop (\"%s --desktop\") is not running"), desktop.m_program));
    if (request.m_arrangement == Arrangement::Centre)
    {
        const Result centred = CentreOnColour(request.m_bitmapPath, request.m_colour, request.Monitors());
        if (!centred)
            return centred;
    }
    wxString profile = ProfileOfProcess(pid);
    if (!IsPlainProfile(profile))
        profile = PcmanfmProfile(desktop, EnvValue("DESKTOP_SESSION"));
    const Result shown = RunHelperProgram(
        BuildPcmanfmArguments(desktop, profile, request.m_bitmapPath, request.m_arrangement));
    if (!shown)
        return shown;
    // The running desktop writes its own settings when it takes the picture, but (pcmanfm-qt 1.2)
    // with the arrangement it had before, and never the colour: the next log-on would show those.
    // It writes after its command line has ended, so the file is set right once it names the picture.
    const wxString file = GetUserConfigBase() + wxString::Format(desktop.m_settingsFile, profile);
    const wxString written = wxString(desktop.m_wallpaperKey) + "=" + request.m_bitmapPath;
    const WaitClock::TimePoint until = request.m_clock->Now() + kSettingsWait;
    while (!FileHasLine(file, written) && request.m_clock->Now() < until)
        request.m_clock->Pause(std::chrono::milliseconds(50));
    const Result stored = SetPcmanfmSettings(file, desktop.m_section,
                                             {{desktop.m_modeKey, ArrangementModeName(request.m_arrangement)},
                                              {desktop.m_colourKey, HexColour(request.m_colour)}});
    if (!stored)
        request.Notice(
            DesktopNotice::Level::Warning,
            // TRANSLATORS: A desktop ("LXQt"), then why its settings file was not changed.
            wxString::Format(_("%s shows the new wallpaper, but %s; it may show the previous arrangement at "
                               "the next log-on."),
                             desktop.m_displayName, stored.GetMessage()));
    return Result::Ok();
}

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

wxString PcmanfmProfile(const PcmanfmDesktop& desktop, const wxString& desktopSession)
{
    // Sessions built on these desktops (Lubuntu's "Lubuntu") keep their own profile.
    const wxString session = desktopSession.Strip(wxString::both);
    if (!IsPlainProfile(session) || session.Lower() == wxString(desktop.m_defaultProfile).Lower() ||
        session.Lower() == wxString(desktop.m_displayName).Lower())
        return desktop.m_defaultProfile;
    return session;
}

std::vector<wxString> BuildPcmanfmArguments(const PcmanfmDesktop& desktop, const wxString& profile,
                                            const wxString& bitmapPath, Arrangement arrangement)
{
    // Every value in an option of its own ("--name=value"): a path that starts with "-" stays a path.
    return {desktop.m_program, "--profile=" + profile, "--set-wallpaper=" + bitmapPath,
            wxString("--wallpaper-mode=") + ArrangementModeName(arrangement)};
}

const PcmanfmDesktop& LxqtProgram()
{
    static const PcmanfmDesktop program = []
    {
        PcmanfmDesktop p;
        p.m_program = "pcmanfm-qt";
        p.m_defaultProfile = "lxqt";
        p.m_displayName = "LXQt";
        p.m_settingsFile = "/pcmanfm-qt/%s/settings.conf";
        p.m_section = "[Desktop]";
        p.m_wallpaperKey = "Wallpaper";
        p.m_modeKey = "WallpaperMode";
        p.m_colourKey = "BgColor";
        p.m_busName = "org.pcmanfm.PCManFM";
        return p;
    }();
    return program;
}

const PcmanfmDesktop& LxdeProgram()
{
    static const PcmanfmDesktop program = []
    {
        PcmanfmDesktop p;
        p.m_program = "pcmanfm";
        p.m_defaultProfile = "LXDE";
        p.m_displayName = "LXDE";
        p.m_settingsFile = "/pcmanfm/%s/desktop-items-0.conf";
        p.m_section = "[*]";
        p.m_wallpaperKey = "wallpaper";
        p.m_modeKey = "wallpaper_mode";
        p.m_colourKey = "desktop_bg";
        return p;
    }();
    return program;
}

namespace
{

// A pcmanfm desktop's entry: its window over the root window is its program's, it fits each monitor
// itself, takes the colour with the wallpaper and keeps the wallpaper by path.
DesktopDescriptor PcmanfmEntry(const PcmanfmDesktop& program)
{
    DesktopDescriptor d;
    d.m_desktopWindowPrograms = {program.m_program};
    d.m_displayName = program.m_displayName;
    // A desktop that owns a name on the bus may take the wallpaper only once it has come.
    d.m_logOnService = program.m_busName;
    d.m_cachesByPath = true;
    d.m_setWallpaper = [&program](const WallpaperRequest& request)
    { return SetPcmanfmWallpaper(program, request); };
    return d;
}

} // namespace

DesktopDescriptor LxqtDesktop()
{
    DesktopDescriptor d = PcmanfmEntry(LxqtProgram());
    d.m_backend = "lxqt";
    d.m_sessionNames = {"lxqt", "lubuntu"};
    return d;
}

DesktopDescriptor LxdeDesktop()
{
    DesktopDescriptor d = PcmanfmEntry(LxdeProgram());
    d.m_backend = "lxde";
    d.m_sessionNames = {"lxde"};
    return d;
}

} // namespace platform
