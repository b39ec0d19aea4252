#include <gtest/gtest.h>
#include <vector>

#include "linux/DesktopWindow.h"

TEST(DesktopWindow, CoversAMonitorWhenItHidesMostOfIt)
{
    const std::vector<wxRect> monitors{wxRect(0, 0, 1920, 1080), wxRect(1920, 0, 1280, 1024)};
    const struct
    {
        wxRect window;
        bool covers;
    } cases[] = {
        {wxRect(0, 0, 1920, 1080), true},     {wxRect(0, 0, 1920, 1079), true}, // a row short
        {wxRect(0, 32, 1920, 1048), true},                                      // below a panel
        {wxRect(-10, -10, 3300, 1100), true},                                   // beyond both
        {wxRect(1920, 0, 1280, 768), true},   // three quarters of the second
        {wxRect(1920, 0, 1280, 767), false},  // a row less than that
        {wxRect(0, 0, 960, 1080), false},     // half
        {wxRect(1000, 0, 1840, 1080), false}, // parts of both, most of neither
        {wxRect(10, 10, 300, 200), false},    {wxRect(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::CoversAnyArea(c.window, monitors), c.covers)
            << c.window.x << "," << c.window.y << " " << c.window.width << "x" << c.window.height;
    EXPECT_FALSE(platform::CoversAnyArea(wxRect(0, 0, 1920, 1080), {}));
}
