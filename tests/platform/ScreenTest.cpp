#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/platform/Screen.h"

using namespace testing_support;

// GDK opens its display once per process, so each case is its own test (ctest runs each test
// in a process of its own).
TEST(Screen, SizeOfAnXvfbScreen)
{
    XvfbServer server("1280x1024x24");
    ASSERT_TRUE(server.IsRunning());
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    EXPECT_EQ(platform::GetScreenSize(), wxSize(1280, 1024));
}

TEST(Screen, HiDpiScaleStillGivesPhysicalPixels)
{
    XvfbServer server("1600x1200x24");
    ASSERT_TRUE(server.IsRunning());
    ScopedEnv scale("GDK_SCALE", "2");
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    EXPECT_EQ(platform::GetScreenSize(), wxSize(1600, 1200));
}
