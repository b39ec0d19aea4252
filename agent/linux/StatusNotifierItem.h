// The agent's org.kde.StatusNotifierItem on the session bus, with its menu as com.canonical.dbusmenu,
// registered with whatever org.kde.StatusNotifierWatcher runs (and again whenever that changes hands,
// as when a panel restarts). Hosts draw the icon and the menu; the clicks come back as method calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;
typedef struct _DbusmenuServer DbusmenuServer;
typedef struct _DbusmenuMenuitem DbusmenuMenuitem;
typedef struct _GDBusMethodInvocation GDBusMethodInvocation;
typedef struct _GError GError;
typedef struct _GObject GObject;
typedef struct _GAsyncResult GAsyncResult;
typedef struct _GCancellable GCancellable;

namespace agent
{

/// One picture of IconPixmap: ARGB32 pixels in network byte order, row by row.
struct IconPixmap
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> argb;
};

class StatusNotifierItem
{
public:
    struct Appearance
    {
        std::string id;
        std::string title;
        std::string iconName;
        /// Where hosts look for iconName (a theme root holding hicolor/); empty for the system themes.
        std::string iconThemePath;
        std::vector<IconPixmap> pixmaps;
        /// The exported menu in its order: each item's command id and label in the menu's form
        /// ("_Next Wallpaper"); an empty label is a separator.
        struct MenuItem
        {
            int id = 0;
            std::string label;
        };
        std::vector<MenuItem> menu;
    };

    struct Handlers
    {
        /// Primary activation (a left click in most hosts), with the activation token the host
        /// provided just before (ProvideXdgActivationToken), or empty. A window started for it
        /// takes the focus on Wayland with that token.
        std::function<void(const std::string& activationToken)> activate;
        /// Secondary activation (a middle click).
        std::function<void()> secondaryActivate;
        /// A host that draws no menu itself asks the item to show one at the pointer.
        std::function<void()> contextMenu;
        /// An item of the exported menu was clicked.
        std::function<void(int)> menuCommand;
        /// The item became known to a watcher (true) or has none any more (false).
        std::function<void(bool)> registrationChanged;
    };

    /// bus: the session connection, kept for the item's life. Starts passive; Registered() tells
    /// whether a watcher knows the item.
    StatusNotifierItem(GDBusConnection* bus, Appearance appearance, Handlers handlers);
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    /// "Active" shows the icon in the hosts, "Passive" asks them to hide it.
    void SetActive(bool active);
    bool Registered() const { return m_registered; }

private:
    void BuildMenu();
    void Register();
    void SetRegistered(bool registered);
    void CancelRetry();
    GVariant* GetProperty(const char* name) const;

    static void OnMethodCall(GDBusConnection* bus, const char* sender, const char* path,
                             const char* interface, const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, void* self);
    static GVariant* OnGetProperty(GDBusConnection* bus, const char* sender, const char* path,
                                   const char* interface, const char* property, GError** error, void* self);
    void OnNameAcquired();
    void OnNameLost();
    static void OnRequestNameReply(GObject* source, GAsyncResult* result, void* self);
    static void OnNameLostSignal(GDBusConnection* bus, const char* sender, const char* path,
                                 const char* interface, const char* signal, GVariant* parameters, void* self);
    static void OnBusClosed(GDBusConnection* bus, int remotePeerVanished, GError* error, void* self);
    static int OnCannotServe(void* self);
    static void OnWatcherAppeared(GDBusConnection* bus, const char* name, const char* owner, void* self);
    static void OnWatcherVanished(GDBusConnection* bus, const char* name, void* self);
    static void OnRegisterReply(GObject* source, GAsyncResult* result, void* data);
    static int OnRetry(void* self);
    static void OnMenuItemActivated(DbusmenuMenuitem* item, unsigned timestamp, void* self);

    GDBusConnection* m_bus;
    Appearance m_appearance;
    Handlers m_handlers;
    std::string m_busName;
    bool m_active = false;
    bool m_registered = false;
    /// Whether the first answer (registered or not) has come.
    bool m_decided = false;
    bool m_nameOwned = false;
    unsigned m_objectId = 0;
    unsigned m_nameLostId = 0;
    unsigned long m_closedId = 0;
    std::string m_activationToken;
    unsigned m_watchId = 0;
    unsigned m_retrySource = 0;
    int m_retries = 0;
    /// Cancelled when a registration call goes stale (watcher gone, item destroyed).
    GCancellable* m_cancellable = nullptr;
    DbusmenuServer* m_menuServer = nullptr;
};

} // namespace agent
