#include <cstring>
#include <gtest/gtest.h>

#include "change/MonitorLayout.h"
#include "desktop/MonitorPlacement.h"
#include "picture/Fitting.h"
#include "storage/Settings.h"
#include "tests/support/Images.h"

namespace
{

// 1920x1080 beside 2560x1440, tops aligned: the desktop is 4480x1440.
const wxRect kLeft(0, 0, 1920, 1080);
const wxRect kRight(1920, 0, 2560, 1440);
const wxSize kDesktop(4480, 1440);

} // namespace

TEST(MonitorLayout, CentredOnEachMonitor)
{
    // Smaller than the monitor: centred within it, not within the whole desktop.
    MonitorPlacement p = PlaceOnMonitor(kRight, wxSize(800, 600), kDesktop);
    EXPECT_EQ(p.m_origin, wxPoint(1920 + 880, 420));
    EXPECT_EQ(p.m_visible, wxRect(2800, 420, 800, 600));

    // Fitted for Scale on the left monitor: bars left and right inside that monitor only.
    p = PlaceOnMonitor(kLeft, wxSize(1440, 1080), kDesktop);
    EXPECT_EQ(p.m_origin, wxPoint(240, 0));
    EXPECT_EQ(p.m_visible, wxRect(240, 0, 1440, 1080));

    // Larger than the monitor: cut to the monitor, never spilling onto its neighbour.
    p = PlaceOnMonitor(kLeft, wxSize(3000, 1500), kDesktop);
    EXPECT_EQ(p.m_origin, wxPoint(-540, -210));
    EXPECT_EQ(p.m_visible, kLeft);

    // An odd overflow cuts the extra column on the right, as the single screen does.
    p = PlaceOnMonitor(kLeft, wxSize(1923, 1080), kDesktop);
    EXPECT_EQ(p.m_origin.x, -1);

    // The monitor's own size fills it exactly.
    p = PlaceOnMonitor(kRight, kRight.GetSize(), kDesktop);
    EXPECT_EQ(p.m_origin, kRight.GetTopLeft());
    EXPECT_EQ(p.m_visible, kRight);
}

TEST(MonitorLayout, MonitorsPartlyOrWhollyOffTheDesktop)
{
    // A monitor list that is ahead of the root window's size (a layout change under way).
    MonitorPlacement p = PlaceOnMonitor(wxRect(3840, 0, 1920, 1080), wxSize(1920, 1080), wxSize(4480, 1080));
    EXPECT_EQ(p.m_visible, wxRect(3840, 0, 640, 1080));
    p = PlaceOnMonitor(wxRect(5000, 0, 1920, 1080), wxSize(800, 600), wxSize(4480, 1080));
    EXPECT_TRUE(p.m_visible.IsEmpty());
}

TEST(MonitorLayout, NeededSizeServesTheLargestMonitor)
{
    const std::vector<wxSize> monitors{kLeft.GetSize(), kRight.GetSize()};
    EXPECT_EQ(GetNeededSizeForMonitors(wxSize(4000, 3000), monitors, WallpaperStyle::Scale),
              wxSize(1920, 1440));
    EXPECT_EQ(GetNeededSizeForMonitors(wxSize(4000, 3000), monitors, WallpaperStyle::Cover),
              wxSize(2560, 1920));
    EXPECT_EQ(GetNeededSizeForMonitors(wxSize(4000, 3000), monitors, WallpaperStyle::Center),
              wxSize(4000, 3000));
    // A portrait monitor beside a landscape one: each side from the monitor that needs more of it.
    EXPECT_EQ(
        GetNeededSizeForMonitors(wxSize(4000, 3000), {{1920, 1080}, {1080, 1920}}, WallpaperStyle::Cover),
        wxSize(2560, 1920));
}

TEST(MonitorLayout, FitterMakesEachMonitorsPictureFromTheOriginal)
{
    wxImage source(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            source.SetRGB(x, y, x % 256, y % 256, (x * 7 + y * 3) % 256);
    const wxImage untouched = source.Copy();
    PixelImage picture = ToPixelImage(source);

    EXPECT_FALSE(MakeMonitorFitter(picture, picture.GetSize(), WallpaperStyle::Center, true));
    EXPECT_FALSE(MakeMonitorFitter(picture, picture.GetSize(), WallpaperStyle::Stretch, true));
    EXPECT_FALSE(MakeMonitorFitter(picture, picture.GetSize(), WallpaperStyle::Tile, true));

    const platform::MonitorFitter scale =
        MakeMonitorFitter(picture, picture.GetSize(), WallpaperStyle::Scale, true);
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale(wxSize(2560, 1440))->GetSize(), wxSize(1920, 1440));
    EXPECT_EQ(scale(wxSize(1080, 1920))->GetSize(), wxSize(1080, 810));

    const platform::MonitorFitter cover =
        MakeMonitorFitter(picture, picture.GetSize(), WallpaperStyle::Cover, false);
    ASSERT_TRUE(cover);
    const wxImage fitted = ToWxImage(*cover(wxSize(2560, 1440)));
    wxImage expected = untouched.Copy();
    ASSERT_TRUE(InPixels(expected, [](PixelImage& p) { return CoverImage(p, 2560, 1440, false); }));
    ASSERT_EQ(fitted.GetSize(), wxSize(2560, 1440));
    EXPECT_EQ(std::memcmp(fitted.GetData(), expected.GetData(), 2560 * 1440 * 3), 0);

    // The primary monitor's fitting, done afterwards on the same image, leaves the fitters' source
    // alone, and they leave the caller's picture alone.
    ASSERT_TRUE(ScaleImage(picture, 1920, 1080, true));
    const wxImage again = ToWxImage(*cover(wxSize(2560, 1440)));
    EXPECT_EQ(std::memcmp(again.GetData(), expected.GetData(), 2560 * 1440 * 3), 0);
    EXPECT_EQ(picture.GetSize(), wxSize(1440, 1080));
}
