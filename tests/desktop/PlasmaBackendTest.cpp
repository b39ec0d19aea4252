// KDE Plasma: the script, and a fake Plasma shell on a private session bus that records it.
#include <atomic>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <wx/log.h>

#include "desktop/Desktop.h"
#include "linux/DesktopBackends.h"
#include "tests/desktop/FakeHelpers.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using namespace desktop_test;
using platform::Arrangement;

TEST(PlasmaBackend, JavaScriptStringLiteralsEscapeEverythingButPlainAscii)
{
    // A character above U+FFFF needs two escapes, as JavaScript counts in UTF-16 units. U+1F600
    // less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give
    // DE00. U+2028 is a line separator, which older engines take as the end of a line inside a
    // literal.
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
    // The space, "?", "#" and "%" have to be percent-encoded in a file URI; left bare, "?" and "#"
    // would cut the path short.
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
    // The picture's path is not on this command line; it reaches node only inside script.js.
    const std::string command =
        "node '" + home.Root() + "/run.js' '" + home.Root() + "/script.js' > '" + home.Root() + "/out.json'";
    ASSERT_EQ(system(command.c_str()), 0);

    // GLib's own conversion serves as the yardstick for the URI in the script.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    const std::string expectedUri = uri;
    g_free(uri);
    std::string expected = "[";
    // Each of the two desktops gets three writes in this order: the image, fill mode 3 for Tile,
    // and the colour, where 255, 128, 0 becomes #ff8000. JSON.stringify puts no spaces between
    // items, so the text has none either.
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
        // The daemon writes its address into this pipe, which also tells the parent that it has
        // started.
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
            // Reached only when dbus-daemon could not be started. _exit leaves the test program's
            // exit handlers and buffers alone in the forked child.
            _exit(127);
        }
        // The parent must give up its own writing end, or the read below would never see the end
        // of the pipe if the child died without printing an address.
        close(fds[1]);
        std::string address;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            address += c;
        close(fds[0]);
        // With no address there is no thread either, and IsReady() stays false for the test to
        // assert on.
        if (address.empty())
            return;
        // Set before the thread starts, so that the environment does not change while Serve is
        // connecting. It lasts as long as this object, which is how the code under test finds this
        // bus.
        m_address = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address);
        (void)home;
        m_thread = std::thread([this, address] { Serve(address); });
        // Serve sets one of the two flags on either of its paths, which ends this wait. After it a
        // test can call the shell without racing its start.
        while (!m_ready && !m_failed)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // The thread is stopped and joined before the daemon, so Serve closes its connection while the
    // bus still runs.
    ~FakePlasmaShell()
    {
        if (m_loop)
            g_main_loop_quit(m_loop);
        if (m_thread.joinable())
            m_thread.join();
        // The check matters: after a failed pipe or fork m_daemon is -1, and kill with -1 would
        // signal every process the user may signal.
        if (m_daemon > 0)
        {
            kill(m_daemon, SIGTERM);
            // Collects the ended child so that it does not stay behind as a zombie.
            waitpid(m_daemon, nullptr, 0);
        }
    }

    bool IsReady() const { return m_ready; }
    // Returns a copy made under the lock, because the handler adds scripts from the serving
    // thread.
    std::vector<std::string> Scripts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_scripts;
    }

private:
    void Serve(const std::string& address)
    {
        GMainContext* context = g_main_context_new();
        // GDBus delivers method calls in the context that is the thread's default when the object
        // is registered. Without this push they would go to the global context, which this
        // thread's loop does not run.
        g_main_context_push_thread_default(context);
        GError* error = nullptr;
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
        // The handler captures nothing, so it can serve as a C callback; the object comes back
        // through the last argument.
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               GDBusMethodInvocation* invocation, gpointer self)
            {
                const gchar* script = nullptr;
                // "&s" borrows the string from the parameters, so it is not freed; push_back makes
                // the copy that is kept.
                g_variant_get(parameters, "(&s)", &script);
                auto* shell = static_cast<FakePlasmaShell*>(self);
                {
                    // The script is stored before the reply goes out, so a caller that has its
                    // answer will find the script in Scripts(). The lock is released before
                    // replying.
                    std::lock_guard<std::mutex> lock(shell->m_mutex);
                    shell->m_scripts.push_back(script);
                }
                g_dbus_method_invocation_return_value(invocation,
                                                      g_variant_new("(s)", shell->m_reply.c_str()));
            },
            nullptr,
            nullptr,
            {}};
        // The object is registered before the name is requested, so whoever sees the name can
        // already call the method. A registration id of 0 means failure.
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
            // m_loop is stored before m_ready is set: the constructor waits on that atomic flag,
            // so the destructor, on the other thread, sees the pointer.
            m_loop = g_main_loop_new(context, FALSE);
            m_ready = true;
            g_main_loop_run(m_loop);
            g_main_loop_unref(m_loop);
        }
        g_clear_error(&error);
        g_dbus_node_info_unref(node);
        if (bus)
        {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::string m_reply;
    // Stays -1 if the pipe could not be made, which the destructor takes as no child to stop.
    pid_t m_daemon = -1;
    std::unique_ptr<ScopedEnv> m_address;
    std::thread m_thread;
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_failed{false};
    GMainLoop* m_loop = nullptr;
    std::mutex m_mutex;
    std::vector<std::string> m_scripts;
};

} // namespace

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
    // The comparison above uses the same builder on both sides and would miss a wrong mode; this
    // one pins Stretch to 0.
    EXPECT_NE(scripts[0].find("FillMode\", 0)"), std::string::npos) << scripts[0];
}

// The D-Bus call itself succeeds here. The failure shows only in the text the shell sends back,
// whose closing newline is gone from the message.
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

// The bus runs but nobody owns the shell's name, and the message has to say which name was
// missing.
TEST(PlasmaBackend, NoShellOnTheBusIsAFailure)
{
    TempHome home;
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.IsRunning());
    const Result result = platform::SetPlasmaWallpaper("/w.bmp", Arrangement::Centre, RgbColour());
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.GetMessage().Contains("org.kde.plasmashell")) << result.GetMessage();
}
