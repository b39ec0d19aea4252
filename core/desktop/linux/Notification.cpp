// Desktop notifications through org.freedesktop.Notifications on the session bus.
#include "desktop/Notification.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <gio/gio.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform
{

namespace
{

constexpr long long kQuietSeconds = 60 * 60;
constexpr int kCallTimeoutMs = 5000;
// Longer than one changer's two calls to the server at their slowest, so that changers failing at
// the same moment take their turns; a holder stuck beyond that is no reason to show anything twice.
constexpr auto kLockWait = std::chrono::seconds(15);

// The name a kind has in the record.
const char* KindName(FailureKind kind)
{
    switch (kind)
    {
    case FailureKind::PictureUnusable:
        return "picture";
    case FailureKind::Desktop:
        return "desktop";
    case FailureKind::NoDesktop:
        return "no-desktop";
    case FailureKind::Storage:
        return "storage";
    case FailureKind::Other:
        break;
    }
    return "other";
}

std::string RecordPath()
{
    // Per session and private to the user; gone at log-out, as the quiet hour should be.
    return std::string(g_get_user_runtime_dir()) + "/Lumora-notified";
}

// The record's lock, held from reading the record to writing it back: changers that fail at the same
// moment would otherwise each find no notice of their kind and each show one.
class RecordLock
{
public:
    RecordLock()
    {
        const std::string path = RecordPath() + ".lock";
        m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        const auto until = std::chrono::steady_clock::now() + kLockWait;
        while (flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        {
            // A file system without locks has no other holder either.
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            if (std::chrono::steady_clock::now() > until)
            {
                m_timedOut = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~RecordLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    /// Another changer held it all the time waited.
    bool TimedOut() const { return m_timedOut; }

private:
    int m_fd = -1;
    bool m_timedOut = false;
};

struct Entry
{
    long long time;
    std::string kind;
};

// Lines of "<seconds since the epoch> <kind>". Links are never followed: the record is ours alone.
// Anything but a file in its place (a named pipe would hold the open up) counts as no record.
std::vector<Entry> ReadRecord(long long now)
{
    std::vector<Entry> entries;
    const int fd = open(RecordPath().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return entries;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return entries;
    }
    std::FILE* file = fdopen(fd, "r");
    if (!file)
    {
        close(fd);
        return entries;
    }
    long long time = 0;
    char kind[32];
    while (entries.size() < 64 && std::fscanf(file, "%lld %31s", &time, kind) == 2)
    {
        // Entries older than the quiet hour, or from a clock set back, no longer count.
        if (time <= now && now - time < kQuietSeconds)
            entries.push_back({time, kind});
    }
    std::fclose(file);
    return entries;
}

// Written to a new temporary file of our own (O_EXCL: never one that is there already, nor a link
// planted in its place) and renamed over the record, which replaces a link rather than following it.
void WriteRecord(const std::vector<Entry>& entries)
{
    const std::string path = RecordPath();
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        return;
    std::string text;
    for (const Entry& entry : entries)
        text += std::to_string(entry.time) + " " + entry.kind + "\n";
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();)
    {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        ok = wrote > 0 || (wrote < 0 && errno == EINTR);
        if (wrote > 0)
            done += static_cast<size_t>(wrote);
    }
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0)
        unlink(temporary.c_str());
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

void NotifyFailure(const wxString& message, FailureKind kind)
{
    // Someone at a terminal has read it there already.
    if (isatty(STDERR_FILENO))
        return;
    // A lock that could not even be opened leaves the record as unguarded as before; one that another
    // changer would not give up leaves the failure unnotified rather than shown twice: it is on
    // standard error anyway.
    const RecordLock lock;
    if (lock.TimedOut())
        return;
    const long long now = static_cast<long long>(std::time(nullptr));
    std::vector<Entry> entries = ReadRecord(now);
    const std::string name = KindName(kind);
    for (const Entry& entry : entries)
    {
        if (entry.kind == name)
            return;
    }
    if (!SendNotification(message))
        return;
    entries.push_back({now, name});
    WriteRecord(entries);
}

} // namespace platform
