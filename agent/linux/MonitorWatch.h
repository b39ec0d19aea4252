// Watches the monitors for ones that come, go or change their mode or place, so that the wallpaper can
// be drawn again for the new layout where Lumora draws each monitor itself (plain X11, sway, other
// compositors with the layer-shell): a picture made for the old layout no longer fits it. Desktops
// that fit the wallpaper to each monitor themselves are left alone, so that a picture the person has
// chosen in the desktop's own settings since stays.
#pragma once

#include <functional>
#include <glib.h>
#include <vector>

#include "desktop/Screen.h"

typedef struct _XDisplay Display;
struct wl_display;
struct wl_registry;

namespace agent
{

class MonitorWatch
{
public:
    /// Watches the session's monitors, through Wayland where WAYLAND_DISPLAY names a compositor and
    /// through RandR on the X display otherwise, unless the session's desktop fits each monitor
    /// itself. onChange runs in the GLib main loop once a burst of events has settled, the monitors
    /// or the root window's size differ from what they were, and Lumora draws each monitor here.
    explicit MonitorWatch(std::function<void()> onChange);
    ~MonitorWatch();
    MonitorWatch(const MonitorWatch&) = delete;
    MonitorWatch& operator=(const MonitorWatch&) = delete;

    bool IsWatching() const { return m_display != nullptr || m_wayland != nullptr; }

    /// How long the display must stay quiet after an event before the layout is compared: plugging
    /// a monitor in sends a burst of events, and a desktop's own set-up may follow.
    static constexpr unsigned kSettleMs = 500;

    /// Called for every event that may mean a new layout; starts the quiet period afresh.
    void OnLayoutEvent();

private:
    struct Layout
    {
        std::vector<platform::Monitor> m_monitors;
        int m_width = 0;
        int m_height = 0;
        bool operator==(const Layout& other) const;
    };

    bool WatchWayland();
    bool WatchX11();
    void StopWatching();
    Layout ReadLayout() const;
    /// Reads the queued X events; true when one of them may mean a new layout (a RandR event, or the
    /// root window's ConfigureNotify).
    bool DrainEvents();
    static gboolean OnReadable(gint fd, GIOCondition condition, gpointer self);
    static gboolean OnWaylandReadable(gint fd, GIOCondition condition, gpointer self);
    static gboolean OnSettled(gpointer self);

    std::function<void()> m_onChange;
    Display* m_display = nullptr;
    wl_display* m_wayland = nullptr;
    wl_registry* m_registry = nullptr;
    std::vector<void*> m_outputs;
    int m_randrEventBase = 0;
    unsigned m_fdSource = 0;
    unsigned m_settleSource = 0;
    Layout m_layout;
};

} // namespace agent
