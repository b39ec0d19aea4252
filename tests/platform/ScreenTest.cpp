#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "tests/support/TestSupport.h"
#include "core/platform/Screen.h"

using namespace testing_support;

namespace
{

// Makes the server GDK's default display, opening it beside any display an earlier test used.
bool UseDisplay(const XvfbServer& server)
{
    if (!server.IsRunning())
        return false;
    if (!gdk_display_get_default())
        return gtk_init_check(nullptr, nullptr);
    GdkDisplay* display = gdk_display_open(server.Display().c_str());
    if (!display)
        return false;
    gdk_display_manager_set_default_display(gdk_display_manager_get(), display);
    return true;
}

} // namespace

TEST(Screen, SizeOfAnXvfbScreen)
{
    XvfbServer server("1280x1024x24");
    ASSERT_TRUE(UseDisplay(server));
    EXPECT_EQ(platform::GetScreenSize(), wxSize(1280, 1024));
}

TEST(Screen, HiDpiScaleStillGivesPhysicalPixels)
{
    XvfbServer server("1600x1200x24");
    ScopedEnv scale("GDK_SCALE", "2");
    ASSERT_TRUE(UseDisplay(server));
    // GDK itself now measures in logical pixels, half as many.
    GdkMonitor* monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
    GdkRectangle logical;
    gdk_monitor_get_geometry(monitor, &logical);
    ASSERT_EQ(gdk_monitor_get_scale_factor(monitor), 2);
    EXPECT_EQ(logical.width, 800);
    EXPECT_EQ(platform::GetScreenSize(), wxSize(1600, 1200));
}
