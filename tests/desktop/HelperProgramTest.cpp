// Waiting for a desktop's service on the session bus, with a clock the test moves.
#include <chrono>
#include <functional>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

#include "linux/DesktopBackends.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestWaitClock.h"

using namespace testing_support;

namespace
{

// Takes a name on the session bus from a connection of its own, as a service starting up does; the
// connection goes with the object.
class ServiceOnTheBus
{
public:
    // Once the constructor returns, the bus has answered or the attempt has failed, since both
    // calls block. A failure is not reported here: without a connection m_bus stays null and the
    // name is never asked for.
    ServiceOnTheBus(const std::string& address, const char* name)
    {
        // The bus accepts no other call before the client's hello, which the message-bus flag
        // makes GIO send.
        m_bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GVariant* reply = m_bus ? g_dbus_connection_call_sync(
                                      m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                      "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", name, 4u),
                                      nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr)
                                : nullptr;
        if (reply)
            g_variant_unref(reply);
    }
    // Closing the connection makes the bus release the name, so it is closed before the last
    // reference goes.
    ~ServiceOnTheBus()
    {
        if (m_bus)
        {
            g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
            g_object_unref(m_bus);
        }
    }
    // A copy would close and release the same connection twice.
    ServiceOnTheBus(const ServiceOnTheBus&) = delete;
    ServiceOnTheBus& operator=(const ServiceOnTheBus&) = delete;

private:
    GDBusConnection* m_bus = nullptr;
};

} // namespace

TEST(DesktopServiceWait, ANameThatComesLateIsWaitedFor)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.IsRunning());
    TestWaitClock clock;
    // Declared outside the callback so that the name stays owned after it returns, and after the
    // bus so that it goes first.
    std::unique_ptr<ServiceOnTheBus> service;
    // Set up beforehand because the wait blocks this thread. The name comes at 25 seconds, inside
    // the limit of 30.
    clock.At(std::chrono::seconds(25),
             [&] { service = std::make_unique<ServiceOnTheBus>(bus.Address(), "org.lumora.Test.Late"); });
    EXPECT_TRUE(platform::WaitForBusName("org.lumora.Test.Late", std::chrono::seconds(30), clock));
    ASSERT_TRUE(service);
    EXPECT_GE(clock.Passed(), std::chrono::seconds(25));
}

TEST(DesktopServiceWait, ANameThatNeverComesFailsWhenTheTimeIsUp)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.IsRunning());
    // The limit is given in milliseconds but worded in seconds: 1500 becomes "1.5 seconds", and
    // 1000 the singular "1 second" without decimals.
    for (const auto& c : {std::make_pair(1500, "1.5 seconds"), std::make_pair(30000, "30 seconds"),
                          std::make_pair(1000, "1 second")})
    {
        // A new clock per case keeps one case's time out of the next.
        TestWaitClock clock;
        const Result result =
            platform::WaitForBusName("org.lumora.Test.Never", std::chrono::milliseconds(c.first), clock);
        EXPECT_GE(clock.Passed(), std::chrono::milliseconds(c.first));
        EXPECT_EQ(result.GetMessage(),
                  wxString("\"org.lumora.Test.Never\" did not appear on the session bus within ") + c.second);
    }
}
