#include <cmath>
#include <gio/gio.h>
#include <glib.h>
#include <string>
#include <utility>
#include <wx/translation.h>

#include "linux/DesktopBackends.h"

namespace platform
{

Result RunHelperProgram(const std::vector<wxString>& argv, wxString* output)
{
    if (argv.empty())
        return Result::Fail(_("No program to run."));
    std::vector<std::string> args;
    for (const wxString& arg : argv)
        args.push_back(std::string(arg.fn_str()));
    std::vector<gchar*> cargs;
    for (std::string& arg : args)
        cargs.push_back(arg.data());
    cargs.push_back(nullptr);

    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    GError* error = nullptr;
    // An argument vector and no shell: a path in the arguments is only ever data.
    const gboolean ran = g_spawn_sync(nullptr, cargs.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                      output ? &out : nullptr, &err, &status, &error);
    if (!ran)
    {
        const Result failed = Result::Fail(
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            wxString::Format(_("cannot run \"%s\": %s"), argv[0], wxString::FromUTF8(error->message)));
        g_error_free(error);
        return failed;
    }
    if (output)
        *output = wxString::FromUTF8(out ? out : "");
    const wxString errors = wxString::FromUTF8(err ? err : "").Strip(wxString::both);
    g_free(out);
    g_free(err);
    if (!g_spawn_check_wait_status(status, &error))
    {
        const Result failed = Result::Fail(wxString::Format(
            // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
            _("\"%s\" failed: %s"), argv[0], errors.empty() ? wxString::FromUTF8(error->message) : errors));
        g_error_free(error);
        return failed;
    }
    return Result::Ok();
}

namespace
{

bool CallBus(GDBusConnection* bus, const char* method, GVariant* parameters, GVariant** reply)
{
    *reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                         "org.freedesktop.DBus", method, parameters, nullptr,
                                         G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    return *reply != nullptr;
}

bool HasOwner(GDBusConnection* bus, const char* name)
{
    GVariant* reply = nullptr;
    gboolean owned = FALSE;
    if (CallBus(bus, "NameHasOwner", g_variant_new("(s)", name), &reply))
    {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    return owned;
}

bool IsActivatable(GDBusConnection* bus, const char* name)
{
    GVariant* reply = nullptr;
    bool found = false;
    if (CallBus(bus, "ListActivatableNames", nullptr, &reply))
    {
        GVariantIter* names = nullptr;
        const gchar* each = nullptr;
        g_variant_get(reply, "(as)", &names);
        while (!found && g_variant_iter_next(names, "&s", &each))
            found = g_strcmp0(each, name) == 0;
        g_variant_iter_free(names);
        g_variant_unref(reply);
    }
    return found;
}

} // namespace

SessionBus SessionBus::Connect()
{
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus)
        return SessionBus(bus, Result::Ok());
    Result failed = Result::Fail(
        // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
        wxString::Format(_("the session bus cannot be reached: %s"), wxString::FromUTF8(error->message)));
    g_error_free(error);
    return SessionBus(nullptr, std::move(failed));
}

SessionBus::SessionBus(SessionBus&& other) noexcept
    : m_bus(std::exchange(other.m_bus, nullptr)), m_result(std::move(other.m_result))
{
}

SessionBus::~SessionBus()
{
    if (m_bus)
        g_object_unref(m_bus);
}

namespace
{

// Short enough that a service that comes is seen at once, long enough to cost nothing.
constexpr std::chrono::milliseconds kBusWaitStep(20);

} // namespace

bool HasSessionBusOwner(const wxString& name)
{
    const SessionBus session = SessionBus::Connect();
    return session.Get() && HasOwner(session.Get(), name.utf8_str());
}

Result WaitForBusName(const wxString& name, std::chrono::milliseconds limit, WaitClock& clock)
{
    const SessionBus session = SessionBus::Connect();
    GDBusConnection* bus = session.Get();
    if (!bus)
        return session.GetResult();
    const wxScopedCharBuffer busName = name.utf8_str();
    // A name the bus starts on demand is as good as one that is running.
    if (HasOwner(bus, busName) || IsActivatable(bus, busName))
        return Result::Ok();

    // Told by the bus when the name appears, rather than asking it again and again; the time goes by
    // the clock, looked at between short pauses.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    bool appeared = false;
    const guint watch = g_bus_watch_name_on_connection(
        bus, busName, G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, gpointer data) { *static_cast<bool*>(data) = true; },
        nullptr, &appeared, nullptr);
    const WaitClock::TimePoint until = clock.Now() + limit;
    for (;;)
    {
        while (g_main_context_iteration(context, FALSE))
        {
        }
        if (appeared || clock.Now() >= until)
            break;
        clock.Pause(kBusWaitStep);
    }
    g_bus_unwatch_name(watch);
    // Lets the watcher's clean-up run before its context goes.
    while (g_main_context_iteration(context, FALSE))
    {
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    // A name that came at the last moment, before the bus told of it, counts.
    if (!appeared)
        appeared = HasOwner(bus, busName);
    if (!appeared)
    {
        const double seconds = static_cast<double>(limit.count()) / 1000;
        // A part of a second counts as more than one, as "1.5 seconds" is said.
        // TRANSLATORS: Completes "<desktop> is not ready to take it: ..."; %s is a service's bus name.
        return Result::Fail(
            wxString::Format(wxPLURAL("\"%s\" did not appear on the session bus within %g second",
                                      "\"%s\" did not appear on the session bus within %g seconds",
                                      static_cast<unsigned>(std::ceil(seconds))),
                             name, seconds));
    }
    return Result::Ok();
}

} // namespace platform
