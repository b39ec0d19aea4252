#include "agent/linux/TrayIcon.h"

#include <cstdint>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

// GtkStatusIcon is deprecated in GTK 3, yet it is the only XEmbed tray icon GTK has.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace agent
{

namespace
{

constexpr const char* kIndicatorId = "LMRAgent";
constexpr const char* kTitle = "Lumora";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr unsigned kWatchdogDelayMs = 2000;
constexpr int kWatchdogMaxTries = 5;

// The fallback hooks are class functions without user data; the process has one icon.
TrayIcon* s_trayIcon = nullptr;

// An indicator whose XEmbed fallback is ours: the library's own one decides middle clicks from a
// widget size that a status icon does not have, so middle clicks would be lost at random.
struct LumoraIndicator
{
    AppIndicator parent;
};

struct LumoraIndicatorClass
{
    AppIndicatorClass parentClass;
};

GtkStatusIcon* (*s_fallbackHook)(AppIndicator*) = nullptr;
void (*s_unfallbackHook)(AppIndicator*, GtkStatusIcon*) = nullptr;

void LumoraIndicatorClassInit(gpointer klass, gpointer)
{
    auto* indicatorClass = static_cast<AppIndicatorClass*>(klass);
    indicatorClass->fallback = s_fallbackHook;
    indicatorClass->unfallback = s_unfallbackHook;
}

GType LumoraIndicatorGetType()
{
    static GType type = g_type_register_static_simple(
        app_indicator_get_type(), "LumoraIndicator", sizeof(LumoraIndicatorClass), LumoraIndicatorClassInit,
        sizeof(LumoraIndicator), nullptr, static_cast<GTypeFlags>(0));
    return type;
}

template <typename Handler> GCallback Callback(Handler handler)
{
    return reinterpret_cast<GCallback>(handler);
}

gpointer IdData(int id)
{
    return reinterpret_cast<gpointer>(static_cast<std::intptr_t>(id));
}

int DataId(gpointer data)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(data));
}

} // namespace

TrayIcon::TrayIcon(const std::string& iconPath, CommandHandler onCommand, MouseHandler onMouse)
    : m_iconPath(iconPath), m_onCommand(std::move(onCommand)), m_onMouse(std::move(onMouse))
{
    s_trayIcon = this;
    s_fallbackHook = &TrayIcon::OnFallback;
    s_unfallbackHook = &TrayIcon::OnUnfallback;
    BuildMenu();
    // The indicator library can notice the watcher before its own asynchronous bus connection is
    // ready, and then neither registers nor falls back; a connection that exists already avoids
    // most of that race (the watchdog heals the rest). The reference is kept for the process.
    g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    CreateIndicator();
    WatchForWatcher();
}

TrayIcon::~TrayIcon()
{
    CancelWatchdog();
    if (m_watchId)
        g_bus_unwatch_name(m_watchId);
    Hide();
    s_trayIcon = nullptr;
}

void TrayIcon::BuildMenu()
{
    m_menu = gtk_menu_new();
    // Our own reference: the menu outlives every indicator that the watchdog rebuilds.
    g_object_ref_sink(m_menu);

    struct Entry
    {
        int id;
        const char* label;
    };
    const Entry entries[] = {
        {idMenuLumora, "_Lumora"},
        {idMenuPreviousWallpaper, "_Previous Wallpaper"},
        {idMenuNextWallpaper, "_Next Wallpaper"},
        {0, nullptr},
        {idMenuQuit, "_Quit"},
    };
    for (const Entry& entry : entries)
    {
        GtkWidget* item = nullptr;
        if (!entry.label)
        {
            item = gtk_separator_menu_item_new();
        }
        else
        {
            item = gtk_menu_item_new_with_mnemonic(entry.label);
            g_signal_connect(item, "activate", Callback(&TrayIcon::OnMenuItemActivate), IdData(entry.id));
        }
        if (entry.id == idMenuLumora)
        {
            // The default item is drawn bold where the menu is ours to draw (the XEmbed icon).
            GtkWidget* label = gtk_bin_get_child(reinterpret_cast<GtkBin*>(item));
            gtk_label_set_markup_with_mnemonic(reinterpret_cast<GtkLabel*>(label), "<b>_Lumora</b>");
        }
        if (entry.id == idMenuNextWallpaper)
            m_itemNext = item;
        gtk_menu_shell_append(reinterpret_cast<GtkMenuShell*>(m_menu), item);
    }
    gtk_widget_show_all(m_menu);
}

void TrayIcon::CreateIndicator()
{
    m_connected = false;
    m_indicator = static_cast<AppIndicator*>(g_object_new(LumoraIndicatorGetType(), "id", kIndicatorId,
                                                          "category", "ApplicationStatus", "icon-name",
                                                          m_iconPath.c_str(), nullptr));
    g_signal_connect(m_indicator, APP_INDICATOR_SIGNAL_CONNECTION_CHANGED,
                     Callback(&TrayIcon::OnConnectionChanged), this);
    app_indicator_set_icon_full(m_indicator, m_iconPath.c_str(), kTitle);
    app_indicator_set_title(m_indicator, kTitle);
    app_indicator_set_menu(m_indicator, reinterpret_cast<GtkMenu*>(m_menu));
    // Middle click on a StatusNotifierItem arrives as secondary activation.
    app_indicator_set_secondary_activate_target(m_indicator, m_itemNext);
    if (m_visible)
        app_indicator_set_status(m_indicator, APP_INDICATOR_STATUS_ACTIVE);
}

void TrayIcon::Show()
{
    m_visible = true;
    app_indicator_set_status(m_indicator, APP_INDICATOR_STATUS_ACTIVE);
    if (m_fallbackIcon)
        gtk_status_icon_set_visible(m_fallbackIcon, TRUE);
}

void TrayIcon::Hide()
{
    m_visible = false;
    CancelWatchdog();
    if (m_indicator)
        app_indicator_set_status(m_indicator, APP_INDICATOR_STATUS_PASSIVE);
    if (m_fallbackIcon)
        gtk_status_icon_set_visible(m_fallbackIcon, FALSE);
}

void TrayIcon::PopupMenu()
{
    // Inside the button handler GTK takes the pressed button and time from the current event.
    gtk_menu_popup_at_pointer(reinterpret_cast<GtkMenu*>(m_menu), nullptr);
}

GtkStatusIcon* TrayIcon::CreateFallbackIcon()
{
    GtkStatusIcon* icon = m_iconPath.front() == '/' ? gtk_status_icon_new_from_file(m_iconPath.c_str())
                                                    : gtk_status_icon_new_from_icon_name(m_iconPath.c_str());
    gtk_status_icon_set_title(icon, kTitle);
    gtk_status_icon_set_tooltip_text(icon, kTitle);
    gtk_status_icon_set_name(icon, kIndicatorId);
    g_signal_connect(icon, "button-press-event", Callback(&TrayIcon::OnIconButtonPress), this);
    gtk_status_icon_set_visible(icon, m_visible);
    m_fallbackIcon = icon;
    return icon;
}

void TrayIcon::RemoveFallbackIcon(GtkStatusIcon* icon)
{
    gtk_status_icon_set_visible(icon, FALSE);
    g_object_unref(icon);
    if (m_fallbackIcon == icon)
        m_fallbackIcon = nullptr;
}

GtkStatusIcon* TrayIcon::OnFallback(AppIndicator*)
{
    return s_trayIcon ? s_trayIcon->CreateFallbackIcon() : nullptr;
}

void TrayIcon::OnUnfallback(AppIndicator*, GtkStatusIcon* icon)
{
    if (s_trayIcon)
        s_trayIcon->RemoveFallbackIcon(icon);
}

void TrayIcon::OnConnectionChanged(AppIndicator*, int connected, void* self)
{
    static_cast<TrayIcon*>(self)->m_connected = connected != 0;
}

void TrayIcon::OnMenuItemActivate(GtkWidget*, void* data)
{
    if (s_trayIcon)
        s_trayIcon->m_onCommand(DataId(data));
}

int TrayIcon::OnIconButtonPress(GtkStatusIcon*, GdkEventButton* event, void* self)
{
    // Only the first press of a double click acts, as only its first button-down reaches a
    // Windows tray icon; GTK reports the second press too, then the double-click event.
    if (event->type != GDK_BUTTON_PRESS)
        return TRUE;
    auto* tray = static_cast<TrayIcon*>(self);
    int doubleClickMs = 400;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleClickMs, nullptr);
    const bool secondOfDouble = tray->m_lastPressButton == event->button &&
                                event->time - tray->m_lastPressTime < static_cast<guint32>(doubleClickMs);
    tray->m_lastPressButton = secondOfDouble ? 0 : event->button;
    tray->m_lastPressTime = event->time;
    if (secondOfDouble)
        return TRUE;
    MouseAction action = MouseAction::Other;
    if (event->button == 1)
        action = MouseAction::LeftButtonDown;
    else if (event->button == 2)
        action = MouseAction::MiddleButtonDown;
    else if (event->button == 3)
        action = MouseAction::RightButtonDown;
    tray->m_onMouse(action);
    return TRUE;
}

void TrayIcon::WatchForWatcher()
{
    m_watchId = g_bus_watch_name(G_BUS_TYPE_SESSION, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                 &TrayIcon::OnWatcherAppeared, &TrayIcon::OnWatcherVanished, this, nullptr);
}

void TrayIcon::ArmWatchdog()
{
    if (!m_watchdogSource && m_visible)
        m_watchdogSource = g_timeout_add(kWatchdogDelayMs, &TrayIcon::OnWatchdog, this);
}

void TrayIcon::CancelWatchdog()
{
    if (m_watchdogSource)
        g_source_remove(m_watchdogSource);
    m_watchdogSource = 0;
}

int TrayIcon::OnWatchdog(void* data)
{
    auto* self = static_cast<TrayIcon*>(data);
    self->m_watchdogSource = 0;
    if (self->m_connected)
    {
        self->m_watchdogTries = 0;
        return G_SOURCE_REMOVE;
    }
    if (self->m_watchdogTries++ >= kWatchdogMaxTries)
        return G_SOURCE_REMOVE;
    // A watcher runs but the item never registered (the library does not retry). Dispose unexports
    // the item and removes a fallback icon; the reference is kept on purpose, since after the race
    // the object holds a leaked reference to itself and its dispose must not run a second time.
    g_object_run_dispose(G_OBJECT(self->m_indicator));
    self->CreateIndicator();
    self->ArmWatchdog();
    return G_SOURCE_REMOVE;
}

void TrayIcon::OnWatcherAppeared(GDBusConnection*, const char*, const char*, void* self)
{
    static_cast<TrayIcon*>(self)->ArmWatchdog();
}

void TrayIcon::OnWatcherVanished(GDBusConnection*, const char*, void* data)
{
    auto* self = static_cast<TrayIcon*>(data);
    self->CancelWatchdog();
    self->m_watchdogTries = 0;
}

} // namespace agent

G_GNUC_END_IGNORE_DEPRECATIONS
