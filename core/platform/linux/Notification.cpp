// Desktop notifications through org.freedesktop.Notifications on the session bus.
#include "core/platform/Notification.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <gio/gio.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform
{

namespace
{

constexpr long long kQuietSeconds = 60 * 60;
constexpr int kCallTimeoutMs = 5000;

// A stable fingerprint of the message (FNV-1a), so the record holds no message text.
std::string Fingerprint(const wxString& message)
{
    unsigned long long hash = 1469598103934665603ULL;
    const wxScopedCharBuffer bytes = message.utf8_str();
    for (const char* p = bytes.data(); *p; ++p)
    {
        hash ^= static_cast<unsigned char>(*p);
        hash *= 1099511628211ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", hash);
    return text;
}

std::string RecordPath()
{
    // Per session and private to the user; gone at log-out, as the quiet hour should be.
    return std::string(g_get_user_runtime_dir()) + "/Lumora-notified";
}

struct Entry
{
    long long time;
    std::string fingerprint;
};

std::vector<Entry> ReadRecord(long long now)
{
    std::vector<Entry> entries;
    std::FILE* file = std::fopen(RecordPath().c_str(), "r");
    if (!file)
        return entries;
    long long time = 0;
    char fingerprint[17];
    while (std::fscanf(file, "%lld %16s", &time, fingerprint) == 2)
    {
        // Entries older than the quiet hour, or from a clock set back, no longer count.
        if (time <= now && now - time < kQuietSeconds)
            entries.push_back({time, fingerprint});
    }
    std::fclose(file);
    return entries;
}

void WriteRecord(const std::vector<Entry>& entries)
{
    const std::string path = RecordPath();
    const std::string temporary = path + "." + std::to_string(getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file)
        return;
    bool ok = true;
    for (const Entry& entry : entries)
        ok = std::fprintf(file, "%lld %s\n", entry.time, entry.fingerprint.c_str()) > 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}

// A session with notifications has its bus address in the environment or its socket in the runtime
// folder. Without either, asking for the bus would launch a private one for the X display, which
// outlives the changer and has no notification server anyway.
bool HasSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && address[0])
        return true;
    gchar* socket = g_build_filename(g_get_user_runtime_dir(), "bus", nullptr);
    const bool exists = g_file_test(socket, G_FILE_TEST_EXISTS);
    g_free(socket);
    return exists;
}

bool SupportsMarkup(GDBusConnection* bus)
{
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
    if (!reply)
        return false;
    GVariantIter* capabilities = nullptr;
    const gchar* each = nullptr;
    bool markup = false;
    g_variant_get(reply, "(as)", &capabilities);
    while (!markup && g_variant_iter_next(capabilities, "&s", &each))
        markup = g_strcmp0(each, "body-markup") == 0;
    g_variant_iter_free(capabilities);
    g_variant_unref(reply);
    return markup;
}

// A server that reads markup would take "<" or "&" in a path for the start of a tag or an entity.
std::string BodyText(const wxString& message, bool markup)
{
    std::string text(message.utf8_str());
    if (!markup)
        return text;
    std::string out;
    for (const char c : text)
    {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

bool SendNotification(const wxString& message)
{
    if (!HasSessionBus())
        return false;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return false;
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("Lumora"));
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(1));
    const std::string body = BodyText(message, SupportsMarkup(bus));
    // The bus may start a server that runs on demand; when there is none the call fails quietly.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify",
        g_variant_new("(susssasa{sv}i)", "Lumora", 0u, "lumora", "Lumora", body.c_str(), nullptr, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
    g_object_unref(bus);
    if (!reply)
        return false;
    g_variant_unref(reply);
    return true;
}

} // namespace

void NotifyFailure(const wxString& message)
{
    // Someone at a terminal has read it there already.
    if (isatty(STDERR_FILENO))
        return;
    const long long now = static_cast<long long>(std::time(nullptr));
    std::vector<Entry> entries = ReadRecord(now);
    const std::string fingerprint = Fingerprint(message);
    for (const Entry& entry : entries)
    {
        if (entry.fingerprint == fingerprint)
            return;
    }
    if (!SendNotification(message))
        return;
    entries.push_back({now, fingerprint});
    WriteRecord(entries);
}

} // namespace platform
