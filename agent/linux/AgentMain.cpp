// LMRAgent on Linux: one instance per session, a tray icon where a tray exists, the interval change
// in any case. Apart from --help and --version it takes no arguments; it writes no log and always
// exits with 0.
#include "agent/AgentLogic.h"
#include "agent/Usage.h"
#include "agent/linux/LinuxAgentHost.h"
#include "agent/linux/MonitorWatch.h"
#include "agent/linux/SingleInstance.h"
#include "i18n/Translations.h"
#include "programinfo/ProgramInfo.h"
#include "storage/Paths.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <string>
#include <wx/init.h>

namespace
{

constexpr const char* kInstanceName = "LMRAgent-b7a4e913-2c6f-4e85-9d3a-61f0c2b84e7d";

// The icon theme as installed (and as staged in the build tree) relative to the program; empty when
// the icon is not there, and hosts then look in the system themes (and draw the built-in pictures).
std::string FindIconThemePath()
{
    const std::string themeRoot = std::string(platform::GetExecutableDir().fn_str()) + "/../share/icons";
    const std::string icon = themeRoot + "/hicolor/64x64/apps/lumora.png";
    if (!g_file_test(icon.c_str(), G_FILE_TEST_IS_REGULAR))
        return std::string();
    gchar* canonical = g_canonicalize_filename(themeRoot.c_str(), nullptr);
    std::string path(canonical);
    g_free(canonical);
    return path;
}

int OnQuitSignal(void* agent)
{
    static_cast<agent::Agent*>(agent)->QuitAgent();
    return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before anything starts: no lock taken, no display needed.
    if (const auto status = i18n::AnswerInfoRequest(argc, argv, "LMRAgent", kAgentUsage))
        return *status;
    program_info::OpenMissingStandardDescriptors();
    // The paths below come from the environment as bytes, which the file-name conversion keeps.
    platform::UseFileNameConversion();
    const agent::SingleInstance instance(std::string(platform::GetRuntimeDir().fn_str()), kInstanceName);
    if (instance.IsAnotherRunning())
        return 0;
    // wx base without a GUI: the settings file is read with wxFileConfig, which asks the
    // application's traits for the standard folders.
    const wxInitializer wxBase;
    // The menu and the tooltip in the person's language.
    i18n::UseTranslations(i18n::Catalogs::Program);

    // The agent never draws with OpenGL, yet GDK probes it on X11 to pick visuals, which maps a
    // whole GL driver (with a software renderer about 50 MB) into a process that stays all session.
    // Only this process goes without: the programs it starts must not inherit the switch.
    const bool glChosen = g_getenv("GDK_GL") != nullptr;
    if (!glChosen)
        g_setenv("GDK_GL", "disable", TRUE);
    const bool haveDisplay = gtk_init_check(&argc, &argv);
    if (!glChosen)
        g_unsetenv("GDK_GL");
    // A launcher's activation token and startup id belong to this start of the agent, which opens no
    // window to use them. Handed on, they would let a window opened much later take the focus for a
    // click long past, or have it refused as spent; a window opened from the tray gets the tray's
    // fresh token instead.
    g_unsetenv("XDG_ACTIVATION_TOKEN");
    g_unsetenv("DESKTOP_STARTUP_ID");
    agent::LinuxAgentHost host(haveDisplay, haveDisplay ? FindIconThemePath() : std::string());
    agent::Agent agent(host);
    host.SetAgent(&agent);
    agent.InitPaths(platform::GetExecutablePath().ToStdWstring(), platform::PathSeparator(),
                    platform::ProgramFileName(wxString()).ToStdWstring());

    // A session that ends takes the icon away cleanly, as "Quit" does.
    g_unix_signal_add(SIGTERM, &OnQuitSignal, &agent);
    g_unix_signal_add(SIGINT, &OnQuitSignal, &agent);
    g_unix_signal_add(SIGHUP, &OnQuitSignal, &agent);

    // The root pixmap of an X desktop is drawn for one layout of monitors; when the layout changes,
    // the changer draws the current wallpaper again without stepping the queue. Watching before
    // the icon appears means that a visible icon stands for a watching agent.
    const agent::MonitorWatch monitorWatch([&agent] { agent.RefreshWallpaper(); });
    agent.StartAgent();
    host.Run();
    return 0;
}
