// An icon in a plain X11 system tray (the freedesktop.org system tray protocol over XEmbed), for
// sessions without a StatusNotifierWatcher. It docks a GtkPlug of its own instead of a GtkStatusIcon:
// GTK's tray icon realizes its window, then unrealizes and realizes it again once it has looked at the
// tray (seen in trayer), and the configure request still counted from the first window thaws the
// second one once too often (a Gdk-CRITICAL on every start). Here the plug gets the tray's visual before
// it has a window, and is realized once.
#pragma once

#include <cstdint>
#include <functional>
#include <gtk/gtk.h>
#include <string>

namespace agent
{

class XEmbedIcon
{
public:
    /// button 1, 2 or 3 and the event's server time, for each single press (the second press of a
    /// double click included; GTK's own double-click events are left out).
    using PressHandler = std::function<void(unsigned button, std::uint32_t time)>;

    /// icon: the picture, scaled to the tray's size (a reference is taken). Needs GTK initialised;
    /// on a display that is not X11 the icon never shows.
    XEmbedIcon(GdkPixbuf* icon, const std::string& tooltip, PressHandler onPress);
    ~XEmbedIcon();
    XEmbedIcon(const XEmbedIcon&) = delete;
    XEmbedIcon& operator=(const XEmbedIcon&) = delete;

    /// Docks the icon in the tray (now, or as soon as a tray appears) or takes it out.
    void SetVisible(bool visible);

private:
    void FindManager();
    void ForgetManager();
    void Dock();
    void Undock();
    unsigned long ManagerVisualId() const;

    static GdkFilterReturn OnXEvent(GdkXEvent* xevent, GdkEvent* event, void* self);
    static int OnButtonPress(GtkWidget* widget, GdkEventButton* event, void* self);
    static int OnDraw(GtkWidget* widget, cairo_t* cr, void* self);
    static void OnPlugDestroyed(GtkWidget* widget, void* self);

    GdkPixbuf* m_icon;
    GdkPixbuf* m_scaled = nullptr;
    std::string m_tooltip;
    PressHandler m_onPress;
    bool m_available = false;
    bool m_visible = false;
    bool m_transparent = false;
    unsigned long m_selection = 0;
    unsigned long m_managerAtom = 0;
    unsigned long m_manager = 0;
    GtkWidget* m_plug = nullptr;
};

} // namespace agent
