// The agent's icon and menu in the notification area: a StatusNotifierItem wherever a watcher runs
// (KDE Plasma, XFCE, waybar, GNOME with the AppIndicator extension, also on Wayland), an XEmbed icon in
// plain X11 trays while none does.
#pragma once

#include "agent/AgentLogic.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

typedef struct _GtkWidget GtkWidget;

namespace agent
{

class StatusNotifierItem;
class XEmbedIcon;

class TrayIcon
{
public:
    using CommandHandler = std::function<void(int)>;
    using MouseHandler = std::function<void(MouseAction)>;

    /// iconThemePath: a theme root holding hicolor/<size>/apps/lumora.png, or empty for the system
    /// themes. Needs GTK initialised.
    TrayIcon(const std::string& iconThemePath, CommandHandler onCommand, MouseHandler onMouse);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    void Show();
    void Hide();
    /// The activation token of the click being handled now (empty when the host gave none): a
    /// window started for it may take the focus on Wayland.
    const std::string& ActivationToken() const { return m_activationToken; }
    /// Opens the agent's own menu at the pointer (right button on the XEmbed icon, or a host's
    /// ContextMenu call).
    void PopupMenu();

private:
    void BuildMenu();
    void UpdateFallback();
    void OnRegistrationChanged(bool registered);
    void OnFallbackPress(unsigned button, std::uint32_t time);

    static void OnMenuItemActivate(GtkWidget* item, void* self);

    CommandHandler m_onCommand;
    MouseHandler m_onMouse;
    GtkWidget* m_menu = nullptr;
    std::unique_ptr<StatusNotifierItem> m_item;
    std::unique_ptr<XEmbedIcon> m_fallback;
    bool m_visible = false;
    /// Until the item's first answer neither icon shows, so a session with a watcher never sees the
    /// XEmbed icon flash up (nor pays for it).
    bool m_decided = false;
    bool m_registered = false;
    std::string m_activationToken;
    unsigned m_lastPressButton = 0;
    std::uint32_t m_lastPressTime = 0;
};

} // namespace agent
