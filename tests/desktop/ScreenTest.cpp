/*
 * Asks for the monitors and the screen size against Xvfb servers and a small Wayland compositor
 * run inside the test, and checks which source answers. WAYLAND_DISPLAY and DISPLAY alone steer
 * the choice, so a test sets them before it asks. Where Wayland answers it wins over X11; under
 * X11 the tests go from RandR to Xinerama to the bare root window. Sizes are expected in device
 * pixels, with the primary monitor first and its size as the screen size.
 */
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wayland-server.h>

#include "desktop/Screen.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

// Tests choose their display server through the environment alone, as the programs do.
struct NoWayland
{
    // An empty value leaves X11 to answer. The former value comes back when the object goes out of
    // scope.
    ScopedEnv m_wayland{"WAYLAND_DISPLAY", ""};
};

struct FakeOutput
{
    std::string m_name;
    // Position in the compositor's logical space: right of a 3840 pixel wide output at scale 2
    // begins at 1920.
    int m_x, m_y;
    int m_width, m_height; // current mode, device pixels
    int m_scale;
    int m_transform;
};

void ReleaseOutput(wl_client*, wl_resource* resource)
{
    // libwayland leaves it to the handler of a release request to destroy the resource.
    wl_resource_destroy(resource);
}

// The word struct is needed, since libwayland has a variable of the same name that would hide the
// type.
const struct wl_output_interface kOutputImplementation = {ReleaseOutput};

// Runs on the compositor's thread whenever a client binds an output, and sends the whole state at
// once. The mode carries the size before turning; the transform goes with the geometry.
void BindOutput(wl_client* client, void* data, uint32_t version, uint32_t id)
{
    const auto* output = static_cast<const FakeOutput*>(data);
    wl_resource* resource = wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, &kOutputImplementation, nullptr, nullptr);
    const std::string model = "Model " + output->m_name;
    wl_output_send_geometry(resource, output->m_x, output->m_y, 600, 340, WL_OUTPUT_SUBPIXEL_UNKNOWN, "Maker",
                            model.c_str(), output->m_transform);
    // A mode the output could take but does not have now comes first: only the current one counts.
    wl_output_send_mode(resource, 0, 640, 480, 60000);
    wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT | WL_OUTPUT_MODE_PREFERRED, output->m_width,
                        output->m_height, 60000);
    // A client must not be sent events newer than the version it bound, hence the checks. Scale
    // and done came with version 2, name with version 4.
    if (version >= WL_OUTPUT_SCALE_SINCE_VERSION)
        wl_output_send_scale(resource, output->m_scale);
    if (version >= WL_OUTPUT_NAME_SINCE_VERSION)
        wl_output_send_name(resource, output->m_name.c_str());
    // Goes last, as it tells the client that the output's description is complete.
    if (version >= WL_OUTPUT_DONE_SINCE_VERSION)
        wl_output_send_done(resource);
}

// A compositor that has nothing but outputs, on its own socket, served from a thread.
class FakeCompositor
{
public:
    explicit FakeCompositor(std::vector<FakeOutput> outputs) : m_outputs(std::move(outputs))
    {
        m_display = wl_display_create();
        const char* socket = wl_display_add_socket_auto(m_display);
        // No free socket leaves m_socket empty, which Socket() passes on to the test.
        if (socket)
            m_socket = socket;
        // The loop must go by reference: BindOutput later reads the element through this pointer,
        // so m_outputs must not change or move after this.
        for (FakeOutput& output : m_outputs)
            wl_global_create(m_display, &wl_output_interface, 4, &output, BindOutput);
        // Started last, so the display is fully set up before another thread uses it.
        m_thread = std::thread([this] { wl_display_run(m_display); });
    }

    // The display is destroyed only after its thread has left the event loop.
    ~FakeCompositor()
    {
        wl_display_terminate(m_display);
        m_thread.join();
        wl_display_destroy(m_display);
    }

    const std::string& Socket() const { return m_socket; }

private:
    std::vector<FakeOutput> m_outputs;
    wl_display* m_display = nullptr;
    std::string m_socket;
    std::thread m_thread;
};

void AddRandrMonitor(Display* display, const char* name, int x, int y, int width, int height, bool primary)
{
    // Asks for a monitor with no outputs attached, so the area is just the rectangle filled in
    // below.
    XRRMonitorInfo* monitor = XRRAllocateMonitor(display, 0);
    monitor->name = XInternAtom(display, name, False);
    monitor->primary = primary;
    monitor->x = x;
    monitor->y = y;
    monitor->width = width;
    monitor->height = height;
    // The physical size is in millimetres: 1280 pixels become 320.
    monitor->mwidth = width / 4;
    monitor->mheight = height / 4;
    XRRSetMonitor(display, DefaultRootWindow(display), monitor);
    XFree(monitor);
}

// Puts the list into one line for comparing, with a star after a primary monitor's name, as in
// "RIGHT-1* 1280,0 1280x1024; ".
std::string Describe(const std::vector<platform::Monitor>& monitors)
{
    std::string text;
    for (const platform::Monitor& m : monitors)
        text += std::string(m.m_name.utf8_str()) + (m.m_primary ? "*" : "") + " " +
                std::to_string(m.m_area.x) + "," + std::to_string(m.m_area.y) + " " +
                std::to_string(m.m_area.width) + "x" + std::to_string(m.m_area.height) + "; ";
    return text;
}

} // namespace

TEST(Screen, SizeOfAnXvfbScreen)
{
    NoWayland x11Only;
    XvfbServer server("1280x1024x24");
    ASSERT_TRUE(server.IsRunning());
    EXPECT_EQ(*platform::GetScreenSize(), wxSize(1280, 1024));
}

TEST(Screen, ToolkitScaleDoesNotChangeTheDevicePixels)
{
    NoWayland x11Only;
    XvfbServer server("1600x1200x24");
    // GDK would count this screen as 800x600 at scale 2.
    ScopedEnv scale("GDK_SCALE", "2");
    ASSERT_TRUE(server.IsRunning());
    EXPECT_EQ(*platform::GetScreenSize(), wxSize(1600, 1200));
}

TEST(Screen, RandrMonitorsWithThePrimaryFirst)
{
    NoWayland x11Only;
    XvfbServer server("2560x1024x24");
    ASSERT_TRUE(server.IsRunning());
    Display* display = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(display, nullptr);
    // Two monitors laid over Xvfb's one output, the right-hand one primary.
    AddRandrMonitor(display, "LEFT-1", 0, 0, 1280, 1024, false);
    AddRandrMonitor(display, "RIGHT-1", 1280, 0, 1280, 1024, true);
    // Waits until the server has handled both requests; they might otherwise still sit in this
    // connection's buffer when GetMonitors asks.
    XSync(display, False);

    const platform::MonitorList list = platform::GetMonitors();
    const std::vector<platform::Monitor>& monitors = platform::MonitorsOf(list);
    const wxString& error = list.GetMessage();
    XCloseDisplay(display);
    // Only a lower bound, and only the first 40 characters are compared below, so further monitors
    // in the list do no harm. RIGHT-1 leads although it was added second.
    ASSERT_GE(monitors.size(), 2u) << error;
    EXPECT_EQ(Describe(monitors).substr(0, 40), "RIGHT-1* 1280,0 1280x1024; LEFT-1 0,0 12")
        << Describe(monitors);
    // The primary monitor's size, not the 2560x1024 of the whole root window.
    EXPECT_EQ(*platform::GetScreenSize(), wxSize(1280, 1024));
}

TEST(Screen, XineramaScreensWhereRandrIsMissing)
{
    NoWayland x11Only;
    // Xinerama joins the two screens into one desktop; with RANDR switched off, it alone can tell
    // them apart.
    XvfbServer server("800x600x24", {"-screen", "1", "1024x768x24", "+xinerama", "-extension", "RANDR"});
    ASSERT_TRUE(server.IsRunning());
    const platform::MonitorList list = platform::GetMonitors();
    const std::vector<platform::Monitor>& monitors = platform::MonitorsOf(list);
    const wxString& error = list.GetMessage();
    ASSERT_EQ(monitors.size(), 2u) << error << Describe(monitors);
    EXPECT_TRUE(monitors[0].m_primary);
    EXPECT_EQ(monitors[0].m_area.GetSize(), wxSize(800, 600));
    EXPECT_EQ(monitors[1].m_area.GetSize(), wxSize(1024, 768));
    EXPECT_FALSE(monitors[1].m_primary);
}

TEST(Screen, RootWindowWithoutEitherExtension)
{
    NoWayland x11Only;
    // RANDR is off and Xinerama is not asked for, which leaves the size of the root window.
    XvfbServer server("1024x768x24", {"-extension", "RANDR"});
    ASSERT_TRUE(server.IsRunning());
    EXPECT_EQ(*platform::GetScreenSize(), wxSize(1024, 768));
}

TEST(Screen, NoDisplayIsAnErrorNotAGuess)
{
    NoWayland x11Only;
    ScopedEnv noX("DISPLAY", "");
    const platform::MonitorList none = platform::GetMonitors();
    EXPECT_FALSE(none);
    EXPECT_TRUE(platform::MonitorsOf(none).empty());
    EXPECT_FALSE(none.GetMessage().empty());

    // Here DISPLAY is set but no server answers, so the message has to name the display that was
    // tried.
    ScopedEnv deadX("DISPLAY", ":4093");
    const platform::MonitorList dead = platform::GetMonitors();
    EXPECT_FALSE(dead);
    EXPECT_NE(dead.GetMessage().Find(":4093"), wxNOT_FOUND) << dead.GetMessage();
    // The screen size says the same, and stands for no size at all.
    const ResultOr<wxSize> size = platform::GetScreenSize();
    EXPECT_FALSE(size);
    // GetScreenSize hands on the error of the monitor list unchanged.
    EXPECT_EQ(size.GetMessage(), dead.GetMessage());
}

TEST(Screen, WaylandOutputsInDevicePixels)
{
    TempHome home; // XDG_RUNTIME_DIR for the compositor's socket
    ScopedEnv noX("DISPLAY", "");
    // A HiDPI laptop panel (scale 2: 1920x1080 logical) and a monitor turned upright to its right.
    FakeCompositor compositor({{"eDP-1", 0, 0, 3840, 2160, 2, WL_OUTPUT_TRANSFORM_NORMAL},
                               {"DP-2", 1920, 0, 2560, 1440, 1, WL_OUTPUT_TRANSFORM_90}});
    ASSERT_FALSE(compositor.Socket().empty());
    ScopedEnv wayland("WAYLAND_DISPLAY", compositor.Socket());
    const platform::MonitorList list = platform::GetMonitors();
    const std::vector<platform::Monitor>& monitors = platform::MonitorsOf(list);
    const wxString& error = list.GetMessage();
    // Scale 2 does not halve the panel, and the quarter turn swaps 2560x1440 to 1440x2560. Wayland
    // itself names no primary output; the first one gets the star.
    EXPECT_EQ(Describe(monitors), "eDP-1* 0,0 3840x2160; DP-2 1920,0 1440x2560; ") << error;
    EXPECT_EQ(*platform::GetScreenSize(), wxSize(3840, 2160));
}

TEST(Screen, WaylandComesBeforeXwaylandAndXStandsInWhenItIsGone)
{
    TempHome home;
    NoWayland clean;
    XvfbServer server("1280x720x24"); // stands in for XWayland's logical 1280x720
    ASSERT_TRUE(server.IsRunning());
    {
        // Both servers run in this block, and the Wayland size must win over Xvfb's 1280x720.
        FakeCompositor compositor({{"eDP-1", 0, 0, 2560, 1440, 2, WL_OUTPUT_TRANSFORM_NORMAL}});
        ScopedEnv wayland("WAYLAND_DISPLAY", compositor.Socket());
        const platform::MonitorList list = platform::GetMonitors();
        EXPECT_EQ(Describe(platform::MonitorsOf(list)), "eDP-1* 0,0 2560x1440; ") << list.GetMessage();
    }
    // Names a socket that nobody serves: the failed connection must lead on to X11, not to an
    // error.
    ScopedEnv gone("WAYLAND_DISPLAY", "wayland-lumora-none");
    EXPECT_EQ(*platform::GetScreenSize(), wxSize(1280, 720));
}
