// A StatusNotifierWatcher stand-in for the agent's tests: it refuses the first N registrations (all of
// them with -1), as a watcher does that owns its name before it serves its object, and prints each one
// it accepts as "registered SERVICE".
//   agent_stand_in_watcher N
#include <cstdio>
#include <cstdlib>
#include <gio/gio.h>

namespace
{

// Serves a minimal watcher object on the session bus from a single-threaded main loop. main sets
// the number of refusals and asks for the bus name, OnBusAcquired exports the object described by
// this XML once the connection exists, and OnMethodCall then answers each call from the shared
// counter. What happened is reported on standard output, one line per call.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
  </interface>
</node>)xml";

// Above zero it counts down, at zero registrations are accepted, and below zero it never changes,
// so the refusals never end. With 2, the calls find 2 and 1 and are refused, and the third finds 0
// and is accepted.
int s_refusals = -1;

void OnMethodCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                  GVariant* parameters, GDBusMethodInvocation* invocation, void*)
{
    if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0 && s_refusals != 0)
    {
        if (s_refusals > 0)
            --s_refusals;
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownObject",
                                                   "Not serving yet");
        std::printf("refused\n");
        // Standard output is fully buffered when it is a pipe, so without the flush a reading
        // process would not see the line in time.
        std::fflush(stdout);
        return;
    }
    // The "&s" format borrows the string from the parameters, so it must not be freed. A host
    // registration also ends here, whatever the counter says.
    const char* service = nullptr;
    g_variant_get(parameters, "(&s)", &service);
    std::printf("registered %s\n", service);
    std::fflush(stdout);
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* OnGetProperty(GDBusConnection*, const char*, const char*, const char*, const char* property,
                        GError**, void*)
{
    if (g_strcmp0(property, "ProtocolVersion") == 0)
        return g_variant_new_int32(0);
    // The other declared property is the boolean one: a host is always reported as present.
    return g_variant_new_boolean(TRUE);
}

void OnBusAcquired(GDBusConnection* bus, const char*, void*)
{
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {&OnMethodCall, &OnGetProperty, nullptr, {}};
    g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", node->interfaces[0], &vtable, nullptr,
                                      nullptr, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    // Without an argument, or with one that is not a number, nothing is refused.
    s_refusals = argc > 1 ? std::atoi(argv[1]) : 0;
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
                   &OnBusAcquired, nullptr, nullptr, nullptr, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
    return 0;
}
