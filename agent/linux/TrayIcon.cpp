#include "agent/linux/TrayIcon.h"

#include "agent/linux/AgentIcons.h"
#include "agent/linux/StatusNotifierItem.h"
#include "agent/linux/XEmbedIcon.h"

#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <wx/translation.h>

namespace agent
{

namespace
{

constexpr const char* kItemId = "LMRAgent";
constexpr const char* kIconName = "lumora";
constexpr const char* kIconResource = "/org/tandrel/lumora/agent/lumora-%d.png";
// The picture sizes that hosts scale least: panels are 16 to 32 px high.
constexpr int kPixmapSizes[] = {16, 22, 24, 32};
// The XEmbed icon scales this one down to the tray's size.
constexpr int kFallbackIconSize = 64;

GdkPixbuf* LoadIcon(int size)
{
    gchar* path = g_strdup_printf(kIconResource, size);
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_resource(path, nullptr);
    g_free(path);
    return pixbuf;
}

// IconPixmap wants ARGB32 in network byte order; a GdkPixbuf holds RGB(A) bytes with row padding.
IconPixmap ToIconPixmap(GdkPixbuf* pixbuf)
{
    IconPixmap pixmap;
    pixmap.width = gdk_pixbuf_get_width(pixbuf);
    pixmap.height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    pixmap.argb.reserve(static_cast<std::size_t>(pixmap.width) * static_cast<std::size_t>(pixmap.height) * 4);
    for (int y = 0; y < pixmap.height; ++y)
    {
        const guchar* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < pixmap.width; ++x)
        {
            const guchar* p = row + static_cast<std::ptrdiff_t>(x) * channels;
            pixmap.argb.insert(pixmap.argb.end(), {alpha ? p[3] : guchar{255}, p[0], p[1], p[2]});
        }
    }
    return pixmap;
}

// A text of the tray as the catalog has it, in UTF-8 for GTK and D-Bus.
std::string Translated(const char* text)
{
    return std::string(wxGetTranslation(text).utf8_str());
}

} // namespace

TrayIcon::TrayIcon(const std::string& iconThemePath, CommandHandler onCommand, MouseHandler onMouse)
    : m_onCommand(std::move(onCommand)), m_onMouse(std::move(onMouse))
{
    RegisterAgentIcons();

    StatusNotifierItem::Appearance appearance;
    appearance.id = kItemId;
    appearance.title = Translated(kTrayTooltip);
    for (const TrayMenuEntry& entry : kTrayMenu)
        appearance.menu.push_back({entry.id, entry.label ? UnderscoreMnemonic(Translated(entry.label)) : ""});
    appearance.iconName = kIconName;
    appearance.iconThemePath = iconThemePath;
    for (const int size : kPixmapSizes)
    {
        if (GdkPixbuf* pixbuf = LoadIcon(size))
        {
            appearance.pixmaps.push_back(ToIconPixmap(pixbuf));
            g_object_unref(pixbuf);
        }
    }

    StatusNotifierItem::Handlers handlers;
    handlers.activate = [this](const std::string& token)
    {
        // Kept for the program that this click starts, and for nothing after it.
        m_activationToken = token;
        m_onMouse(MouseAction::LeftButtonDown);
        m_activationToken.clear();
    };
    handlers.secondaryActivate = [this] { m_onMouse(MouseAction::MiddleButtonDown); };
    handlers.contextMenu = [this] { m_onMouse(MouseAction::RightButtonDown); };
    handlers.menuCommand = [this](int id) { m_onCommand(id); };
    handlers.registrationChanged = [this](bool registered) { OnRegistrationChanged(registered); };

    // A session without a bus still gets the XEmbed icon.
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))
    {
        m_item = std::make_unique<StatusNotifierItem>(bus, std::move(appearance), std::move(handlers));
        g_object_unref(bus);
    }
    else
    {
        m_decided = true;
    }
}

TrayIcon::~TrayIcon()
{
    m_fallback.reset();
    m_item.reset();
    if (m_menu)
        gtk_widget_destroy(m_menu);
}

void TrayIcon::BuildMenu()
{
    m_menu = gtk_menu_new();
    for (const TrayMenuEntry& entry : kTrayMenu)
    {
        GtkWidget* item = nullptr;
        if (!entry.label)
        {
            item = gtk_separator_menu_item_new();
        }
        else
        {
            const std::string label = UnderscoreMnemonic(Translated(entry.label));
            item = gtk_menu_item_new_with_mnemonic(label.c_str());
            g_object_set_data(G_OBJECT(item), "lumora-command", GINT_TO_POINTER(entry.id));
            g_signal_connect(item, "activate", G_CALLBACK(&TrayIcon::OnMenuItemActivate), this);
            if (entry.id == kTrayMenuDefaultItem)
            {
                // The default item is bold, as Windows draws it; only this menu can show that.
                gchar* markup = g_markup_printf_escaped("<b>%s</b>", label.c_str());
                gtk_label_set_markup_with_mnemonic(GTK_LABEL(gtk_bin_get_child(GTK_BIN(item))), markup);
                g_free(markup);
            }
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(m_menu), item);
    }
    gtk_widget_show_all(m_menu);
}

void TrayIcon::Show()
{
    m_visible = true;
    if (m_item)
        m_item->SetActive(true);
    UpdateFallback();
}

void TrayIcon::Hide()
{
    m_visible = false;
    if (m_item)
        m_item->SetActive(false);
    UpdateFallback();
}

void TrayIcon::PopupMenu()
{
    // Built on first use: where a host draws the menu (every StatusNotifierItem host) the agent never
    // needs its own, nor the fonts and theme it would load.
    if (!m_menu)
        BuildMenu();
    // From a click on the XEmbed icon GTK takes the button, time and place from the current event.
    if (GdkEvent* current = gtk_get_current_event())
    {
        gdk_event_free(current);
        gtk_menu_popup_at_pointer(GTK_MENU(m_menu), nullptr);
        return;
    }
    // A host's ContextMenu call comes without one: the menu opens at the pointer, placed on the root
    // window, which only X11 has. Elsewhere such a host has no menu of ours to show.
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return;
    GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
    trigger->button.window = GDK_WINDOW(g_object_ref(gdk_get_default_root_window()));
    trigger->button.send_event = TRUE;
    trigger->button.time = GDK_CURRENT_TIME;
    trigger->button.button = GDK_BUTTON_SECONDARY;
    gdk_event_set_device(trigger, gdk_seat_get_pointer(gdk_display_get_default_seat(display)));
    gtk_menu_popup_at_pointer(GTK_MENU(m_menu), trigger);
    gdk_event_free(trigger);
}

void TrayIcon::UpdateFallback()
{
    const bool wanted = m_visible && m_decided && !m_registered;
    if (wanted && !m_fallback)
    {
        GdkPixbuf* icon = LoadIcon(kFallbackIconSize);
        if (!icon)
            return;
        m_fallback = std::make_unique<XEmbedIcon>(icon, Translated(kTrayTooltip),
                                                  [this](unsigned button, std::uint32_t time)
                                                  { OnFallbackPress(button, time); });
        g_object_unref(icon);
    }
    if (m_fallback)
        m_fallback->SetVisible(wanted);
}

void TrayIcon::OnRegistrationChanged(bool registered)
{
    m_decided = true;
    m_registered = registered;
    UpdateFallback();
}

void TrayIcon::OnFallbackPress(unsigned button, std::uint32_t time)
{
    // Only the first press of a double click acts, as only its first button-down reaches a
    // Windows tray icon.
    int doubleClickMs = 400;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleClickMs, nullptr);
    const bool secondOfDouble =
        m_lastPressButton == button && time - m_lastPressTime < static_cast<std::uint32_t>(doubleClickMs);
    m_lastPressButton = secondOfDouble ? 0 : button;
    m_lastPressTime = time;
    if (secondOfDouble)
        return;
    MouseAction action = MouseAction::Other;
    if (button == 1)
        action = MouseAction::LeftButtonDown;
    else if (button == 2)
        action = MouseAction::MiddleButtonDown;
    else if (button == 3)
        action = MouseAction::RightButtonDown;
    m_onMouse(action);
}

void TrayIcon::OnMenuItemActivate(GtkWidget* item, void* data)
{
    static_cast<TrayIcon*>(data)->m_onCommand(
        GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "lumora-command")));
}

} // namespace agent
