/*
 * Finds the X11 system tray through its selection owner and docks a GtkPlug in it with a client
 * message. Two conditions meet in Dock(): the caller wants the icon shown, and a tray manager is
 * known. Either can come first, so both SetVisible() and FindManager() end up there. An event
 * filter follows trays as they come and go, while the plug's own signals handle presses, painting
 * and its destruction. m_plug is non-null only while a plug exists, which keeps repeated calls
 * harmless.
 */
#include "agent/linux/XEmbedIcon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <gdk/gdkx.h>
#include <gtk/gtkx.h>

namespace agent
{

namespace
{

constexpr long kRequestDock = 0; // SYSTEM_TRAY_REQUEST_DOCK
constexpr int kDefaultIconSize = 24;

} // namespace

XEmbedIcon::XEmbedIcon(GdkPixbuf* icon, const std::string& tooltip, PressHandler onPress)
    : m_icon(static_cast<GdkPixbuf*>(g_object_ref(icon))), m_tooltip(tooltip), m_onPress(std::move(onPress))
{
    GdkDisplay* display = gdk_display_get_default();
    // False on Wayland, for example. No filter is installed then, and Dock() refuses to run, so
    // the Xlib calls are never reached.
    m_available = display && GDK_IS_X11_DISPLAY(display);
    if (!m_available)
        return;
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    const int screen = gdk_x11_screen_get_screen_number(gdk_screen_get_default());
    // Each X screen has its own tray selection: screen 0 gives "_NET_SYSTEM_TRAY_S0".
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    m_selection = XInternAtom(xdisplay, selection.c_str(), False);
    m_managerAtom = XInternAtom(xdisplay, "MANAGER", False);

    // A tray that starts later announces itself with a MANAGER message to the root window.
    GdkWindow* root = gdk_get_default_root_window();
    // The new mask is added to the current one, because setting it alone would drop events that
    // GDK already selected on the root window.
    gdk_window_set_events(root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_STRUCTURE_MASK));
    // A null window makes the filter see events for every window, including the tray's, which GDK
    // did not create.
    gdk_window_add_filter(nullptr, &XEmbedIcon::OnXEvent, this);
    // This only records a tray that already runs: m_visible is still false, so nothing docks
    // before SetVisible(true).
    FindManager();
}

XEmbedIcon::~XEmbedIcon()
{
    // Removal needs the same function and data pair as the installation, and must happen before
    // the object goes, as the filter holds a bare pointer to it.
    if (m_available)
        gdk_window_remove_filter(nullptr, &XEmbedIcon::OnXEvent, this);
    // The plug goes before the pictures are released, since its draw handler uses them.
    Undock();
    if (m_scaled)
        g_object_unref(m_scaled);
    g_object_unref(m_icon);
}

void XEmbedIcon::SetVisible(bool visible)
{
    m_visible = visible;
    if (visible)
        Dock();
    else
        Undock();
}

void XEmbedIcon::FindManager()
{
    GdkDisplay* display = gdk_display_get_default();
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    // Held so the owner cannot go between the look-up and the request for its destruction notice.
    XGrabServer(xdisplay);
    m_manager = XGetSelectionOwner(xdisplay, m_selection);
    if (m_manager != None)
    {
        // The owner belongs to another client, and an X error outside a trap would end the process
        // through GDK's default handler.
        gdk_x11_display_error_trap_push(display);
        XSelectInput(xdisplay, m_manager, StructureNotifyMask);
        gdk_x11_display_error_trap_pop_ignored(display);
    }
    XUngrabServer(xdisplay);
    // While the ungrab sits in Xlib's output buffer the server stays grabbed for other clients, so
    // it is sent at once.
    XFlush(xdisplay);
    Dock();
}

void XEmbedIcon::ForgetManager()
{
    m_manager = None;
    Undock();
}

// Returns the visual the tray asks its icons to use, or 0 when the property is absent or
// malformed, which makes Dock() take the system visual.
unsigned long XEmbedIcon::ManagerVisualId() const
{
    GdkDisplay* display = gdk_display_get_default();
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    gdk_x11_display_error_trap_push(display);
    const int status =
        XGetWindowProperty(xdisplay, m_manager, XInternAtom(xdisplay, "_NET_SYSTEM_TRAY_VISUAL", False), 0, 1,
                           False, XA_VISUALID, &type, &format, &count, &remaining, &data);
    gdk_x11_display_error_trap_pop_ignored(display);
    unsigned long visualId = 0;
    if (status == Success && type == XA_VISUALID && format == 32 && count == 1 && data)
        visualId = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return visualId;
}

void XEmbedIcon::Dock()
{
    if (!m_available || !m_visible || m_manager == None || m_plug)
        return;
    GdkScreen* screen = gdk_screen_get_default();
    GdkVisual* visual = nullptr;
    if (const unsigned long visualId = ManagerVisualId())
        visual = gdk_x11_screen_lookup_visual(screen, static_cast<VisualID>(visualId));
    if (!visual)
        visual = gdk_screen_get_system_visual(screen);
    // A tray with a visual that has an alpha channel composites its icons; any other tray shows
    // what the icon paints, which is then the theme's window background.
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    gdk_visual_get_red_pixel_details(visual, nullptr, nullptr, &redBits);
    gdk_visual_get_green_pixel_details(visual, nullptr, nullptr, &greenBits);
    gdk_visual_get_blue_pixel_details(visual, nullptr, nullptr, &blueBits);
    // Depth bits beyond the colour bits are taken as alpha: 8 + 8 + 8 = 24 is below a depth of 32,
    // so that visual is transparent, while one of depth 24 is not.
    m_transparent = redBits + greenBits + blueBits < gdk_visual_get_depth(visual);

    m_plug = gtk_plug_new(0);
    // The visual must be set before the widget is realized, because an X window's visual is fixed
    // at its creation.
    gtk_widget_set_visual(m_plug, visual);
    gtk_widget_set_app_paintable(m_plug, TRUE);
    gtk_widget_set_size_request(m_plug, kDefaultIconSize, kDefaultIconSize);
    gtk_widget_add_events(m_plug, GDK_BUTTON_PRESS_MASK);
    gtk_widget_set_tooltip_text(m_plug, m_tooltip.c_str());
    g_signal_connect(m_plug, "button-press-event", G_CALLBACK(&XEmbedIcon::OnButtonPress), this);
    g_signal_connect(m_plug, "draw", G_CALLBACK(&XEmbedIcon::OnDraw), this);
    g_signal_connect(m_plug, "destroy", G_CALLBACK(&XEmbedIcon::OnPlugDestroyed), this);
    // Showing the plug realizes it, and the request below needs its window for the server time and
    // the plug's id.
    gtk_widget_show(m_plug);

    GdkDisplay* display = gdk_display_get_default();
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    XClientMessageEvent message{};
    message.type = ClientMessage;
    message.window = m_manager;
    message.message_type = XInternAtom(xdisplay, "_NET_SYSTEM_TRAY_OPCODE", False);
    message.format = 32;
    message.data.l[0] = static_cast<long>(gdk_x11_get_server_time(gtk_widget_get_window(m_plug)));
    message.data.l[1] = kRequestDock;
    message.data.l[2] = static_cast<long>(gtk_plug_get_id(reinterpret_cast<GtkPlug*>(m_plug)));
    gdk_x11_display_error_trap_push(display);
    XSendEvent(xdisplay, m_manager, False, NoEventMask, reinterpret_cast<XEvent*>(&message));
    // Waits until the server has handled the message, so an error from a tray that has just gone
    // falls inside the trap.
    XSync(xdisplay, False);
    gdk_x11_display_error_trap_pop_ignored(display);
}

void XEmbedIcon::Undock()
{
    // Destroying the plug takes it out of the tray, which sees its window go.
    if (m_plug)
        gtk_widget_destroy(m_plug);
    m_plug = nullptr;
}

GdkFilterReturn XEmbedIcon::OnXEvent(GdkXEvent* xevent, GdkEvent*, void* data)
{
    auto* self = static_cast<XEmbedIcon*>(data);
    const auto* event = static_cast<XEvent*>(xevent);
    if (event->type == ClientMessage && event->xclient.message_type == self->m_managerAtom &&
        static_cast<unsigned long>(event->xclient.data.l[1]) == self->m_selection)
    {
        // A new tray: our plug (if any) belonged to the old one.
        self->Undock();
        // Looks up the new owner and docks again if the icon is wanted.
        self->FindManager();
    }
    else if (event->type == DestroyNotify && self->m_manager != None &&
             event->xdestroywindow.window == self->m_manager)
    {
        self->ForgetManager();
        // A successor may already own the selection; if none does, the icon waits for the next
        // MANAGER message.
        self->FindManager();
    }
    // The filter only observes, so GDK still processes each event.
    return GDK_FILTER_CONTINUE;
}

int XEmbedIcon::OnButtonPress(GtkWidget*, GdkEventButton* event, void* data)
{
    if (event->type == GDK_BUTTON_PRESS)
        static_cast<XEmbedIcon*>(data)->m_onPress(event->button, event->time);
    return TRUE;
}

int XEmbedIcon::OnDraw(GtkWidget* widget, cairo_t* cr, void* data)
{
    auto* self = static_cast<XEmbedIcon*>(data);
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    if (self->m_transparent)
    {
        // SOURCE replaces the pixels, alpha included; with OVER, painting a fully transparent
        // colour would change nothing.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    else
    {
        gtk_render_background(gtk_widget_get_style_context(widget), cr, 0, 0, width, height);
    }
    // The largest square that fits, and at least 1 because a pixbuf cannot be scaled to zero. An
    // area of 24 by 30 gives 24, drawn at offset 0, 3.
    const int size = std::max(1, std::min(width, height));
    // The scaled copy is always square, so its width alone tells whether it still fits; redraws at
    // the same size reuse it.
    if (!self->m_scaled || gdk_pixbuf_get_width(self->m_scaled) != size)
    {
        if (self->m_scaled)
            g_object_unref(self->m_scaled);
        self->m_scaled = gdk_pixbuf_scale_simple(self->m_icon, size, size, GDK_INTERP_HYPER);
    }
    if (self->m_scaled)
    {
        gdk_cairo_set_source_pixbuf(cr, self->m_scaled, (width - size) / 2, (height - size) / 2);
        cairo_paint(cr);
    }
    return TRUE;
}

void XEmbedIcon::OnPlugDestroyed(GtkWidget* widget, void* data)
{
    // GtkPlug destroys itself when its tray goes away under it.
    auto* self = static_cast<XEmbedIcon*>(data);
    // Clearing the pointer keeps Undock() from destroying a dead widget and lets Dock() make a new
    // plug. Undock() also passes through here, as its destroy call emits this signal.
    if (self->m_plug == widget)
        self->m_plug = nullptr;
}

} // namespace agent
