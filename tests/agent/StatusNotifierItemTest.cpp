// The StatusNotifierItem's methods as a host calls them, on a private session bus: each method reaches
// its own handler, a token provided before Activate comes with it (and with nothing after it), and an
// unknown method is refused without touching any handler.
#include <chrono>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "agent/linux/StatusNotifierItem.h"
#include "tests/support/TestSupport.h"

using agent::StatusNotifierItem;
using namespace testing_support;

namespace
{

// Runs the default main context until the condition holds or five seconds have passed.
template <typename Condition> bool SpinUntil(Condition condition)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition() && std::chrono::steady_clock::now() < until)
        g_main_context_iteration(nullptr, FALSE);
    return condition();
}

class ItemOnABus : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.IsRunning());
        m_itemBus = g_dbus_connection_new_for_address_sync(
            m_bus.Address().c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        m_host = g_dbus_connection_new_for_address_sync(
            m_bus.Address().c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_itemBus && m_host);
        StatusNotifierItem::Handlers handlers;
        handlers.activate = [this](const std::string& token) { m_calls.push_back("activate:" + token); };
        handlers.secondaryActivate = [this] { m_calls.push_back("secondary"); };
        handlers.contextMenu = [this] { m_calls.push_back("menu"); };
        m_item = std::make_unique<StatusNotifierItem>(m_itemBus, StatusNotifierItem::Appearance{}, handlers);
        m_name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
        ASSERT_TRUE(SpinUntil([this] { return HasOwner(); }));
    }

    void TearDown() override
    {
        m_item.reset();
        if (m_host)
            g_object_unref(m_host);
        if (m_itemBus)
            g_object_unref(m_itemBus);
    }

    bool HasOwner()
    {
        GVariant* reply = g_dbus_connection_call_sync(
            m_host, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", m_name.c_str()), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000,
            nullptr, nullptr);
        gboolean owned = FALSE;
        if (reply)
        {
            g_variant_get(reply, "(b)", &owned);
            g_variant_unref(reply);
        }
        return owned;
    }

    // Calls a method of the item as a host does, spinning the item's loop until the answer comes;
    // the error's text, or empty when it succeeded.
    std::string Call(const char* method, GVariant* parameters)
    {
        struct Answer
        {
            bool done = false;
            std::string error;
        } answer;
        g_dbus_connection_call(
            m_host, m_name.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", method, parameters,
            nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data)
            {
                auto* out = static_cast<Answer*>(data);
                GError* error = nullptr;
                if (GVariant* reply =
                        g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error))
                    g_variant_unref(reply);
                if (error)
                {
                    out->error = error->message;
                    g_error_free(error);
                }
                out->done = true;
            },
            &answer);
        EXPECT_TRUE(SpinUntil([&answer] { return answer.done; })) << method;
        return answer.error;
    }

    PrivateSessionBus m_bus;
    GDBusConnection* m_itemBus = nullptr;
    GDBusConnection* m_host = nullptr;
    std::unique_ptr<StatusNotifierItem> m_item;
    std::string m_name;
    std::vector<std::string> m_calls;
};

} // namespace

TEST_F(ItemOnABus, EachMethodReachesItsOwnHandler)
{
    EXPECT_EQ(Call("Activate", g_variant_new("(ii)", 10, 20)), "");
    EXPECT_EQ(Call("SecondaryActivate", g_variant_new("(ii)", 10, 20)), "");
    EXPECT_EQ(Call("ContextMenu", g_variant_new("(ii)", 10, 20)), "");
    // Scroll is part of the protocol and does nothing here.
    EXPECT_EQ(Call("Scroll", g_variant_new("(is)", 1, "vertical")), "");
    EXPECT_EQ(m_calls, (std::vector<std::string>{"activate:", "secondary", "menu"}));
}

TEST_F(ItemOnABus, AnActivationTokenGoesWithTheNextActivationOnly)
{
    EXPECT_EQ(Call("ProvideXdgActivationToken", g_variant_new("(s)", "kwin-42_token")), "");
    EXPECT_EQ(Call("Activate", g_variant_new("(ii)", 0, 0)), "");
    EXPECT_EQ(Call("Activate", g_variant_new("(ii)", 0, 0)), "");
    // A token followed by another click is not kept for a later activation.
    EXPECT_EQ(Call("ProvideXdgActivationToken", g_variant_new("(s)", "spent")), "");
    EXPECT_EQ(Call("SecondaryActivate", g_variant_new("(ii)", 0, 0)), "");
    EXPECT_EQ(Call("Activate", g_variant_new("(ii)", 0, 0)), "");
    // A token that could not travel in an environment variable is dropped.
    EXPECT_EQ(Call("ProvideXdgActivationToken", g_variant_new("(s)", "two words\n")), "");
    EXPECT_EQ(Call("Activate", g_variant_new("(ii)", 0, 0)), "");
    EXPECT_EQ(m_calls, (std::vector<std::string>{"activate:kwin-42_token", "activate:", "secondary",
                                                 "activate:", "activate:"}));
}

TEST_F(ItemOnABus, AnUnknownMethodIsRefusedAndTouchesNothing)
{
    EXPECT_NE(Call("Quit", g_variant_new("(ii)", 0, 0)).find("No such method"), std::string::npos);
    EXPECT_NE(Call("Activate", g_variant_new("(s)", "x")), "");
    EXPECT_TRUE(m_calls.empty());
}
