/*
 * Checks that the tag made from WAYLAND_DISPLAY is a plain name even for paths and spaces, and
 * falls back to wayland-0 when the variable is empty.
 */
#include <gtest/gtest.h>

#include "linux/DesktopBackends.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

TEST(WaylandSessions, EachDisplayHasAPlainTagOfItsOwn)
{
    {
        ScopedEnv display("WAYLAND_DISPLAY", "wayland-1");
        EXPECT_EQ(platform::WaylandDisplayTag(), "wayland-1");
    }
    {
        ScopedEnv display("WAYLAND_DISPLAY", "");
        EXPECT_EQ(platform::WaylandDisplayTag(), "wayland-0");
    }
    std::set<std::string> tags;
    for (const char* name :
         {"/run/user/1000/wayland-1", "/run/user/1000/wayland-2", "../wayland-1", "way land"})
    {
        ScopedEnv display("WAYLAND_DISPLAY", name);
        const wxString tag = platform::WaylandDisplayTag();
        EXPECT_TRUE(platform::IsPlainName(tag)) << name << ": " << tag;
        // The insertion reports false for a tag already in the set, so two displays sharing one
        // fail here.
        EXPECT_TRUE(tags.insert(std::string(tag.utf8_str())).second) << name;
    }
}
