#include "agent/linux/StatusNotifierItem.h"

#include "agent/AgentLogic.h"

#include <cstring>
#include <gio/gio.h>
#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>
#include <unistd.h>

namespace agent
{

namespace
{

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr int kRegisterTimeoutMs = 5000;
// A watcher may own its name a moment before it serves its object (status-notifier-watcher does),
// so a refused registration is tried again a few times before the item counts as unregistered.
constexpr unsigned kRetryDelayMs = 500;
constexpr int kMaxRetries = 10;
// Separators need an id of their own in the exported menu; the commands keep theirs (1001...).
constexpr int kSeparatorId = 1;

constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>
    </method>
    <method name="ProvideXdgActivationToken"><arg name="token" type="s" direction="in"/></method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* ItemInterfaceInfo()
{
    // Parsed once and kept for the process, as every exported object needs it.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return g_dbus_node_info_lookup_interface(node, kItemInterface);
}

GVariant* PixmapsVariant(const std::vector<IconPixmap>& pixmaps)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    for (const IconPixmap& pixmap : pixmaps)
    {
        GVariant* bytes =
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixmap.argb.data(), pixmap.argb.size(), 1);
        g_variant_builder_add(&builder, "(ii@ay)", pixmap.width, pixmap.height, bytes);
    }
    return g_variant_builder_end(&builder);
}

// A token is handed on to a started program in its environment: only a plain one of a sane length.
bool IsUsableToken(const char* token)
{
    if (!token || !token[0] || std::strlen(token) > 1024)
        return false;
    for (const char* c = token; *c; ++c)
        if (*c <= ' ' || *c > '~')
            return false;
    return true;
}

GVariant* NoPixmaps()
{
    return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

} // namespace

StatusNotifierItem::StatusNotifierItem(GDBusConnection* bus, Appearance appearance, Handlers handlers)
    : m_bus(static_cast<GDBusConnection*>(g_object_ref(bus))), m_appearance(std::move(appearance)),
      m_handlers(std::move(handlers)), m_cancellable(g_cancellable_new())
{
    // The well-known name form that the StatusNotifierItem protocol defines, which every watcher accepts.
    m_busName = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
    BuildMenu();
    static const GDBusInterfaceVTable vtable = {
        &StatusNotifierItem::OnMethodCall, &StatusNotifierItem::OnGetProperty, nullptr, {}};
    m_objectId = g_dbus_connection_register_object(m_bus, kItemPath, ItemInterfaceInfo(), &vtable, this,
                                                   nullptr, nullptr);
    if (!m_objectId)
    {
        // No host could reach an item without its object (another one at the path, a closed bus):
        // the owner falls back to its other icon, told from the main loop as any answer is.
        m_retrySource = g_idle_add(&StatusNotifierItem::OnCannotServe, this);
        return;
    }
    // The name is asked for and given back by hand rather than through g_bus_own_name: that one
    // gives it back with a blocking call at the end and warns when the session bus has closed in
    // the meantime, as it does when the session ends.
    m_nameLostId = g_dbus_connection_signal_subscribe(
        m_bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameLost", "/org/freedesktop/DBus",
        m_busName.c_str(), G_DBUS_SIGNAL_FLAGS_NONE, &StatusNotifierItem::OnNameLostSignal, this, nullptr);
    m_closedId = g_signal_connect(m_bus, "closed", G_CALLBACK(&StatusNotifierItem::OnBusClosed), this);
    g_dbus_connection_call(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "RequestName", g_variant_new("(su)", m_busName.c_str(), 4U /* DO_NOT_QUEUE */),
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, m_cancellable,
                           &StatusNotifierItem::OnRequestNameReply, this);
}

StatusNotifierItem::~StatusNotifierItem()
{
    CancelRetry();
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
    if (m_watchId)
        g_bus_unwatch_name(m_watchId);
    if (m_nameLostId)
        g_dbus_connection_signal_unsubscribe(m_bus, m_nameLostId);
    if (m_closedId)
        g_signal_handler_disconnect(m_bus, m_closedId);
    if (m_nameOwned && !g_dbus_connection_is_closed(m_bus))
    {
        // Given back without waiting for the answer; whatever it is, the process is about to go.
        g_dbus_connection_call(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "ReleaseName", g_variant_new("(s)", m_busName.c_str()), nullptr,
                               G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
        g_dbus_connection_flush_sync(m_bus, nullptr, nullptr);
    }
    if (m_objectId)
        g_dbus_connection_unregister_object(m_bus, m_objectId);
    g_object_unref(m_menuServer);
    g_object_unref(m_bus);
}

void StatusNotifierItem::BuildMenu()
{
    // The exported menu has no notion of a default item, so hosts that draw it themselves (every
    // StatusNotifierItem host) show "Lumora" like its neighbours; it is bold only in the menu the agent
    // draws itself.
    m_menuServer = dbusmenu_server_new(kMenuPath);
    DbusmenuMenuitem* root = dbusmenu_menuitem_new_with_id(0);
    for (const Appearance::MenuItem& entry : m_appearance.menu)
    {
        DbusmenuMenuitem* item = dbusmenu_menuitem_new_with_id(entry.label.empty() ? kSeparatorId : entry.id);
        if (!entry.label.empty())
        {
            dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, entry.label.c_str());
            g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                             G_CALLBACK(&StatusNotifierItem::OnMenuItemActivated), this);
        }
        else
        {
            dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TYPE,
                                           DBUSMENU_CLIENT_TYPES_SEPARATOR);
        }
        dbusmenu_menuitem_child_append(root, item);
        g_object_unref(item);
    }
    dbusmenu_server_set_root(m_menuServer, root);
    g_object_unref(root);
}

void StatusNotifierItem::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    g_dbus_connection_emit_signal(m_bus, nullptr, kItemPath, kItemInterface, "NewStatus",
                                  g_variant_new("(s)", active ? "Active" : "Passive"), nullptr);
}

void StatusNotifierItem::Register()
{
    g_dbus_connection_call(m_bus, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", m_busName.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                           kRegisterTimeoutMs, m_cancellable, &StatusNotifierItem::OnRegisterReply, this);
}

void StatusNotifierItem::SetRegistered(bool registered)
{
    // The first answer counts even when it is "no": until then the owner shows nothing.
    if (registered == m_registered && m_decided)
        return;
    m_decided = true;
    m_registered = registered;
    if (m_handlers.registrationChanged)
        m_handlers.registrationChanged(registered);
}

void StatusNotifierItem::CancelRetry()
{
    if (m_retrySource)
        g_source_remove(m_retrySource);
    m_retrySource = 0;
}

GVariant* StatusNotifierItem::GetProperty(const char* name) const
{
    const std::string property(name);
    if (property == "Category")
        return g_variant_new_string("ApplicationStatus");
    if (property == "Id")
        return g_variant_new_string(m_appearance.id.c_str());
    if (property == "Title")
        return g_variant_new_string(m_appearance.title.c_str());
    if (property == "Status")
        return g_variant_new_string(m_active ? "Active" : "Passive");
    if (property == "WindowId")
        return g_variant_new_int32(0);
    if (property == "IconThemePath")
        return g_variant_new_string(m_appearance.iconThemePath.c_str());
    if (property == "IconName")
        return g_variant_new_string(m_appearance.iconName.c_str());
    if (property == "IconPixmap")
        return PixmapsVariant(m_appearance.pixmaps);
    if (property == "OverlayIconPixmap" || property == "AttentionIconPixmap")
        return NoPixmaps();
    if (property == "OverlayIconName" || property == "AttentionIconName" || property == "AttentionMovieName")
        return g_variant_new_string("");
    if (property == "ToolTip")
        return g_variant_new("(s@a(iiay)ss)", "", NoPixmaps(), m_appearance.title.c_str(), "");
    if (property == "ItemIsMenu")
        return g_variant_new_boolean(FALSE);
    if (property == "Menu")
        return g_variant_new_object_path(kMenuPath);
    return nullptr;
}

void StatusNotifierItem::OnMethodCall(GDBusConnection*, const char*, const char*, const char*,
                                      const char* method, GVariant* parameters,
                                      GDBusMethodInvocation* invocation, void* data)
{
    auto* self = static_cast<StatusNotifierItem*>(data);
    // The reply goes first: what a click starts must not keep the host waiting.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    const std::string name(method);
    if (name == "ProvideXdgActivationToken")
    {
        const gchar* token = nullptr;
        g_variant_get(parameters, "(&s)", &token);
        self->m_activationToken = IsUsableToken(token) ? token : "";
        return;
    }
    // A token belongs to the one activation that follows it.
    const std::string token = std::move(self->m_activationToken);
    self->m_activationToken.clear();
    if (name == "Activate" && self->m_handlers.activate)
        self->m_handlers.activate(token);
    else if (name == "SecondaryActivate" && self->m_handlers.secondaryActivate)
        self->m_handlers.secondaryActivate();
    else if (name == "ContextMenu" && self->m_handlers.contextMenu)
        self->m_handlers.contextMenu();
}

GVariant* StatusNotifierItem::OnGetProperty(GDBusConnection*, const char*, const char*, const char*,
                                            const char* property, GError** error, void* data)
{
    GVariant* value = static_cast<StatusNotifierItem*>(data)->GetProperty(property);
    if (!value)
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", property);
    return value;
}

void StatusNotifierItem::OnRequestNameReply(GObject* source, GAsyncResult* result, void* data)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
    {
        g_error_free(error);
        return;
    }
    auto* self = static_cast<StatusNotifierItem*>(data);
    guint32 answer = 0;
    if (reply)
    {
        g_variant_get(reply, "(u)", &answer);
        g_variant_unref(reply);
    }
    if (error)
        g_error_free(error);
    // 1: the primary owner now. Anything else (taken, or no answer) leaves the item unreachable.
    if (answer == 1)
        self->OnNameAcquired();
    else
        self->OnNameLost();
}

void StatusNotifierItem::OnNameLostSignal(GDBusConnection*, const char*, const char*, const char*,
                                          const char*, GVariant*, void* data)
{
    static_cast<StatusNotifierItem*>(data)->OnNameLost();
}

void StatusNotifierItem::OnBusClosed(GDBusConnection*, gboolean, GError*, void* data)
{
    static_cast<StatusNotifierItem*>(data)->OnNameLost();
}

int StatusNotifierItem::OnCannotServe(void* data)
{
    auto* self = static_cast<StatusNotifierItem*>(data);
    self->m_retrySource = 0;
    self->SetRegistered(false);
    return G_SOURCE_REMOVE;
}

void StatusNotifierItem::OnNameAcquired()
{
    m_nameOwned = true;
    if (!m_watchId)
        m_watchId = g_bus_watch_name_on_connection(m_bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                   &StatusNotifierItem::OnWatcherAppeared,
                                                   &StatusNotifierItem::OnWatcherVanished, this, nullptr);
}

void StatusNotifierItem::OnNameLost()
{
    // Without its name no watcher can reach the item (or the bus is gone): the owner falls back.
    m_nameOwned = false;
    if (m_watchId)
        g_bus_unwatch_name(m_watchId);
    m_watchId = 0;
    CancelRetry();
    SetRegistered(false);
}

void StatusNotifierItem::OnWatcherAppeared(GDBusConnection*, const char*, const char*, void* data)
{
    auto* self = static_cast<StatusNotifierItem*>(data);
    self->CancelRetry();
    self->m_retries = 0;
    self->Register();
}

void StatusNotifierItem::OnWatcherVanished(GDBusConnection*, const char*, void* data)
{
    auto* self = static_cast<StatusNotifierItem*>(data);
    self->CancelRetry();
    g_cancellable_cancel(self->m_cancellable);
    g_object_unref(self->m_cancellable);
    self->m_cancellable = g_cancellable_new();
    self->SetRegistered(false);
}

void StatusNotifierItem::OnRegisterReply(GObject* source, GAsyncResult* result, void* data)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply)
        g_variant_unref(reply);
    // A cancelled call belongs to a watcher that is gone or an item that is destroyed.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
    {
        g_error_free(error);
        return;
    }
    auto* self = static_cast<StatusNotifierItem*>(data);
    if (!error)
    {
        self->m_retries = 0;
        self->SetRegistered(true);
        return;
    }
    g_error_free(error);
    if (self->m_retries++ < kMaxRetries)
        self->m_retrySource = g_timeout_add(kRetryDelayMs, &StatusNotifierItem::OnRetry, self);
    else
        self->SetRegistered(false);
}

int StatusNotifierItem::OnRetry(void* data)
{
    auto* self = static_cast<StatusNotifierItem*>(data);
    self->m_retrySource = 0;
    self->Register();
    return G_SOURCE_REMOVE;
}

void StatusNotifierItem::OnMenuItemActivated(DbusmenuMenuitem* item, unsigned, void* data)
{
    auto* self = static_cast<StatusNotifierItem*>(data);
    if (self->m_handlers.menuCommand)
        self->m_handlers.menuCommand(dbusmenu_menuitem_get_id(item));
}

} // namespace agent
