// gtest and the framework first: Xlib's macros (None, Bool) clash with names in their headers.
#include <gtest/gtest.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/log.h>

#include "desktop/Desktop.h"
#include "linux/DesktopBackends.h"
#include "storage/StoredKeys.h"
#include "tests/support/Images.h"
#include "tests/support/TestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace testing_support;
using platform::DesktopKey;

namespace
{

struct Rgb
{
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

const Rgb kBackground{0, 128, 255};

// A 40x30 picture: red, with a green left column and a white top row, so position, tiling
// and stretching can all be told apart.
wxString WritePicture(const std::string& dir, int width = 40, int height = 30)
{
    wxImage picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            if (y == 0)
                picture.SetRGB(x, y, 255, 255, 255);
            else if (x == 0)
                picture.SetRGB(x, y, 0, 255, 0);
            else
                picture.SetRGB(x, y, 255, 0, 0);
        }
    const wxString path = wxString::FromUTF8(dir + "/LMRWallpaper.bmp");
    EXPECT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_BMP));
    return path;
}

class RootReader
{
public:
    RootReader() : m_display(XOpenDisplay(nullptr)) {}
    ~RootReader()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool IsOk() const { return m_display != nullptr; }
    Window Root() const { return DefaultRootWindow(m_display); }
    Display* Get() const { return m_display; }

    Rgb Pixel(int x, int y) const
    {
        XImage* image = XGetImage(m_display, Root(), x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                static_cast<int>(p & 0xFF)};
    }

    Pixmap PixmapAtom(const char* name) const
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        Pixmap result = None;
        if (XGetWindowProperty(m_display, Root(), XInternAtom(m_display, name, False), 0, 1, False, XA_PIXMAP,
                               &type, &format, &count, &after, &data) == Success &&
            data && count == 1)
            result = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return result;
    }

    bool PixmapExists(Pixmap pixmap) const
    {
        static bool failed;
        failed = false;
        XSync(m_display, False);
        XErrorHandler old = XSetErrorHandler(
            [](Display*, XErrorEvent*)
            {
                failed = true;
                return 0;
            });
        Window root;
        int x, y;
        unsigned w, h, border, depth;
        XGetGeometry(m_display, pixmap, &root, &x, &y, &w, &h, &border, &depth);
        XSync(m_display, False);
        XSetErrorHandler(old);
        return !failed;
    }

private:
    Display* m_display;
};

// The desktop values of the bitmap in that arrangement, on kBackground.
platform::DesktopValues Look(const wxString& bitmap, const char* style, const char* tile)
{
    return {bitmap, style, tile, "0 128 255"};
}

class X11Backend : public testing::Test
{
protected:
    TempHome m_home;
    XvfbServer m_server{"320x240x24"};
    ScopedEnv m_backend{"LUMORA_DESKTOP_BACKEND", "x11"};
};

} // namespace

TEST_F(X11Backend, PaintsTheRootWindowForEachArrangement)
{
    ASSERT_TRUE(m_server.IsRunning());
    const wxString bitmap = WritePicture(m_home.Root());
    RootReader root;
    ASSERT_TRUE(root.IsOk());
    const Rgb red{255, 0, 0}, green{0, 255, 0}, white{255, 255, 255};

    // What the desktop is handed is what it shows, whatever the record says (here: stretched, on
    // another colour): the record is written only once the desktop took the wallpaper.
    ASSERT_TRUE(platform::SetDesktopValue(DesktopKey::Colors, stored_key::kBackground, "1 2 3"));
    ASSERT_TRUE(platform::SetDesktopValue(DesktopKey::Desktop, stored_key::kWallpaperStyle, "2"));
    ASSERT_TRUE(platform::SetDesktopValue(DesktopKey::Desktop, stored_key::kTileWallpaper, "1"));

    // Centred: the picture's corner at ((320-40)/2, (240-30)/2), the colour around it.
    ASSERT_TRUE(platform::SetDesktopWallpaper(Look(bitmap, "0", "0")));
    EXPECT_EQ(root.Pixel(0, 0), kBackground);
    EXPECT_EQ(root.Pixel(319, 239), kBackground);
    EXPECT_EQ(root.Pixel(139, 110), kBackground);
    EXPECT_EQ(root.Pixel(140, 105), white);
    EXPECT_EQ(root.Pixel(140, 110), green);
    EXPECT_EQ(root.Pixel(160, 120), red);
    EXPECT_EQ(root.Pixel(180, 120), kBackground);

    // Tiled from the top left corner: every 40th column green, every 30th row white.
    ASSERT_TRUE(platform::SetDesktopWallpaper(Look(bitmap, "0", "1")));
    EXPECT_EQ(root.Pixel(0, 0), white);
    EXPECT_EQ(root.Pixel(40, 5), green);
    EXPECT_EQ(root.Pixel(280, 215), green);
    EXPECT_EQ(root.Pixel(45, 30), white);
    EXPECT_EQ(root.Pixel(319, 239), red);

    // Stretched over the whole screen: the top row and the left column become bands 8 wide
    // (smoothed at their inner edges).
    ASSERT_TRUE(platform::SetDesktopWallpaper(Look(bitmap, "2", "0")));
    EXPECT_EQ(root.Pixel(100, 0), white);
    EXPECT_EQ(root.Pixel(0, 100), green);
    EXPECT_EQ(root.Pixel(319, 239), red);
    EXPECT_EQ(root.Pixel(160, 120), red);
}

TEST_F(X11Backend, EachMonitorShowsThePictureInItsOwnPlace)
{
    ASSERT_TRUE(m_server.IsRunning());
    const wxString bitmap = WritePicture(m_home.Root());
    RootReader root;
    ASSERT_TRUE(root.IsOk());
    const Rgb red{255, 0, 0}, green{0, 255, 0}, white{255, 255, 255}, blue{0, 0, 255};
    const RgbColour background(0, 128, 255);
    // The primary monitor at the top left, a taller one beside it; below the primary lies no monitor.
    std::vector<platform::Monitor> monitors(2);
    monitors[0].m_area = wxRect(0, 0, 160, 120);
    monitors[0].m_primary = true;
    monitors[1].m_area = wxRect(160, 0, 160, 240);
    std::vector<wxSize> asked;
    const platform::MonitorFitter fitter = [&asked](const wxSize& size)
    {
        asked.push_back(size);
        wxImage fitted(100, 200);
        fitted.SetRGB(wxRect(0, 0, 100, 200), 0, 0, 255);
        return ToPixelImage(fitted);
    };
    using platform::Arrangement;

    // Centred within each monitor, not within the whole root window.
    ASSERT_TRUE(platform::SetX11Wallpaper(bitmap, Arrangement::Centre, background, monitors));
    EXPECT_EQ(root.Pixel(60, 45), white);
    EXPECT_EQ(root.Pixel(70, 60), red);
    EXPECT_EQ(root.Pixel(59, 50), kBackground);
    EXPECT_EQ(root.Pixel(220, 105), white);
    EXPECT_EQ(root.Pixel(220, 110), green);
    EXPECT_EQ(root.Pixel(219, 110), kBackground);
    EXPECT_EQ(root.Pixel(10, 200), kBackground);

    // A fitter gives the monitor of another size its own picture; the primary keeps the bitmap.
    ASSERT_TRUE(platform::SetX11Wallpaper(bitmap, Arrangement::Centre, background, monitors, fitter));
    EXPECT_EQ(asked, std::vector<wxSize>{wxSize(160, 240)});
    EXPECT_EQ(root.Pixel(60, 45), white);
    EXPECT_EQ(root.Pixel(190, 20), blue);
    EXPECT_EQ(root.Pixel(289, 219), blue);
    EXPECT_EQ(root.Pixel(189, 20), kBackground);
    EXPECT_EQ(root.Pixel(290, 219), kBackground);

    // A fitter that cannot make the picture leaves that monitor with the bitmap, and says so.
    std::vector<platform::DesktopNotice> notices;
    ASSERT_TRUE(platform::SetX11Wallpaper(
        bitmap, Arrangement::Centre, background, monitors,
        [](const wxSize&) -> ResultOr<PixelImage> { return Result::Fail("out of memory"); }, {}, nullptr,
        &notices));
    EXPECT_EQ(root.Pixel(220, 105), white);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].m_level, platform::DesktopNotice::Level::Error);
    EXPECT_EQ(notices[0].m_message,
              "Cannot fit the wallpaper to a 160x240 monitor; it shows the primary monitor's picture.");

    // Stretched to each monitor's own size (smoothed, so the edges are sampled).
    ASSERT_TRUE(platform::SetX11Wallpaper(bitmap, Arrangement::Stretch, background, monitors, fitter));
    EXPECT_EQ(root.Pixel(0, 60), green);
    EXPECT_EQ(root.Pixel(80, 0), white);
    EXPECT_EQ(root.Pixel(150, 110), red);
    EXPECT_EQ(root.Pixel(160, 120), green);
    EXPECT_EQ(root.Pixel(240, 0), white);
    EXPECT_EQ(root.Pixel(300, 230), red);
    EXPECT_EQ(root.Pixel(10, 200), kBackground);

    // Tiled across the whole root window from its corner, monitors or not.
    ASSERT_TRUE(platform::SetX11Wallpaper(bitmap, Arrangement::Tile, background, monitors, fitter));
    EXPECT_EQ(root.Pixel(0, 0), white);
    EXPECT_EQ(root.Pixel(160, 5), green);
    EXPECT_EQ(root.Pixel(0, 210), white);
    EXPECT_EQ(root.Pixel(10, 200), red);

    // A mirror of another size overlapping the primary: the primary shows only its own picture.
    monitors[1].m_area = wxRect(0, 0, 320, 240);
    ASSERT_TRUE(platform::SetX11Wallpaper(bitmap, Arrangement::Centre, background, monitors));
    EXPECT_EQ(root.Pixel(60, 45), white);
    EXPECT_EQ(root.Pixel(140, 105), kBackground);
    EXPECT_EQ(root.Pixel(200, 150), kBackground);
}

TEST_F(X11Backend, PublishesThePixmapAndFreesThePreviousOne)
{
    ASSERT_TRUE(m_server.IsRunning());
    const wxString bitmap = WritePicture(m_home.Root());
    RootReader root;
    ASSERT_TRUE(root.IsOk());

    ASSERT_TRUE(platform::SetDesktopWallpaper(Look(bitmap, "0", "0")));
    const Pixmap first = root.PixmapAtom("_XROOTPMAP_ID");
    ASSERT_NE(first, None);
    EXPECT_EQ(root.PixmapAtom("ESETROOT_PMAP_ID"), first);
    // It outlives the connection that made it.
    EXPECT_TRUE(root.PixmapExists(first));

    ASSERT_TRUE(platform::SetDesktopWallpaper(Look(bitmap, "0", "0")));
    const Pixmap second = root.PixmapAtom("_XROOTPMAP_ID");
    EXPECT_NE(second, first);
    EXPECT_EQ(root.PixmapAtom("ESETROOT_PMAP_ID"), second);
    EXPECT_TRUE(root.PixmapExists(second));
    EXPECT_FALSE(root.PixmapExists(first));
}

// A setter killed after it named its pixmap but before keeping it leaves names of a client that is
// gone: the next change has nothing to free there, and takes the screen all the same.
TEST_F(X11Backend, NamesOfAPixmapWhoseClientIsGoneDoNotStopTheNextChange)
{
    ASSERT_TRUE(m_server.IsRunning());
    const wxString bitmap = WritePicture(m_home.Root());
    {
        Display* gone = XOpenDisplay(nullptr);
        ASSERT_TRUE(gone);
        const Window rootWindow = DefaultRootWindow(gone);
        const Pixmap pixmap = XCreatePixmap(gone, rootWindow, 8, 8, DefaultDepth(gone, DefaultScreen(gone)));
        const unsigned long id = pixmap;
        for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"})
            XChangeProperty(gone, rootWindow, XInternAtom(gone, name, False), XA_PIXMAP, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&id), 1);
        // Closed in the default mode: the pixmap and its client go, the names stay.
        XCloseDisplay(gone);
    }
    RootReader root;
    ASSERT_TRUE(root.IsOk());
    ASSERT_TRUE(platform::SetDesktopWallpaper(Look(bitmap, "0", "0")));
    const Pixmap shown = root.PixmapAtom("_XROOTPMAP_ID");
    EXPECT_TRUE(root.PixmapExists(shown));
    EXPECT_EQ(root.PixmapAtom("ESETROOT_PMAP_ID"), shown);
}

TEST_F(X11Backend, ABitmapLargerThanTheScreenIsCentredAndCropped)
{
    ASSERT_TRUE(m_server.IsRunning());
    const wxString bitmap = WritePicture(m_home.Root(), 400, 300);
    ASSERT_TRUE(platform::SetDesktopWallpaper(Look(bitmap, "0", "0")));
    RootReader root;
    // The white top row and the green column lie outside the screen: all red.
    EXPECT_EQ(root.Pixel(0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(root.Pixel(319, 239), (Rgb{255, 0, 0}));
}

TEST_F(X11Backend, AMissingOrBrokenBitmapIsAFailureAndLeavesTheScreen)
{
    ASSERT_TRUE(m_server.IsRunning());
    ASSERT_TRUE(platform::SetDesktopColour(RgbColour(10, 20, 30)));
    WriteFile(m_home.Root() + "/broken.bmp", "BM this is not a bitmap");
    for (const char* name : {"/missing.bmp", "/broken.bmp"})
    {
        const Result result =
            platform::SetDesktopWallpaper(Look(wxString::FromUTF8(m_home.Root() + name), "0", "0"));
        EXPECT_FALSE(result) << name;
        EXPECT_TRUE(result.GetMessage().StartsWith("The X11 desktop did not take the wallpaper: the bitmap"))
            << result.GetMessage();
        RootReader root;
        EXPECT_EQ(root.Pixel(160, 120), (Rgb{10, 20, 30})) << name;
    }
}

TEST_F(X11Backend, TheColourAloneFillsAnEmptyDesktop)
{
    ASSERT_TRUE(m_server.IsRunning());
    EXPECT_TRUE(platform::SetDesktopColour(RgbColour(10, 20, 30)));
    RootReader root;
    EXPECT_EQ(root.Pixel(5, 5), (Rgb{10, 20, 30}));
}

TEST_F(X11Backend, PixelsInMemoryStandForTheBitmap)
{
    ASSERT_TRUE(m_server.IsRunning());
    // The part of a wider picture that a Cover keeps: rows of the whole picture's width. The bitmap's
    // path names no file: the pixels in memory are all that is shown.
    wxImage picture(60, 40);
    picture.SetRGB(wxRect(0, 0, 60, 40), 0, 0, 255);
    picture.SetRGB(wxRect(10, 5, 40, 30), 255, 0, 0);
    picture.SetRGB(wxRect(10, 5, 40, 1), 255, 255, 255);
    platform::WallpaperPixels pixels;
    pixels.m_rgb = picture.GetData() + (5 * 60 + 10) * 3;
    pixels.m_stride = 60 * 3;
    pixels.m_width = 40;
    pixels.m_height = 30;
    ASSERT_TRUE(platform::SetX11Wallpaper(wxString::FromUTF8(m_home.Root() + "/none.bmp"),
                                          platform::Arrangement::Centre, RgbColour(0, 128, 255), {}, {},
                                          pixels));
    RootReader root;
    EXPECT_EQ(root.Pixel(140, 105), (Rgb{255, 255, 255}));
    EXPECT_EQ(root.Pixel(179, 134), (Rgb{255, 0, 0}));
    EXPECT_EQ(root.Pixel(139, 110), kBackground);
    EXPECT_EQ(root.Pixel(180, 120), kBackground);
}

// A screen tall enough to be sent in more than one band of rows, the last one shorter.
class X11BackendTallScreen : public testing::Test
{
protected:
    TempHome m_home;
    XvfbServer m_server{"100x6000x24"};
};

TEST_F(X11BackendTallScreen, EveryBandShowsItsOwnRows)
{
    ASSERT_TRUE(m_server.IsRunning());
    const wxString bitmap = WritePicture(m_home.Root());
    RootReader root;
    ASSERT_TRUE(root.IsOk());
    const Rgb red{255, 0, 0}, green{0, 255, 0}, white{255, 255, 255};
    // Tiled: every 30th row white, whichever band it falls in.
    ASSERT_TRUE(platform::SetX11Wallpaper(bitmap, platform::Arrangement::Tile, RgbColour(0, 128, 255)));
    for (int y = 0; y < 6000; y += 599)
    {
        const int row = y - y % 30;
        EXPECT_EQ(root.Pixel(50, row), white) << row;
        EXPECT_EQ(root.Pixel(40, row + 1), green) << row;
        EXPECT_EQ(root.Pixel(50, row + 29), red) << row;
    }
    EXPECT_EQ(root.Pixel(99, 5999), red);
    // Centred: the picture in the middle rows, the colour above and below it to the last row.
    ASSERT_TRUE(platform::SetX11Wallpaper(bitmap, platform::Arrangement::Centre, RgbColour(0, 128, 255)));
    EXPECT_EQ(root.Pixel(50, 2984), kBackground);
    EXPECT_EQ(root.Pixel(50, 2985), white);
    EXPECT_EQ(root.Pixel(30, 3000), green);
    EXPECT_EQ(root.Pixel(50, 3014), red);
    EXPECT_EQ(root.Pixel(50, 3015), kBackground);
    EXPECT_EQ(root.Pixel(0, 0), kBackground);
    EXPECT_EQ(root.Pixel(99, 5999), kBackground);
}

TEST(X11BackendWithoutServer, NoDisplayIsAnErrorNotACrash)
{
    TempHome home;
    const std::string bitmap = home.Root() + "/w.bmp";
    ASSERT_TRUE(wxImage(4, 4).SaveFile(wxString::FromUTF8(bitmap), wxBITMAP_TYPE_BMP));
    ScopedEnv display("DISPLAY", ":999");
    const Result result =
        platform::SetX11Wallpaper(wxString::FromUTF8(bitmap), platform::Arrangement::Centre, RgbColour());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.GetMessage(), "the X display \":999\" cannot be opened");
}
