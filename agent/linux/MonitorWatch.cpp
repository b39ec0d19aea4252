#include "agent/linux/MonitorWatch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <glib-unix.h>
#include <sys/socket.h>
#include <wayland-client.h>
#include <wx/log.h>

#include "desktop/Desktop.h"
#include "desktop/Screen.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace agent
{

bool MonitorWatch::Layout::operator==(const Layout& other) const
{
    if (m_width != other.m_width || m_height != other.m_height ||
        m_monitors.size() != other.m_monitors.size())
        return false;
    for (size_t i = 0; i < m_monitors.size(); ++i)
        if (m_monitors[i].m_area != other.m_monitors[i].m_area ||
            m_monitors[i].m_primary != other.m_monitors[i].m_primary)
            return false;
    return true;
}

namespace
{

// Every output event may be part of a new layout; the comparison after the quiet period decides.
void OnOutputEvent(void* watch)
{
    static_cast<MonitorWatch*>(watch)->OnLayoutEvent();
}

void OnGeometry(void* watch, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                const char*, int32_t)
{
    OnOutputEvent(watch);
}

void OnMode(void* watch, wl_output*, uint32_t, int32_t, int32_t, int32_t)
{
    OnOutputEvent(watch);
}

void OnDone(void*, wl_output*) {}

void OnScale(void* watch, wl_output*, int32_t)
{
    OnOutputEvent(watch);
}

const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone, OnScale, nullptr, nullptr};

struct RegistryData
{
    MonitorWatch* watch;
    std::vector<void*>* outputs;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, wl_output_interface.name) != 0)
        return;
    auto* registryData = static_cast<RegistryData*>(data);
    // Version 2 brings the scale; the names of version 4 are not needed to notice a change.
    auto* output = static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, std::min<uint32_t>(version, 2)));
    if (!output)
        return;
    wl_output_add_listener(output, &kOutputListener, registryData->watch);
    registryData->outputs->push_back(output);
    registryData->watch->OnLayoutEvent();
}

void OnGlobalRemove(void* data, wl_registry*, uint32_t)
{
    static_cast<RegistryData*>(data)->watch->OnLayoutEvent();
}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// The agent writes no log: a backend name it cannot use only means no watching.
bool LumoraDrawsEachMonitor()
{
    wxLogNull quiet;
    return platform::LumoraDrawsEachMonitor();
}

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0];
}

} // namespace

MonitorWatch::MonitorWatch(std::function<void()> onChange) : m_onChange(std::move(onChange))
{
    // A desktop that fits each monitor itself needs nothing from here, and on GNOME under Wayland
    // merely opening the X display would start Xwayland.
    if (!LumoraDrawsEachMonitor())
        return;
    // The compositor knows its outputs; an X display in a Wayland session is only Xwayland, and a
    // session may have none (sway without it).
    if (IsSet("WAYLAND_DISPLAY") && !std::getenv("WAYLAND_SOCKET") && WatchWayland())
        return;
    WatchX11();
}

MonitorWatch::~MonitorWatch()
{
    StopWatching();
}

void MonitorWatch::StopWatching()
{
    if (m_settleSource)
        g_source_remove(m_settleSource);
    m_settleSource = 0;
    if (m_fdSource)
        g_source_remove(m_fdSource);
    m_fdSource = 0;
    if (m_display)
        XCloseDisplay(m_display);
    m_display = nullptr;
    if (m_wayland)
    {
        for (void* output : m_outputs)
            wl_output_destroy(static_cast<wl_output*>(output));
        m_outputs.clear();
        if (m_registry)
        {
            delete static_cast<RegistryData*>(wl_registry_get_user_data(m_registry));
            wl_registry_destroy(m_registry);
        }
        m_registry = nullptr;
        wl_display_disconnect(m_wayland);
    }
    m_wayland = nullptr;
}

bool MonitorWatch::WatchWayland()
{
    m_wayland = wl_display_connect(nullptr);
    if (!m_wayland)
        return false;
    m_registry = wl_display_get_registry(m_wayland);
    wl_registry_add_listener(m_registry, &kRegistryListener, new RegistryData{this, &m_outputs});
    // The first round trip announces the outputs, the second their modes.
    if (wl_display_roundtrip(m_wayland) < 0 || wl_display_roundtrip(m_wayland) < 0)
    {
        StopWatching();
        return false;
    }
    // What the announcements above started is the layout as it is, not a change.
    if (m_settleSource)
        g_source_remove(m_settleSource);
    m_settleSource = 0;
    m_layout = ReadLayout();
    m_fdSource =
        g_unix_fd_add(wl_display_get_fd(m_wayland), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                      &MonitorWatch::OnWaylandReadable, this);
    return true;
}

bool MonitorWatch::WatchX11()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // The version is asked for so that the server sends the output and CRTC events of RandR 1.2 too.
    int errorBase = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &m_randrEventBase, &errorBase) ||
        !XRRQueryVersion(display, &major, &minor))
    {
        XCloseDisplay(display);
        return false;
    }
    m_display = display;
    XRRSelectInput(m_display, DefaultRootWindow(m_display),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    // A monitor set or deleted on its own (xrandr --setmonitor, --delmonitor: one output split into
    // several monitors, or several joined into one) changes no output, CRTC or screen size and sends
    // none of RandR's own events; the server only sends the root a ConfigureNotify.
    XSelectInput(m_display, DefaultRootWindow(m_display), StructureNotifyMask);
    m_layout = ReadLayout();
    m_fdSource =
        g_unix_fd_add(ConnectionNumber(m_display), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                      &MonitorWatch::OnReadable, this);
    // Anything that arrived while the layout was read.
    if (DrainEvents())
        OnLayoutEvent();
    return true;
}

void MonitorWatch::OnLayoutEvent()
{
    // Each event starts the quiet period afresh.
    if (m_settleSource)
        g_source_remove(m_settleSource);
    m_settleSource = g_timeout_add(kSettleMs, &MonitorWatch::OnSettled, this);
}

gboolean MonitorWatch::OnWaylandReadable(gint, GIOCondition condition, gpointer self)
{
    MonitorWatch& watch = *static_cast<MonitorWatch*>(self);
    // A compositor that went away takes the session with it; the agent only stops watching.
    if ((condition & (G_IO_HUP | G_IO_ERR)) || wl_display_dispatch(watch.m_wayland) < 0)
    {
        watch.m_fdSource = 0;
        watch.StopWatching();
        return G_SOURCE_REMOVE;
    }
    wl_display_flush(watch.m_wayland);
    return G_SOURCE_CONTINUE;
}

MonitorWatch::Layout MonitorWatch::ReadLayout() const
{
    Layout layout;
    wxLogNull quiet;
    layout.m_monitors = platform::MonitorsOf(platform::GetMonitors());
    // The root window's own size, which decides the size of the root pixmap.
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (m_display && XGetGeometry(m_display, DefaultRootWindow(m_display), &root, &x, &y, &width, &height,
                                  &border, &depth))
    {
        layout.m_width = static_cast<int>(width);
        layout.m_height = static_cast<int>(height);
    }
    return layout;
}

bool MonitorWatch::DrainEvents()
{
    bool layout = false;
    while (XPending(m_display) > 0)
    {
        XEvent event;
        XNextEvent(m_display, &event);
        const bool root =
            event.type == ConfigureNotify && event.xconfigure.window == DefaultRootWindow(m_display);
        if (root || (event.type >= m_randrEventBase && event.type <= m_randrEventBase + RRNotify))
        {
            XRRUpdateConfiguration(&event);
            layout = true;
        }
    }
    return layout;
}

gboolean MonitorWatch::OnReadable(gint fd, GIOCondition condition, gpointer self)
{
    MonitorWatch& watch = *static_cast<MonitorWatch*>(self);
    // A display that went away would make Xlib end the whole process at its next call; the agent
    // goes on without the watch instead, and leaves the dead connection alone.
    char byte;
    if ((condition & (G_IO_HUP | G_IO_ERR)) || recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0)
    {
        watch.m_fdSource = 0;
        watch.m_display = nullptr;
        watch.StopWatching();
        return G_SOURCE_REMOVE;
    }
    if (watch.DrainEvents())
        watch.OnLayoutEvent();
    return G_SOURCE_CONTINUE;
}

gboolean MonitorWatch::OnSettled(gpointer self)
{
    MonitorWatch& watch = *static_cast<MonitorWatch*>(self);
    watch.m_settleSource = 0;
    Layout layout = watch.ReadLayout();
    // The round trip above may have queued events without the socket showing them any more.
    if (watch.m_display && watch.DrainEvents())
        watch.OnLayoutEvent();
    if (layout == watch.m_layout)
        return G_SOURCE_REMOVE;
    watch.m_layout = std::move(layout);
    // The desktop may have changed since the agent started (a desktop program that came later, a
    // backend chosen in the settings): asked again at each change.
    if (LumoraDrawsEachMonitor())
        watch.m_onChange();
    return G_SOURCE_REMOVE;
}

} // namespace agent
