// Watches the X display for monitors that come, go or change their mode or place, so that the
// wallpaper can be drawn again for the new layout: a root pixmap made for the old one no longer
// fits it.
#pragma once

#include <functional>
#include <glib.h>
#include <vector>

#include "core/platform/Screen.h"

typedef struct _XDisplay Display;

namespace agent
{

class MonitorWatch
{
public:
    /// Watches the display named by DISPLAY, if there is one with RandR. onChange runs in the GLib
    /// main loop once a burst of RandR events has settled and the monitors or the root window's
    /// size differ from what they were.
    explicit MonitorWatch(std::function<void()> onChange);
    ~MonitorWatch();
    MonitorWatch(const MonitorWatch&) = delete;
    MonitorWatch& operator=(const MonitorWatch&) = delete;

    bool IsWatching() const { return m_display != nullptr; }

    /// How long the display must stay quiet after a RandR event before the layout is compared:
    /// plugging a monitor in sends a burst of events, and a desktop's own set-up may follow.
    static constexpr unsigned kSettleMs = 500;

private:
    struct Layout
    {
        std::vector<platform::Monitor> m_monitors;
        int m_width = 0;
        int m_height = 0;
        bool operator==(const Layout& other) const;
    };

    Layout ReadLayout() const;
    /// Reads the queued events; true when one of them was a RandR one.
    bool DrainEvents();
    static gboolean OnReadable(gint fd, GIOCondition condition, gpointer self);
    static gboolean OnSettled(gpointer self);

    std::function<void()> m_onChange;
    Display* m_display = nullptr;
    int m_randrEventBase = 0;
    unsigned m_fdSource = 0;
    unsigned m_settleSource = 0;
    Layout m_layout;
};

} // namespace agent
