// Backends that talk to desktops not running here: fake helper programs on PATH record the exact
// argument vectors, a fake Plasma shell on a private session bus records the script.
#include <atomic>
#include <cstdlib>
#include <functional>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <wx/gdicmn.h>
#include <wx/log.h>

#include "desktop/Desktop.h"
#include "linux/DesktopBackends.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using platform::Arrangement;
using Args = std::vector<std::string>;

namespace
{

// A bitmap centred on black, as a change hands it to the desktop.
const platform::DesktopValues kCentred{"/w.bmp", "0", "0", "0 0 0"};

// If a shell ever parsed this name, one of the touch commands would leave a file called PWNED,
// which the tests look for afterwards. It contains no slash, so it can serve as a single folder or
// file name.
const std::string kHostileName =
    "My \"Pictures\" 'x' $HOME; touch PWNED `touch PWNED` $(touch PWNED) a,b #1 \\ Ünïcödé ✓";

// Puts a fake program of this name first on PATH; each run leaves its arguments in one file.
class FakeHelpers
{
public:
    // The rest of PATH stays behind the fake folder, because the fake scripts themselves need ls,
    // wc and cat. Nothing is faked until Add or a test writes a program into the folder.
    explicit FakeHelpers(const TempHome& home)
        : m_bin(home.Root() + "/bin"), m_log(home.Root() + "/calls"),
          m_path("PATH", m_bin + ":" + std::getenv("PATH"))
    {
        mkdir(m_bin.c_str(), 0700);
        mkdir(m_log.c_str(), 0700);
    }

    // The script numbers its log by counting the files already there: the third run finds two and
    // writes 0002. This holds for runs one after another, not for parallel ones. Arguments are
    // ended by NUL, the one byte an argument cannot contain, so spaces and newlines inside them
    // survive. A "-l" among the arguments prints the listing. The final "exit 0" is needed because
    // the last loop ends with a failed test whenever the last argument is not "-l".
    void Add(const std::string& name, const std::string& listing = "")
    {
        WriteFile(m_bin + "/" + name + ".listing", listing);
        WriteFile(m_bin + "/" + name,
                  "#!/bin/sh\n"
                  "log='" +
                      m_log +
                      "'\n"
                      "n=$(ls \"$log\" | wc -l)\n"
                      "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$log/$(printf %04d $n)\"\n"
                      "for a in \"$@\"; do [ \"$a\" = -l ] && cat \"$0.listing\"; done\n"
                      "exit 0\n",
                  true);
    }

    // Returns the runs in order, reading 0000, 0001 and so on up to the first number that has no
    // file. The program's own name is not part of a call, since the script records only its
    // arguments.
    std::vector<Args> Calls() const
    {
        std::vector<Args> calls;
        for (int i = 0;; ++i)
        {
            char name[16];
            snprintf(name, sizeof(name), "/%04d", i);
            if (!Exists(m_log + name))
                break;
            calls.push_back(SplitNul(ReadFile(m_log + name)));
        }
        return calls;
    }

private:
    // The order of these members matters: m_path is initialised from m_bin, so m_bin has to be
    // declared before it.
    std::string m_bin;
    std::string m_log;
    ScopedEnv m_path;
};

// The arguments expected for setting one property: "-n" creates it where it does not exist yet,
// "-t" gives its type and "-s" its value.
Args Xfconf(const std::string& property, const std::string& type, const std::string& value)
{
    return {"-c", "xfce4-desktop", "-p", property, "-n", "-t", type, "-s", value};
}

} // namespace

// The listing names four properties in two folders, and each folder must be set exactly once
// whichever of its properties were listed. The comparison covers the whole call list, so an extra
// call, a missing one or a changed order fails the test.
TEST(XfceBackend, SetsEveryMonitorAndWorkspaceWithThePathAsOneArgument)
{
    TempHome home;
    FakeHelpers helpers(home);
    helpers.Add("xfconf-query", "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
                                "/backdrop/screen0/monitorHDMI-1/workspace0/image-style\n"
                                "/backdrop/screen0/monitoreDP-1/workspace1/last-image\n"
                                "/backdrop/screen0/monitoreDP-1/workspace1/color-style\n");
    const std::string path = home.Root() + "/" + kHostileName + "/LMRWallpaper.bmp";
    ASSERT_TRUE(
        platform::SetXfceWallpaper(wxString::FromUTF8(path), Arrangement::Tile, RgbColour(255, 128, 0)));

    std::vector<Args> expected = {{"-c", "xfce4-desktop", "-l"}};
    for (const std::string folder :
         {"/backdrop/screen0/monitorHDMI-1/workspace0", "/backdrop/screen0/monitoreDP-1/workspace1"})
    {
        expected.push_back(Xfconf(folder + "/color-style", "int", "0"));
        // The colour is an array of four doubles, so the type is given four times before the four
        // values. Each channel is divided by 255: 255 gives 1.000000, 128 gives 0.501961 and 0
        // gives 0.000000. The last value is the alpha, fully opaque.
        expected.push_back({"-c",       "xfce4-desktop",
                            "-p",       folder + "/rgba1",
                            "-n",       "-t",
                            "double",   "-t",
                            "double",   "-t",
                            "double",   "-t",
                            "double",   "-s",
                            "1.000000", "-s",
                            "0.501961", "-s",
                            "0.000000", "-s",
                            "1.000000"});
        expected.push_back(Xfconf(folder + "/image-style", "int", "2"));
        // The picture comes last, after colour and style. Its path holds spaces, quotes and a
        // semicolon and still has to be one element of the vector.
        expected.push_back(Xfconf(folder + "/last-image", "string", path));
    }
    EXPECT_EQ(helpers.Calls(), expected);
    // A stray command would leave its file in the folder it ran in, so both the current folder and
    // the test's home are checked.
    EXPECT_FALSE(Exists("PWNED"));
    EXPECT_FALSE(Exists(home.Root() + "/PWNED"));
}

TEST(XfceBackend, ImageStyleFollowsTheArrangement)
{
    const struct
    {
        Arrangement arrangement;
        const char* style;
    } cases[] = {{Arrangement::Centre, "1"}, {Arrangement::Tile, "2"}, {Arrangement::Stretch, "3"}};
    for (const auto& c : cases)
    {
        // A fresh home for each case gives an empty log, so the call numbers start at zero again.
        TempHome home;
        FakeHelpers helpers(home);
        helpers.Add("xfconf-query", "/backdrop/screen0/monitor0/workspace0/last-image\n");
        ASSERT_TRUE(platform::SetXfceWallpaper("/w.bmp", c.arrangement, RgbColour()));
        const std::vector<Args> calls = helpers.Calls();
        // One listing and four properties for the single folder: color-style, rgba1, image-style,
        // last-image. That puts image-style at index 3.
        ASSERT_EQ(calls.size(), 5u);
        EXPECT_EQ(calls[3], Xfconf("/backdrop/screen0/monitor0/workspace0/image-style", "int", c.style));
    }
}

TEST(XfceBackend, AFailingHelperIsReported)
{
    TempHome home;
    FakeHelpers helpers(home);
    // Written directly instead of through Add, as this fake has to fail. The FakeHelpers object is
    // still needed for the folder and for PATH.
    WriteFile(home.Root() + "/bin/xfconf-query", "#!/bin/sh\necho 'no channel' >&2\nexit 1\n", true);
    // The listing fails too and there is no display to name monitors: no backdrop to set at all.
    std::unique_ptr<ScopedEnv> noDisplay = std::make_unique<ScopedEnv>("DISPLAY", ":999");
    Result result = platform::SetXfceWallpaper("/w.bmp", Arrangement::Centre, RgbColour());
    EXPECT_EQ(result.GetMessage(), "it reports no desktop backdrop to set");
    // The display setting is held by pointer so that it can end here, before the second half of
    // the test.
    noDisplay.reset();

    // The listing works, a property is refused: xfconf-query's own words are the reason.
    WriteFile(home.Root() + "/bin/xfconf-query",
              "#!/bin/sh\n"
              "[ \"$3\" = -l ] && { echo /backdrop/screen0/monitor0/workspace0/last-image; exit 0; }\n"
              "echo 'Property \"/backdrop\" cannot be set: permission denied' >&2\nexit 1\n",
              true);
    // This half goes through SetDesktopWallpaper, which puts the desktop's name in front of the
    // reason. The direct call above returned the bare reason.
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "xfce");
    result = platform::SetDesktopWallpaper(kCentred);
    EXPECT_EQ(result.GetMessage(), "XFCE did not take the wallpaper: \"xfconf-query\" failed: Property "
                                   "\"/backdrop\" cannot be set: permission denied");
}

// The helper's error output has to reach the message, joined to the name of the desktop and of the
// program that failed, without its trailing newline.
TEST(SwayBackend, AFailingSwaymsgIsReportedWithSwaysReason)
{
    TempHome home;
    FakeHelpers helpers(home);
    WriteFile(home.Root() + "/bin/swaymsg",
              "#!/bin/sh\necho 'Error: Unable to connect to sway' >&2\nexit 2\n", true);
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "sway");
    const Result result = platform::SetDesktopWallpaper(kCentred);
    EXPECT_EQ(result.GetMessage(),
              "sway did not take the wallpaper: \"swaymsg\" failed: Error: Unable to connect "
              "to sway");
    // A missing swaymsg is a failure too, not a silent nothing.
    ScopedEnv path("PATH", home.Root() + "/nowhere");
    EXPECT_TRUE(platform::SetDesktopWallpaper(kCentred).GetMessage().StartsWith(
        "sway did not take the wallpaper: cannot run \"swaymsg\""));
}

// The fake records an argument vector, so the "*" is expected literally, with no shell to expand
// it to file names. The colour 0, 128, 255 becomes #0080ff.
TEST(SwayBackend, APlainPathGoesToSwaymsgAsItIs)
{
    TempHome home;
    FakeHelpers helpers(home);
    helpers.Add("swaymsg");
    const struct
    {
        Arrangement arrangement;
        const char* mode;
    } cases[] = {
        {Arrangement::Centre, "center"}, {Arrangement::Tile, "tile"}, {Arrangement::Stretch, "stretch"}};
    for (const auto& c : cases)
        ASSERT_TRUE(platform::SetSwayWallpaper("/home/u/.local/share/Tandrel/Lumora/LMRWallpaper.bmp",
                                               c.arrangement, RgbColour(0, 128, 255)));
    const std::vector<Args> calls = helpers.Calls();
    // One run per arrangement, in the order of the table, which lets the loop below pair calls[i]
    // with cases[i].
    ASSERT_EQ(calls.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(calls[i],
                  (Args{"--", "output", "*", "bg", "/home/u/.local/share/Tandrel/Lumora/LMRWallpaper.bmp",
                        cases[i].mode, "#0080ff"}));
}

// What a session keeps in the runtime folder is named after its Wayland display: a plain name as it
// is, anything else (a full socket path) by a digest, distinct for distinct displays.
TEST(WaylandSessions, EachDisplayHasAPlainTagOfItsOwn)
{
    {
        ScopedEnv display("WAYLAND_DISPLAY", "wayland-1");
        EXPECT_EQ(platform::WaylandDisplayTag(), "wayland-1");
    }
    {
        // An empty variable counts as no name and gives the default display.
        ScopedEnv display("WAYLAND_DISPLAY", "");
        EXPECT_EQ(platform::WaylandDisplayTag(), "wayland-0");
    }
    // Collects the tags to prove them distinct: insert reports false in its second member when the
    // tag is already there.
    std::set<std::string> tags;
    // Two socket paths that differ only in their last digit, a name that climbs out of its folder
    // and one with a space. None can be used in a file name as it is, and simply dropping the
    // folder would give the first and third the same tag.
    for (const char* name :
         {"/run/user/1000/wayland-1", "/run/user/1000/wayland-2", "../wayland-1", "way land"})
    {
        ScopedEnv display("WAYLAND_DISPLAY", name);
        const wxString tag = platform::WaylandDisplayTag();
        EXPECT_TRUE(platform::IsPlainName(tag)) << name << ": " << tag;
        EXPECT_TRUE(tags.insert(std::string(tag.utf8_str())).second) << name;
    }
}

TEST(SwayBackend, OutputsWithAPictureOfTheirOwnComeAfterTheWildcard)
{
    using platform::OutputPicture;
    // Only the first entry is usable. The second name would end the command at its semicolon and
    // start another, "*" would cover every output again, and the last file has a space that would
    // split it in two.
    const std::vector<OutputPicture> outputs = {
        {"HDMI-A-1", "/run/user/1000/Lumora-output-2560x1440.bmp", wxSize(2560, 1440)},
        // Names and files that sway's parser would cut up are left to the wildcard.
        {"DP-2;exec xterm", "/run/user/1000/Lumora-output-1280x1024.bmp", wxSize(1280, 1024)},
        {"*", "/run/user/1000/Lumora-output-1280x1024.bmp", wxSize(1280, 1024)},
        {"DP-3", "/run/user/1000/a b.bmp", wxSize(1280, 1024)},
    };
    // Sway carries out the commands in order, so the wildcard has to come first or it would
    // replace the picture of HDMI-A-1. The ";" between the commands is an argument of its own.
    // Unlike the recorded calls, this vector begins with the program's name.
    EXPECT_EQ(*platform::BuildSwayArguments("/home/u/LMRWallpaper.bmp", Arrangement::Centre,
                                            RgbColour(255, 128, 0), outputs),
              (std::vector<wxString>{"swaymsg", "--", "output", "*", "bg", "/home/u/LMRWallpaper.bmp",
                                     "center", "#ff8000", ";", "output", "HDMI-A-1", "bg",
                                     "/run/user/1000/Lumora-output-2560x1440.bmp", "center", "#ff8000"}));
}

// Sway parses its command text itself, so even an exact argument vector does not protect a path
// with quotes or semicolons. The command is given a plainly named link in the runtime folder, and
// only the link's target holds the real path.
TEST(SwayBackend, AnyOtherPathReachesSwayThroughAPlainLink)
{
    TempHome home;
    FakeHelpers helpers(home);
    helpers.Add("swaymsg");
    // The test's runtime folder has a plain name like /tmp/lumora-platform.AbC123/run.
    const std::string path = home.Root() + "/" + kHostileName + ".bmp";
    WriteFile(path, "bitmap");
    ASSERT_TRUE(platform::SetSwayWallpaper(wxString::FromUTF8(path), Arrangement::Centre, RgbColour()));

    const std::string link = home.RuntimeDir() + "/Lumora-wallpaper.bmp";
    const std::vector<Args> calls = helpers.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (Args{"--", "output", "*", "bg", link, "center", "#000000"}));
    // Reads through the link, so this also shows that the link is not dangling.
    EXPECT_EQ(ReadFile(link), "bitmap");
    char target[4096];
    const ssize_t length = readlink(link.c_str(), target, sizeof(target));
    ASSERT_GT(length, 0);
    // readlink does not end its result with a NUL, so the string is built from the returned
    // length.
    EXPECT_EQ(std::string(target, static_cast<size_t>(length)), path);
}

TEST(PlasmaBackend, JavaScriptStringLiteralsEscapeEverythingButPlainAscii)
{
    const struct
    {
        const char* text;
        const char* literal;
    } cases[] = {
        {"plain /path.bmp", "\"plain /path.bmp\""},
        {"a\"b\\c'd", "\"a\\\"b\\\\c'd\""},
        {"line\nbreak\r\t", "\"line\\u000Abreak\\u000D\\u0009\""},
        {"ü✓", "\"\\u00FC\\u2713\""},
        {"\xF0\x9F\x98\x80", "\"\\uD83D\\uDE00\""},
        {"\xE2\x80\xA8", "\"\\u2028\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::JavaScriptStringLiteral(wxString::FromUTF8(c.text)).utf8_string(), c.literal)
            << c.text;
}

TEST(PlasmaBackend, TheScriptHandsEveryDesktopTheExactPicture)
{
    // Runs the generated script against stand-in desktops when a JavaScript engine is at hand.
    if (system("node --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "node is not installed";
    TempHome home;
    // The added parts test both layers of escaping: the emoji needs a surrogate pair in the
    // script, while "?", "#" and "%41" would change the meaning of a URI. Left unescaped, "%41"
    // would decode to "A".
    const std::string path = "/tmp/" + kHostileName + " \xF0\x9F\x98\x80 ?x#y%41/LMRWallpaper.bmp";
    const wxString script =
        platform::BuildPlasmaScript(wxString::FromUTF8(path), Arrangement::Tile, RgbColour(255, 128, 0));
    WriteFile(home.Root() + "/run.js",
              "const written = [];\n"
              "function desktops() { return [1, 2].map(n => ({ writeConfig(k, v) {\n"
              "  written.push([n, this.wallpaperPlugin, this.currentConfigGroup.join('/'), k, v]); } })); }\n"
              "eval(require('fs').readFileSync(process.argv[2], 'utf8'));\n"
              "process.stdout.write(JSON.stringify(written));\n");
    WriteFile(home.Root() + "/script.js", std::string(script.utf8_str()));
    // Only the test's own plainly named files appear on this command line. The hostile path
    // travels inside script.js, so any PWNED file would come from the script and not from this
    // shell.
    const std::string command =
        "node '" + home.Root() + "/run.js' '" + home.Root() + "/script.js' > '" + home.Root() + "/out.json'";
    ASSERT_EQ(system(command.c_str()), 0);

    // GLib builds the expected URI, so the test does not repeat the escaping rules by hand.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    const std::string expectedUri = uri;
    g_free(uri);
    std::string expected = "[";
    // Each desktop gets three writes in a fixed order: Image, FillMode, Color. The 3 for a tiled
    // picture stands without quotes, as the script must write a number and not a string. Only the
    // first desktop's group is followed by a comma.
    for (int n : {1, 2})
    {
        const std::string prefix =
            "[" + std::to_string(n) + ",\"org.kde.image\",\"Wallpaper/org.kde.image/General\",";
        expected += prefix + "\"Image\",\"" + expectedUri + "\"]," + prefix + "\"FillMode\",3]," + prefix +
                    "\"Color\",\"#ff8000\"]" + (n == 1 ? "," : "");
    }
    expected += "]";
    EXPECT_EQ(ReadFile(home.Root() + "/out.json"), expected);
    EXPECT_FALSE(Exists("PWNED"));
}

namespace
{

// A private session bus with a stand-in for the Plasma shell that records each script.
class FakePlasmaShell
{
public:
    /// reply: what the shell answers to every script (Plasma answers with what the script printed).
    explicit FakePlasmaShell(const TempHome& home, const std::string& reply = "") : m_reply(reply)
    {
        // The daemon chooses its own address and reports it through this pipe. If any step fails,
        // the constructor returns early and IsReady stays false, which the tests assert on first.
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_daemon = fork();
        if (m_daemon == 0)
        {
            close(fds[0]);
            const std::string fd = "--print-address=" + std::to_string(fds[1]);
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", fd.c_str(),
                   static_cast<char*>(nullptr));
            // Reached only when the program cannot be started. _exit leaves out the exit handlers
            // and buffered output that the child inherited from the test process.
            _exit(127);
        }
        // The parent has to close its copy of the writing end. Otherwise, if the daemon failed to
        // start, the read below would never see the end of the pipe and would hang.
        close(fds[1]);
        std::string address;
        char c;
        // Stops at the newline instead of waiting for the end of the pipe, as the daemon goes on
        // running after it has printed its address.
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            address += c;
        close(fds[0]);
        if (address.empty())
            return;
        // Set before the thread starts, so the environment does not change while the thread is
        // coming up. The thread is given the address directly.
        m_address = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address);
        (void)home;
        m_thread = std::thread([this, address] { Serve(address); });
        // Serve sets one of the two flags on either path, so this ends once the name is taken or
        // the attempt has failed. The test can then call the shell at once.
        while (!m_ready && !m_failed)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // The order matters: the loop is told to quit, then the thread is joined so that Serve can
    // close its connection while the bus still runs, and only then is the daemon stopped. waitpid
    // collects it, so no zombie process stays behind.
    ~FakePlasmaShell()
    {
        if (m_loop)
            g_main_loop_quit(m_loop);
        if (m_thread.joinable())
            m_thread.join();
        if (m_daemon > 0)
        {
            kill(m_daemon, SIGTERM);
            waitpid(m_daemon, nullptr, 0);
        }
    }

    bool IsReady() const { return m_ready; }
    // Returns a copy made under the lock, because the serving thread may append at any time.
    std::vector<std::string> Scripts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_scripts;
    }

private:
    // Runs on the thread of its own. It connects, registers the object, takes the name and then
    // answers calls until the destructor ends the loop. Everything it creates is released here as
    // well, on the success path and on the failure path.
    void Serve(const std::string& address)
    {
        GMainContext* context = g_main_context_new();
        // GDBus delivers method calls in the context that is the thread's default when the object
        // is registered. Without this push they would go to the global context, which no loop is
        // running here.
        g_main_context_push_thread_default(context);
        GError* error = nullptr;
        // The message bus flag makes the connection introduce itself to the daemon and receive a
        // unique name, which it needs before it can ask for a well-known one.
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.kde.PlasmaShell'><method name='evaluateScript'>"
            "<arg type='s' name='script' direction='in'/><arg type='s' direction='out'/>"
            "</method></interface></node>",
            nullptr);
        // The handlers are plain C function pointers, so the lambda captures nothing and gets the
        // object through the user data given at registration.
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               GDBusMethodInvocation* invocation, gpointer self)
            {
                const gchar* script = nullptr;
                // "&s" borrows the string from the parameters, so it is not freed here. The list
                // keeps a copy, which outlives the call.
                g_variant_get(parameters, "(&s)", &script);
                auto* shell = static_cast<FakePlasmaShell*>(self);
                {
                    std::lock_guard<std::mutex> lock(shell->m_mutex);
                    shell->m_scripts.push_back(script);
                }
                // Answered only after the script is stored, so a caller whose call has returned is
                // sure to find it in Scripts. The lock is already released by then.
                g_dbus_method_invocation_return_value(invocation,
                                                      g_variant_new("(s)", shell->m_reply.c_str()));
            },
            nullptr,
            nullptr,
            {}};
        // The object is registered before the name is requested. The other way round, a caller
        // could see the name and call an object that does not exist yet.
        const bool registered =
            bus && g_dbus_connection_register_object(bus, "/PlasmaShell", node->interfaces[0], &vtable, this,
                                                     nullptr, nullptr) > 0;
        GVariant* owned =
            registered ? g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                     "org.freedesktop.DBus", "RequestName",
                                                     g_variant_new("(su)", "org.kde.plasmashell", 4u),
                                                     nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr)
                       : nullptr;
        if (!owned)
        {
            m_failed = true;
        }
        else
        {
            g_variant_unref(owned);
            m_loop = g_main_loop_new(context, FALSE);
            // Set only after m_loop holds the new loop, so whoever sees the flag also sees the
            // pointer that the destructor uses.
            m_ready = true;
            g_main_loop_run(m_loop);
            g_main_loop_unref(m_loop);
        }
        g_clear_error(&error);
        g_dbus_node_info_unref(node);
        if (bus)
        {
            // Closing gives up the name and takes the connection off the bus. bus is null when the
            // connection failed, hence the check.
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::string m_reply;
    // Stays at -1 when no process was started. The destructor signals only a positive id, since
    // kill gives zero and negative ids a meaning of their own.
    pid_t m_daemon = -1;
    std::unique_ptr<ScopedEnv> m_address;
    std::thread m_thread;
    // The serving thread writes these two flags and the constructor polls them, so they are
    // atomic.
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_failed{false};
    // Null unless the shell got as far as serving, which is how the destructor knows whether there
    // is a loop to end.
    GMainLoop* m_loop = nullptr;
    // Guards m_scripts, which the serving thread fills and the test's thread reads.
    std::mutex m_mutex;
    std::vector<std::string> m_scripts;
};

} // namespace

// Covers the transport only: exactly one script arrives, with the text that BuildPlasmaScript
// gives for the same values. Stretch appears in it as fill mode 0.
TEST(PlasmaBackend, SendsTheScriptToPlasmaShellOverTheSessionBus)
{
    TempHome home;
    FakePlasmaShell shell(home);
    ASSERT_TRUE(shell.IsReady());
    const wxString path = wxString::FromUTF8("/tmp/" + kHostileName + ".bmp");
    ASSERT_TRUE(platform::SetPlasmaWallpaper(path, Arrangement::Stretch, RgbColour(1, 2, 3)));
    const std::vector<std::string> scripts = shell.Scripts();
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(
        scripts[0],
        std::string(platform::BuildPlasmaScript(path, Arrangement::Stretch, RgbColour(1, 2, 3)).utf8_str()));
    EXPECT_NE(scripts[0].find("FillMode\", 0)"), std::string::npos) << scripts[0];
}

// The D-Bus call itself succeeds here. The failure shows only in the text the shell answers with,
// which must end up in the message without its trailing newline.
TEST(PlasmaBackend, AnErrorFromTheShellIsAFailure)
{
    TempHome home;
    FakePlasmaShell shell(home, "Error: Widgets are locked\n");
    ASSERT_TRUE(shell.IsReady());
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "kde");
    const Result result = platform::SetDesktopWallpaper(kCentred);
    EXPECT_EQ(result.GetMessage(),
              "KDE Plasma did not take the wallpaper: its shell reported: Error: Widgets are locked");
}

// The bus runs but nobody owns the shell's name. Only that name is looked for in the message, so
// the test does not depend on the rest of the wording.
TEST(PlasmaBackend, NoShellOnTheBusIsAFailure)
{
    TempHome home;
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.IsRunning());
    const Result result = platform::SetPlasmaWallpaper("/w.bmp", Arrangement::Centre, RgbColour());
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.GetMessage().Contains("org.kde.plasmashell")) << result.GetMessage();
}

namespace
{

// Takes a name on the session bus from a connection of its own, as a service starting up does; the
// connection goes with the object.
class ServiceOnTheBus
{
public:
    // Needs no main loop: the call is synchronous, and the tests only look at whether the name has
    // an owner. If the connection fails, m_bus stays null and no name appears.
    ServiceOnTheBus(const std::string& address, const char* name)
    {
        m_bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GVariant* reply = m_bus ? g_dbus_connection_call_sync(
                                      m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                      "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", name, 4u),
                                      nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr)
                                : nullptr;
        if (reply)
            g_variant_unref(reply);
    }
    ~ServiceOnTheBus()
    {
        if (m_bus)
        {
            // Closing the connection makes the bus drop the name at once, even if something else
            // still held a reference to the connection.
            g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
            g_object_unref(m_bus);
        }
    }
    // Not copyable, because the object owns one reference and the destructor of a copy would
    // release it a second time.
    ServiceOnTheBus(const ServiceOnTheBus&) = delete;
    ServiceOnTheBus& operator=(const ServiceOnTheBus&) = delete;

private:
    GDBusConnection* m_bus = nullptr;
};

// A clock that the test moves: each pause moves it on by the step, and at a time set beforehand
// something happens (a service comes), without any real time going by.
class TestClock : public platform::WaitClock
{
public:
    TimePoint Now() override { return m_now; }
    // Time moves only here, so a wait loop has to call Pause to get on. The event runs within the
    // pause that reaches its time, before the loop looks again.
    void Pause(std::chrono::milliseconds step) override
    {
        m_now += step;
        if (m_event && m_now >= m_eventTime)
            std::exchange(m_event, {})();
    }
    // The time counts from the clock's present moment. There is room for one event, and a second
    // call replaces the first.
    void At(std::chrono::milliseconds after, std::function<void()> event)
    {
        m_eventTime = m_now + after;
        m_event = std::move(event);
    }
    std::chrono::milliseconds Passed() const
    {
        // m_now begins as a default TimePoint, so its distance from one is the time gone by since
        // the clock was made.
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_now - TimePoint());
    }

private:
    TimePoint m_now;
    TimePoint m_eventTime;
    std::function<void()> m_event;
};

} // namespace

// The name appears after 25 of the 30 seconds allowed, so the wait has to keep looking well into
// its time. The event captures the bus and the service by reference; both outlive the wait.
TEST(DesktopServiceWait, ANameThatComesLateIsWaitedFor)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.IsRunning());
    TestClock clock;
    std::unique_ptr<ServiceOnTheBus> service;
    clock.At(std::chrono::seconds(25),
             [&] { service = std::make_unique<ServiceOnTheBus>(bus.Address(), "org.lumora.Test.Late"); });
    EXPECT_TRUE(platform::WaitForBusName("org.lumora.Test.Late", std::chrono::seconds(30), clock));
    ASSERT_TRUE(service);
    // Shows that the wait did not succeed before the service came.
    EXPECT_GE(clock.Passed(), std::chrono::seconds(25));
}

TEST(DesktopServiceWait, ANameThatNeverComesFailsWhenTheTimeIsUp)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.IsRunning());
    // The message gives the limit as a person would write it: 1500 ms keeps its fraction, 30000 ms
    // has none, and 1000 ms takes the singular.
    for (const auto& c : {std::make_pair(1500, "1.5 seconds"), std::make_pair(30000, "30 seconds"),
                          std::make_pair(1000, "1 second")})
    {
        TestClock clock;
        const Result result =
            platform::WaitForBusName("org.lumora.Test.Never", std::chrono::milliseconds(c.first), clock);
        // The wait may end late by part of a step but must not give up early.
        EXPECT_GE(clock.Passed(), std::chrono::milliseconds(c.first));
        EXPECT_EQ(result.GetMessage(),
                  wxString("\"org.lumora.Test.Never\" did not appear on the session bus within ") + c.second);
    }
}

TEST(DesktopServiceWait, NoWaitForABackendThatIsNotTheSessionsOwn)
{
    // Plasma forced in a session that is not Plasma: its shell will never come, so no waiting.
    TempHome home;
    // A running bus makes sure the result does not simply come from having no bus to ask.
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.IsRunning());
    ScopedEnv session("XDG_CURRENT_DESKTOP", "XFCE");
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "kde");
    // PrepareDesktop takes no clock from the test, so real time is measured here. It must also
    // report success although the shell is absent.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(platform::PrepareDesktop());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The vector is the program, the profile, the picture and the mode, in that order, so index 3
// below is the mode and index 0 the program. The two programs differ in name but share the form of
// their options.
TEST(PcmanfmBackend, EveryValueTravelsInsideItsOwnOption)
{
    // "--name=value": a picture path that starts with "-" stays a path, never an option.
    const std::vector<wxString> args = platform::BuildPcmanfmArguments(
        platform::LxqtProgram(), "lxqt", "-rf /pics/a b.bmp", Arrangement::Stretch);
    EXPECT_EQ(args, (std::vector<wxString>{"pcmanfm-qt", "--profile=lxqt",
                                           "--set-wallpaper=-rf /pics/a b.bmp", "--wallpaper-mode=stretch"}));
    EXPECT_EQ(
        platform::BuildPcmanfmArguments(platform::LxdeProgram(), "LXDE", "/a.bmp", Arrangement::Tile)[3],
        "--wallpaper-mode=tile");
    EXPECT_EQ(
        platform::BuildPcmanfmArguments(platform::LxdeProgram(), "LXDE", "/a.bmp", Arrangement::Centre)[0],
        "pcmanfm");
}

// The desktop's settings file is replaced as every stored file is: a link planted at the name the old
// writer used for its temporary file (settings.conf.lumora-<pid>) is never followed, a missing folder
// is made, a link the person keeps at the settings is written through, a named pipe there is refused
// without waiting, and the lines the program wrote stay byte for byte.
TEST(PcmanfmBackend, TheSettingsFileIsWrittenSafely)
{
    // Pairs in a list, not a map, because keys the file lacks are added in this order.
    const std::vector<std::pair<wxString, wxString>> values = {{"WallpaperMode", "center"},
                                                               {"BgColor", "#ff8000"}};
    {
        TempHome home;
        const std::string path = home.Path("pcmanfm-qt/lxqt/settings.conf");
        // Neither the file nor its folders exist yet; both must be made, with the section heading
        // written first.
        ASSERT_TRUE(platform::SetPcmanfmSettings(path, "[Desktop]", values));
        EXPECT_EQ(ReadFile(path), "[Desktop]\nWallpaperMode=center\nBgColor=#ff8000\n");

        const std::string planted = path + ".lumora-" + std::to_string(getpid());
        WriteFile(home.Path("victim"), "keep me");
        ASSERT_EQ(symlink(home.Path("victim").c_str(), planted.c_str()), 0);
        // The byte E9 on its own is not valid UTF-8, so it survives only if the file is handled as
        // bytes and not decoded and encoded again.
        WriteFile(path, "[Desktop]\nWallpaper=/a b.bmp\nName=Jos\xE9\nWallpaperMode=tile\n\n[Other]\nX=1\n");
        ASSERT_TRUE(platform::SetPcmanfmSettings(path, "[Desktop]", values));
        EXPECT_EQ(ReadFile(home.Path("victim")), "keep me");
        struct stat st;
        // lstat looks at the link itself, so this shows that the planted link was neither replaced
        // nor removed.
        EXPECT_TRUE(lstat(planted.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
        EXPECT_TRUE(lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode));
        // WallpaperMode is changed where it stands, and BgColor, which was missing, goes after the
        // last line of its section and before the blank line. The same key in another section
        // would be a different setting, so [Other] stays as it was.
        EXPECT_EQ(ReadFile(path), "[Desktop]\nWallpaper=/a b.bmp\nName=Jos\xE9\nWallpaperMode=center\n"
                                  "BgColor=#ff8000\n\n[Other]\nX=1\n");
    }
    {
        TempHome home;
        home.File("dotfiles/settings.conf", "[Desktop]\nWallpaperMode=tile\n");
        home.Folder("pcmanfm-qt/lxqt");
        const std::string path = home.Path("pcmanfm-qt/lxqt/settings.conf");
        ASSERT_EQ(symlink(home.Path("dotfiles/settings.conf").c_str(), path.c_str()), 0);
        ASSERT_TRUE(platform::SetPcmanfmSettings(path, "[Desktop]", values));
        struct stat st;
        // The link must still be a link afterwards, with the new content in the file it leads to.
        // A plain rename over the path would have put a regular file in its place.
        EXPECT_TRUE(lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
        EXPECT_EQ(ReadFile(home.Path("dotfiles/settings.conf")),
                  "[Desktop]\nWallpaperMode=center\nBgColor=#ff8000\n");
    }
    {
        TempHome home;
        home.Folder("pcmanfm-qt/lxqt");
        const std::string path = home.Path("pcmanfm-qt/lxqt/settings.conf");
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        // Opening a pipe that has no writer can block for good. The attempt therefore runs in a
        // child with an alarm, whose signal ends the child after 60 seconds, and a hang becomes a
        // failed test.
        EXPECT_TRUE(RunInChild(
            [&path, &values]
            {
                alarm(60);
                const Result refused = platform::SetPcmanfmSettings(path, "[Desktop]", values);
                // Refusing is not enough: the message has to name the file and say what is wrong
                // with it.
                return !refused && refused.GetMessage().Contains("settings.conf") &&
                       refused.GetMessage().Contains("named pipe");
            }));
    }
}

// An empty session name gives the program's default. A name that differs from the default only in
// case gives the default's spelling, as LXQt gives lxqt, while any other plain name is kept
// exactly, so Lubuntu and lubuntu stay different.
TEST(PcmanfmBackend, TheProfileComesFromTheSessionWhereItHasOne)
{
    const struct
    {
        const char* backend;
        const char* session;
        const char* profile;
    } cases[] = {
        {"lxqt", "", "lxqt"},
        {"lxqt", "lxqt", "lxqt"},
        {"lxqt", "LXQt", "lxqt"},
        {"lxqt", "Lubuntu", "Lubuntu"},
        {"lxde", "LXDE", "LXDE"},
        {"lxde", "lubuntu", "lubuntu"},
        // A session name that would lead out of the settings folder is not a profile.
        {"lxqt", "../../x", "lxqt"},
        {"lxde", "a/b", "LXDE"},
        {"lxde", "..", "LXDE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::PcmanfmProfile(std::string(c.backend) == "lxde" ? platform::LxdeProgram()
                                                                            : platform::LxqtProgram(),
                                           c.session),
                  c.profile)
            << c.backend << "/" << c.session;
}
