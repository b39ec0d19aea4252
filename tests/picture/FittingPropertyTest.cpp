// The sizing of every style under random and extreme shapes: every rectangle inside its picture and
// its canvas, the bitmap of the size the style promises, and a one-coloured picture one-coloured.
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "change/Wallpaper.h"
#include "picture/Fitting.h"
#include "picture/PictureFile.h"
#include "storage/Settings.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

// The same seed gives the same cases; LUMORA_PROPERTY_SEED repeats a run that failed elsewhere.
uint64_t Seed()
{
    const char* text = std::getenv("LUMORA_PROPERTY_SEED");
    return text && *text ? std::strtoull(text, nullptr, 10) : 20261217;
}

class Draw
{
public:
    explicit Draw(uint64_t seed) : m_engine(seed) {}

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_engine); }
    bool Coin() { return Between(0, 1) == 1; }

    // A side of a picture: one pixel, a few, an ordinary size, or a very long one.
    int Side(int longest)
    {
        switch (Between(0, 3))
        {
        case 0:
            return 1;
        case 1:
            return Between(1, 4);
        case 2:
            return Between(1, 3000);
        default:
            return Between(1, longest);
        }
    }

    // A picture size within the budget of pixels, often of an aspect beyond 1:1,000,000.
    wxSize Picture(long long budget, int longest)
    {
        int w = Side(longest), h = Side(longest);
        if (Coin())
            std::swap(w, h);
        while (static_cast<long long>(w) * h > budget)
            (w > h ? w : h) /= 2;
        return wxSize(std::max(1, w), std::max(1, h));
    }

    wxSize Screen()
    {
        switch (Between(0, 4))
        {
        case 0:
            return wxSize(Between(1, 3), Between(1, 3));
        case 1:
            return wxSize(Between(1, 640), 1);
        case 2:
            return wxSize(1, Between(1, 480));
        default:
            return wxSize(Between(1, 640), Between(1, 480));
        }
    }

private:
    std::mt19937_64 m_engine;
};

struct Rules
{
    WallpaperStyle chosen;
    bool tile;
    bool smartCover;
    bool highQuality;
};

std::string Describe(const wxSize& trueSize, const wxSize& decoded, const wxSize& screen, const Rules& r)
{
    return std::to_string(trueSize.x) + "x" + std::to_string(trueSize.y) + " (decoded " +
           std::to_string(decoded.x) + "x" + std::to_string(decoded.y) + ") on " + std::to_string(screen.x) +
           "x" + std::to_string(screen.y) + ", style " + std::to_string(StyleCode(r.chosen)) +
           (r.tile ? ", tile small" : "") + (r.smartCover ? ", smart cover" : "") +
           (r.highQuality ? ", high quality" : ", normal quality");
}

bool Inside(const wxRect& inner, const wxSize& outer)
{
    return inner.x >= 0 && inner.y >= 0 && inner.width > 0 && inner.height > 0 &&
           inner.width <= outer.x - inner.x && inner.height <= outer.y - inner.y;
}

const unsigned char kRed = 200, kGreen = 30, kBlue = 90;

PixelImage Solid(const wxSize& size)
{
    PixelImage image;
    EXPECT_TRUE(image.Create(size.x, size.y));
    unsigned char* p = image.GetData();
    for (size_t i = 0; i < static_cast<size_t>(size.x) * size.y; ++i, p += 3)
    {
        p[0] = kRed;
        p[1] = kGreen;
        p[2] = kBlue;
    }
    return image;
}

// The bitmap file's size from its header, and whether every pixel is the solid colour (the cubic
// enlargement may round a channel by one).
struct BitmapFile
{
    wxSize size;
    bool solid = false;
};

BitmapFile ReadBitmap(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    BitmapFile bitmap;
    if (bytes.size() < 54)
        return bitmap;
    const auto le32 = [&bytes](size_t at)
    {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                                static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                static_cast<unsigned char>(bytes[at + 2]) << 16 |
                                static_cast<unsigned char>(bytes[at + 3]) << 24);
    };
    bitmap.size = wxSize(le32(18), le32(22));
    const size_t rowSize = (static_cast<size_t>(bitmap.size.x) * 3 + 3) & ~size_t(3);
    if (bytes.size() != 54 + rowSize * bitmap.size.y)
        return bitmap;
    bitmap.solid = true;
    for (int y = 0; y < bitmap.size.y && bitmap.solid; ++y)
        for (int x = 0; x < bitmap.size.x; ++x)
        {
            const unsigned char* p =
                reinterpret_cast<const unsigned char*>(bytes.data()) + 54 + y * rowSize + x * 3;
            if (std::abs(p[0] - kBlue) > 1 || std::abs(p[1] - kGreen) > 1 || std::abs(p[2] - kRed) > 1)
            {
                bitmap.solid = false;
                break;
            }
        }
    return bitmap;
}

// One picture made the wallpaper bitmap as the change makes it, with every property checked.
void CheckRendering(const wxSize& trueSize, const wxSize& decoded, const wxSize& screen, const Rules& rules,
                    const std::string& bitmapPath)
{
    const std::string what = Describe(trueSize, decoded, screen, rules);
    const WallpaperStyle style =
        GetEffectiveStyle(trueSize, screen, rules.chosen, rules.tile, 25, rules.smartCover, 0.3);
    const wxSize fitted = GetFittedSize(trueSize, screen, style);

    // The geometry on its own: the scaled size inside the box, the cover inside its scaled picture.
    const wxSize scaled = GetScaledSize(trueSize, screen);
    ASSERT_TRUE(scaled.x >= 1 && scaled.y >= 1 && scaled.x <= screen.x && scaled.y <= screen.y) << what;
    ASSERT_TRUE(scaled.x == screen.x || scaled.y == screen.y) << what;
    const CoverGeometry cover = GetCoverGeometry(trueSize, screen);
    ASSERT_TRUE(cover.m_width >= screen.x && cover.m_height >= screen.y) << what;
    ASSERT_TRUE(cover.m_x <= 0 && cover.m_y <= 0) << what;
    ASSERT_TRUE(screen.x - cover.m_x <= cover.m_width && screen.y - cover.m_y <= cover.m_height) << what;
    const wxSize needed = GetNeededSize(trueSize, screen, style);
    ASSERT_TRUE(needed.x >= 1 && needed.y >= 1 && needed.x <= trueSize.x && needed.y <= trueSize.y) << what;

    // The area a Cover writes lies inside the scaled picture and has the screen's size.
    if (style == WallpaperStyle::Cover)
    {
        PixelImage picture = Solid(decoded);
        wxRect area;
        ASSERT_TRUE(CoverImageArea(picture, trueSize, screen.x, screen.y, rules.highQuality, area)) << what;
        ASSERT_TRUE(Inside(area, picture.GetSize())) << what;
        ASSERT_EQ(area.GetSize(), screen) << what;
    }

    ASSERT_TRUE(RenderWallpaper(Solid(decoded), trueSize, bitmapPath, style, rules.highQuality, screen))
        << what;
    const BitmapFile bitmap = ReadBitmap(bitmapPath);
    // Styles that show the picture unscaled write it at the size it was decoded at.
    const wxSize expected =
        style == WallpaperStyle::Scale || style == WallpaperStyle::Cover ? fitted : decoded;
    ASSERT_EQ(bitmap.size, expected) << what;
    ASSERT_TRUE(bitmap.solid) << what;
}

Rules RandomRules(Draw& draw)
{
    return Rules{StyleFromCode(draw.Between(0, 4)), draw.Coin(), draw.Coin(), draw.Coin()};
}

} // namespace

TEST(FittingProperties, RandomShapesStayInsideTheirPicturesAndScreens)
{
    const uint64_t seed = Seed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (set LUMORA_PROPERTY_SEED to repeat)");
    Draw draw(seed);
    TempHome dir;
    const std::string bitmapPath = dir.Path("LMRWallpaper.bmp");

    // Geometry alone, over the whole range a header may declare: sides up to 250 million pixels.
    for (int i = 0; i < 20000; ++i)
    {
        const wxSize picture = draw.Picture(kMaxPicturePixels, 250 * 1000 * 1000);
        const wxSize screen =
            draw.Coin() ? draw.Screen() : wxSize(draw.Between(1, 16384), draw.Between(1, 16384));
        const wxSize scaled = GetScaledSize(picture, screen);
        ASSERT_TRUE(scaled.x >= 1 && scaled.y >= 1 && scaled.x <= screen.x && scaled.y <= screen.y)
            << picture.x << "x" << picture.y << " on " << screen.x << "x" << screen.y;
        const CoverGeometry cover = GetCoverGeometry(picture, screen);
        ASSERT_TRUE(cover.m_width >= screen.x && cover.m_height >= screen.y && cover.m_x <= 0 &&
                    cover.m_y <= 0 && screen.x - cover.m_x <= cover.m_width &&
                    screen.y - cover.m_y <= cover.m_height)
            << picture.x << "x" << picture.y << " on " << screen.x << "x" << screen.y;
    }

    // Whole renderings with pictures of up to two million pixels, some decoded smaller than they
    // are (a JPEG reduced by 2, 4 or 8 while decoding).
    for (int i = 0; i < 200; ++i)
    {
        const wxSize decoded = draw.Picture(2 * 1000 * 1000, 2 * 1000 * 1000);
        const int factor = draw.Coin() ? 1 : 1 << draw.Between(1, 3);
        const wxSize trueSize(decoded.x * factor - draw.Between(0, factor - 1),
                              decoded.y * factor - draw.Between(0, factor - 1));
        ASSERT_NO_FATAL_FAILURE(
            CheckRendering(trueSize, decoded, draw.Screen(), RandomRules(draw), bitmapPath));
    }
}

TEST(FittingProperties, ExtremePicturesAtEveryStyle)
{
    // A line of one pixel covered is a solid band of its colour, and nothing is read outside it.
    TempHome dir;
    const std::string bitmapPath = dir.Path("LMRWallpaper.bmp");
    const wxSize screen(1920, 1080);
    for (const wxSize& picture : {wxSize(2000000, 1), wxSize(1, 2000000), wxSize(1, 1), wxSize(3, 1000000)})
        for (int code = 0; code <= 4; ++code)
            for (bool rules : {false, true})
                for (bool highQuality : {false, true})
                    ASSERT_NO_FATAL_FAILURE(
                        CheckRendering(picture, picture, screen,
                                       Rules{StyleFromCode(code), rules, rules, highQuality}, bitmapPath));
}

TEST(FittingProperties, UnusableSizesFailWithAMessage)
{
    PixelImage picture = Solid(wxSize(4, 4));
    // A screen beyond the pixel limit: refused before any memory is taken.
    const Result huge = ScaleImage(picture, 100000, 100000, true);
    EXPECT_FALSE(huge);
    EXPECT_TRUE(huge.GetMessage().Contains("million pixels")) << huge.GetMessage();
    EXPECT_EQ(picture.GetSize(), wxSize(4, 4));
    wxRect area;
    EXPECT_FALSE(CoverImageArea(picture, picture.GetSize(), 0, 1080, false, area));
    PixelImage none;
    EXPECT_FALSE(CoverImage(none, 1920, 1080, true));

    // The writer reads only inside the picture.
    TempHome dir;
    const Result outside = WriteBmp24(picture, wxRect(-959, 0, 1920, 1080), dir.Path("LMRWallpaper.bmp"));
    EXPECT_FALSE(outside);
    EXPECT_FALSE(Exists(dir.Path("LMRWallpaper.bmp")));
    EXPECT_FALSE(WriteBmp24(picture, wxRect(1, 0, 4, 4), dir.Path("LMRWallpaper.bmp")));
}
