#include "agent/linux/MonitorWatch.h"

#include <glib-unix.h>
#include <sys/socket.h>
#include <wx/log.h>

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

MonitorWatch::MonitorWatch(std::function<void()> onChange) : m_onChange(std::move(onChange))
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    // The version is asked for so that the server sends the output and CRTC events of RandR 1.2 too.
    int errorBase = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &m_randrEventBase, &errorBase) ||
        !XRRQueryVersion(display, &major, &minor))
    {
        XCloseDisplay(display);
        return;
    }
    m_display = display;
    XRRSelectInput(m_display, DefaultRootWindow(m_display),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    m_layout = ReadLayout();
    m_fdSource =
        g_unix_fd_add(ConnectionNumber(m_display), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                      &MonitorWatch::OnReadable, this);
    // Anything that arrived while the layout was read.
    if (DrainEvents())
        m_settleSource = g_timeout_add(kSettleMs, &MonitorWatch::OnSettled, this);
}

MonitorWatch::~MonitorWatch()
{
    if (m_settleSource)
        g_source_remove(m_settleSource);
    if (m_fdSource)
        g_source_remove(m_fdSource);
    if (m_display)
        XCloseDisplay(m_display);
}

MonitorWatch::Layout MonitorWatch::ReadLayout() const
{
    Layout layout;
    wxLogNull quiet;
    layout.m_monitors = platform::GetMonitors().m_monitors;
    // The root window's own size, which decides the size of the root pixmap.
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry(m_display, DefaultRootWindow(m_display), &root, &x, &y, &width, &height, &border,
                     &depth))
    {
        layout.m_width = static_cast<int>(width);
        layout.m_height = static_cast<int>(height);
    }
    return layout;
}

bool MonitorWatch::DrainEvents()
{
    bool randr = false;
    while (XPending(m_display) > 0)
    {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type >= m_randrEventBase && event.type <= m_randrEventBase + RRNotify)
        {
            XRRUpdateConfiguration(&event);
            randr = true;
        }
    }
    return randr;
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
        if (watch.m_settleSource)
            g_source_remove(watch.m_settleSource);
        watch.m_settleSource = 0;
        watch.m_display = nullptr;
        return G_SOURCE_REMOVE;
    }
    if (watch.DrainEvents())
    {
        // Each event starts the quiet period afresh.
        if (watch.m_settleSource)
            g_source_remove(watch.m_settleSource);
        watch.m_settleSource = g_timeout_add(kSettleMs, &MonitorWatch::OnSettled, self);
    }
    return G_SOURCE_CONTINUE;
}

gboolean MonitorWatch::OnSettled(gpointer self)
{
    MonitorWatch& watch = *static_cast<MonitorWatch*>(self);
    watch.m_settleSource = 0;
    Layout layout = watch.ReadLayout();
    // The round trip above may have queued events without the socket showing them any more.
    if (watch.DrainEvents())
        watch.m_settleSource = g_timeout_add(kSettleMs, &MonitorWatch::OnSettled, self);
    if (layout == watch.m_layout)
        return G_SOURCE_REMOVE;
    watch.m_layout = std::move(layout);
    watch.m_onChange();
    return G_SOURCE_REMOVE;
}

} // namespace agent
