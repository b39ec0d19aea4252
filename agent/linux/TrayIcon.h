// The agent's icon and menu in the notification area: a StatusNotifierItem where a watcher runs
// (GNOME with the AppIndicator extension, KDE Plasma, XFCE, also on Wayland), an XEmbed icon in
// plain X11 trays otherwise.
#pragma once

#include "agent/AgentLogic.h"

#include <cstdint>
#include <functional>
#include <string>

typedef struct _AppIndicator AppIndicator;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkStatusIcon GtkStatusIcon;
typedef struct _GdkEventButton GdkEventButton;
typedef struct _GDBusConnection GDBusConnection;

namespace agent
{

class TrayIcon
{
public:
    using CommandHandler = std::function<void(int)>;
    using MouseHandler = std::function<void(MouseAction)>;

    /// iconPath: an absolute PNG path, which every StatusNotifierItem host resolves, or a theme
    /// icon name. Needs GTK initialised.
    TrayIcon(const std::string& iconPath, CommandHandler onCommand, MouseHandler onMouse);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    void Show();
    void Hide();
    /// Opens the menu at the pointer (right button on the XEmbed icon).
    void PopupMenu();

private:
    void BuildMenu();
    void CreateIndicator();
    GtkStatusIcon* CreateFallbackIcon();
    void RemoveFallbackIcon(GtkStatusIcon* icon);
    void WatchForWatcher();
    void ArmWatchdog();
    void CancelWatchdog();

    static GtkStatusIcon* OnFallback(AppIndicator* indicator);
    static void OnUnfallback(AppIndicator* indicator, GtkStatusIcon* icon);
    static void OnConnectionChanged(AppIndicator* indicator, int connected, void* self);
    static void OnMenuItemActivate(GtkWidget* item, void* self);
    static int OnIconButtonPress(GtkStatusIcon* icon, GdkEventButton* event, void* self);
    static int OnWatchdog(void* self);
    static void OnWatcherAppeared(GDBusConnection* bus, const char* name, const char* owner, void* self);
    static void OnWatcherVanished(GDBusConnection* bus, const char* name, void* self);

    std::string m_iconPath;
    CommandHandler m_onCommand;
    MouseHandler m_onMouse;
    GtkWidget* m_menu = nullptr;
    GtkWidget* m_itemNext = nullptr;
    AppIndicator* m_indicator = nullptr;
    GtkStatusIcon* m_fallbackIcon = nullptr;
    bool m_visible = false;
    bool m_connected = false;
    unsigned m_watchId = 0;
    unsigned m_watchdogSource = 0;
    int m_watchdogTries = 0;
    unsigned m_lastPressButton = 0;
    std::uint32_t m_lastPressTime = 0;
};

} // namespace agent
