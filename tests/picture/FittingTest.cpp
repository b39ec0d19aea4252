#include <cstring>
#include <gtest/gtest.h>

#include "picture/Fitting.h"
#include "storage/Settings.h"
#include "tests/support/Images.h"
#include "tests/support/TestSupport.h"

namespace
{

const wxSize kScreen(1920, 1080);

// Each pixel carries its own coordinates, so a cut shows exactly which columns and rows survived.
wxImage CoordinateImage(int w, int h)
{
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetRGB(x, y, x % 256, y % 256, (x / 256) * 16 + y / 256);
    return image;
}

} // namespace

TEST(Fitting, EffectiveStyleRules)
{
    struct Case
    {
        wxSize picture;
        int chosen;
        bool tile;
        bool smartCover;
        int expected;
    };
    const std::vector<Case> cases = {
        {{1920, 1080}, wsStretch, true, true, wsCenter}, // exact fit beats everything
        {{1920, 1080}, wsCover, false, false, wsCenter},
        {{720, 720}, wsCover, true, false, wsCover}, // area 518400 equals the threshold: not small
        {{719, 720}, wsCover, true, true, wsTile},
        {{719, 720}, wsStretch, true, false, wsTile},
        {{719, 720}, wsCover, false, false, wsCover},
        {{719, 720}, wsCenter, false, false, wsCenter},
        {{1500, 1000}, wsCover, true, true, wsCover}, // aspect difference 0.278
        {{1440, 1000}, wsCover, true, true, wsScale}, // 0.338
        {{1600, 1200}, wsCover, true, true, wsScale}, // 0.444
        {{1000, 1000}, wsCover, true, true, wsScale}, // 0.778
        {{1000, 1000}, wsCover, true, false, wsCover},
        {{1000, 1000}, wsScale, true, true, wsScale},
        {{1000, 1000}, wsCenter, true, true, wsCenter},
        {{3840, 1080}, wsCover, true, true, wsScale},
        {{2000, 1000}, wsCover, true, true, wsCover}, // 0.222
        {{4000, 3000}, 7, true, true, 7},             // unknown codes pass through
        {{4000, 3000}, -1, true, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StyleCode(GetEffectiveStyle(c.picture, kScreen, StyleFromCode(c.chosen), c.tile, 25,
                                              c.smartCover, 0.3)),
                  c.expected)
            << c.picture.x << "x" << c.picture.y << " chosen " << c.chosen;

    // A mass so large that the threshold needs more than 32 bits.
    EXPECT_EQ(GetEffectiveStyle({7680, 4320}, {7680, 4320}, WallpaperStyle::Cover, true, 100000, true, 0.3),
              WallpaperStyle::Center);
    EXPECT_EQ(GetEffectiveStyle({7000, 4000}, {7680, 4320}, WallpaperStyle::Cover, true, 100000, true, 0.3),
              WallpaperStyle::Tile);
}

TEST(Fitting, ScaleAndCoverGeometry)
{
    struct ScaleCase
    {
        wxSize picture, box, expected;
    };
    const std::vector<ScaleCase> scaleCases = {
        {{4000, 3000}, {1920, 1080}, {1440, 1080}}, {{100, 50}, {160, 120}, {160, 80}},
        {{800, 600}, {1920, 1080}, {1440, 1080}},   {{4, 1}, {2, 2}, {2, 1}},
        {{1920, 1080}, {1920, 1080}, {1920, 1080}}, {{3000, 1000}, {1920, 1080}, {1920, 640}},
        {{20000, 1}, {1920, 1080}, {1920, 1}}, // never a side of zero
    };
    for (const ScaleCase& c : scaleCases)
        EXPECT_EQ(GetScaledSize(c.picture, c.box), c.expected) << c.picture.x << "x" << c.picture.y;

    struct CoverCase
    {
        wxSize picture, box, scaled;
        wxPoint offset;
    };
    const std::vector<CoverCase> coverCases = {
        {{1000, 1000}, {1920, 1080}, {1920, 1920}, {0, -420}},
        {{3000, 1000}, {1920, 1080}, {3240, 1080}, {-660, 0}},
        {{1001, 1000}, {1000, 1000}, {1001, 1000}, {0, 0}},
        {{1000, 1001}, {1000, 1000}, {1000, 1001}, {0, 0}},
        {{1003, 1000}, {1000, 1000}, {1003, 1000}, {-1, 0}},
        {{6000, 4000}, {3840, 2160}, {3840, 2560}, {0, -200}},
    };
    for (const CoverCase& c : coverCases)
    {
        const CoverGeometry g = GetCoverGeometry(c.picture, c.box);
        EXPECT_EQ(wxSize(static_cast<int>(g.m_width), static_cast<int>(g.m_height)), c.scaled)
            << c.picture.x << "x" << c.picture.y;
        EXPECT_EQ(wxPoint(static_cast<int>(g.m_x), static_cast<int>(g.m_y)), c.offset)
            << c.picture.x << "x" << c.picture.y;
    }
}

TEST(Fitting, ScaleAndCoverImages)
{
    for (bool hq : {false, true})
    {
        wxImage image = CoordinateImage(800, 600);
        ASSERT_TRUE(InPixels(image, [&](PixelImage& p) { return ScaleImage(p, 1920, 1080, hq); }));
        EXPECT_EQ(image.GetSize(), wxSize(1440, 1080));

        image = CoordinateImage(1000, 1000);
        ASSERT_TRUE(InPixels(image, [&](PixelImage& p) { return CoverImage(p, 1920, 1080, hq); }));
        ASSERT_EQ(image.GetSize(), wxSize(1920, 1080));
        // 420 rows cut at the top: the first kept row is about row 420 * 1000/1920 of the picture.
        EXPECT_NEAR(image.GetGreen(0, 0) + 256 * (image.GetBlue(0, 0) % 16), 219, 2);
    }

    // An odd overflow cuts the extra column on the right only.
    wxImage image = CoordinateImage(1001, 1000);
    ASSERT_TRUE(InPixels(image, [&](PixelImage& p) { return CoverImage(p, 1000, 1000, true); }));
    ASSERT_EQ(image.GetSize(), wxSize(1000, 1000));
    EXPECT_EQ(image.GetRed(0, 0), 0);
    EXPECT_EQ(image.GetRed(999, 0), 999 % 256);
    image = CoordinateImage(1000, 1001);
    ASSERT_TRUE(InPixels(image, [&](PixelImage& p) { return CoverImage(p, 1000, 1000, true); }));
    EXPECT_EQ(image.GetGreen(0, 999), 999 % 256);

    // Already the box size: untouched.
    image = CoordinateImage(64, 36);
    const wxImage before = image.Copy();
    ASSERT_TRUE(InPixels(image, [&](PixelImage& p) { return CoverImage(p, 64, 36, true); }));
    EXPECT_EQ(0, memcmp(image.GetData(), before.GetData(), 64 * 36 * 3));
}

TEST(Fitting, GeometryFollowsTheTrueSizeOfAReducedPicture)
{
    // A 6001x4001 picture decoded at a quarter (1501x1001) must give the same bitmap sizes.
    wxImage reduced = CoordinateImage(1501, 1001);
    ASSERT_TRUE(InPixels(reduced, [&](PixelImage& p)
                         { return CoverImageFrom(p, wxSize(6001, 4001), 1920, 1080, true); }));
    EXPECT_EQ(reduced.GetSize(), wxSize(1920, 1080));
    reduced = CoordinateImage(1501, 1001);
    ASSERT_TRUE(InPixels(reduced, [&](PixelImage& p)
                         { return ScaleImageFrom(p, wxSize(6001, 4001), 1920, 1080, true); }));
    EXPECT_EQ(reduced.GetSize(), GetScaledSize(wxSize(6001, 4001), wxSize(1920, 1080)));
}

TEST(Fitting, CoverOfAnExtremePanoramaStaysSmall)
{
    // Scaled whole this would be 1,080,000 x 1080 pixels; only the visible part may be scaled.
    wxImage image(10000, 10);
    for (int x = 0; x < 10000; ++x)
        for (int y = 0; y < 10; ++y)
            image.SetRGB(x, y, 0, x / 40, 0);
    ASSERT_TRUE(InPixels(image, [&](PixelImage& p) { return CoverImage(p, 1920, 1080, true); }));
    EXPECT_EQ(image.GetSize(), wxSize(1920, 1080));
    // The visible part is the middle of the strip: 1920 of 1,080,000 scaled columns around x = 5000.
    EXPECT_NEAR(image.GetGreen(0, 500), 124, 1);
    EXPECT_NEAR(image.GetGreen(1919, 500), 125, 1);
}

TEST(Fitting, AspectTexts)
{
    EXPECT_EQ(GetAspectText(1920, 1080), "(16:9)  (1.78)");
    EXPECT_EQ(GetAspectText(1280, 1024), "(5:4)  (1.25)");
    EXPECT_EQ(GetAspectText(1366, 768), "(683:384)  (1.78)");
    EXPECT_EQ(GetAspectText(800, 600), "(4:3)  (1.33)");
    EXPECT_EQ(Gcd(1920, 1080), 120);
    EXPECT_EQ(Gcd(7, 0), 7);
    EXPECT_NO_FATAL_FAILURE(GetAspectText(0, 0));
}

TEST(Fitting, CoverAreaIsTheCutOfTheScaledPicture)
{
    wxImage image = CoordinateImage(1000, 700);
    wxImage cut = image.Copy();
    wxRect area;
    ASSERT_TRUE(InPixels(image, [&](PixelImage& p)
                         { return CoverImageArea(p, image.GetSize(), 640, 360, true, area); }));
    ASSERT_TRUE(InPixels(cut, [&](PixelImage& p) { return CoverImage(p, 640, 360, true); }));
    ASSERT_EQ(area.GetSize(), wxSize(640, 360));
    EXPECT_EQ(image.GetSize(), wxSize(640, 448));
    EXPECT_EQ(area.GetPosition(), wxPoint(0, 44));
    const wxImage sub = image.GetSubImage(area);
    EXPECT_EQ(0, memcmp(sub.GetData(), cut.GetData(), 640 * 360 * 3));
}

TEST(Fitting, HighQualityScalingGivesTheFrameworksPicture)
{
    // Busy detail, scaled by odd factors both ways: the separable passes must give the framework's
    // bicubic enlargement to rounding and exactly its box averaging.
    wxImage source(1511, 977);
    for (int y = 0; y < 977; ++y)
        for (int x = 0; x < 1511; ++x)
            source.SetRGB(x, y, (x * 37 + y * 11) % 256, (x * x + y * 3) % 256, (y * y / 3 + x) % 256);
    // 503 x 3000 and 97 x 977 shrink across only: the bicubic filter then widens only the source
    // columns its taps reach.
    for (const wxSize& target :
         {wxSize(1920, 1080), wxSize(4000, 977), wxSize(1511, 3000), wxSize(1, 1), wxSize(1000, 700),
          wxSize(503, 301), wxSize(1510, 976), wxSize(97, 13), wxSize(503, 3000), wxSize(97, 977)})
    {
        wxImage framework = source.Scale(target.x, target.y, wxIMAGE_QUALITY_HIGH);
        wxImage ours = source.Copy();
        ASSERT_TRUE(InPixels(ours, [&](PixelImage& p)
                             { return ScaleImageFrom(p, target, target.x, target.y, true); }));
        ASSERT_EQ(ours.GetSize(), target);
        int worst = 0;
        const size_t n = static_cast<size_t>(target.x) * target.y * 3;
        for (size_t i = 0; i < n; ++i)
            worst = std::max(worst, std::abs(ours.GetData()[i] - framework.GetData()[i]));
        const bool shrinks = target.x < source.GetWidth() && target.y < source.GetHeight();
        EXPECT_LE(worst, shrinks ? 0 : 1) << target.x << "x" << target.y;
    }

    // Boxes of millions of pixels, whose sums outgrow 32 bits, averaged exactly as well.
    wxImage large(3001, 2999);
    for (int y = 0; y < large.GetHeight(); ++y)
        for (int x = 0; x < large.GetWidth(); ++x)
            large.SetRGB(x, y, 255 - (x + y) % 3, (x * 7 + y) % 256, 250);
    for (const wxSize& target : {wxSize(1, 1), wxSize(2, 1)})
    {
        wxImage ours = large.Copy();
        ASSERT_TRUE(InPixels(ours, [&](PixelImage& p)
                             { return ScaleImageFrom(p, target, target.x, target.y, true); }));
        const wxImage framework = large.Scale(target.x, target.y, wxIMAGE_QUALITY_HIGH);
        EXPECT_EQ(0, memcmp(ours.GetData(), framework.GetData(), size_t(target.x) * target.y * 3))
            << target.x << "x" << target.y;
    }
}

// A line of 40 million pixels (120 MB) shrunk across to a screen with the high quality: its height
// is not reduced, so the bicubic filter does the work, and it must need memory for the columns its
// taps read, not 16 bytes for every source column (640 MB here, 4 GB for a line at the pixel limit).
TEST(Fitting, ShrinkingALongLineAcrossNeedsNoMemoryPerSourceColumn)
{
    const int width = 40 * 1000 * 1000;
    PixelImage line;
    ASSERT_TRUE(line.Create(width, 1));
    for (int x = 0; x < width; ++x)
        std::memcpy(line.GetData() + 3 * static_cast<size_t>(x),
                    x < width / 2 ? "\xc8\x10\x20" : "\x10\x20\xc8", 3);
    testing_support::AddressSpaceCap cap(64u << 20);
    if (!cap.IsCapped())
        GTEST_SKIP() << "the address space cannot be capped here";
    const Result scaled = ScaleImage(line, 1920, 1080, true);
    ASSERT_TRUE(scaled) << scaled.GetMessage();
    ASSERT_EQ(line.GetSize(), wxSize(1920, 1));
    EXPECT_EQ(0, std::memcmp(line.GetData() + 3 * 100, "\xc8\x10\x20", 3));
    EXPECT_EQ(0, std::memcmp(line.GetData() + 3 * 1800, "\x10\x20\xc8", 3));
}

TEST(Fitting, AnEnlargedCoverIsTheCutOfTheWholeEnlargement)
{
    // Only the visible part is computed; it must be byte for byte the middle of the whole enlargement,
    // cut at the top and bottom, at the sides, and with an odd overflow.
    for (const wxSize& picture : {wxSize(300, 200), wxSize(400, 100), wxSize(301, 99), wxSize(150, 300)})
    {
        const wxSize box(640, 360);
        wxImage source(picture.x, picture.y, false);
        for (int y = 0; y < picture.y; ++y)
            for (int x = 0; x < picture.x; ++x)
                source.SetRGB(x, y, (x * 37 + y * 11) % 256, (x * x + y * 3) % 256, (y * y / 3 + x) % 256);
        const CoverGeometry cover = GetCoverGeometry(picture, box);
        const wxSize scaled(static_cast<int>(cover.m_width), static_cast<int>(cover.m_height));
        wxImage whole = source.Copy();
        ASSERT_TRUE(InPixels(whole, [&](PixelImage& p)
                             { return ScaleImageFrom(p, picture, scaled.x, scaled.y, true); }));
        ASSERT_EQ(whole.GetSize(), scaled);
        const wxImage expected = whole.GetSubImage(
            wxRect(static_cast<int>(-cover.m_x), static_cast<int>(-cover.m_y), box.x, box.y));

        wxImage covered = source.Copy();
        ASSERT_TRUE(InPixels(covered, [&](PixelImage& p) { return CoverImage(p, box.x, box.y, true); }));
        ASSERT_EQ(covered.GetSize(), box);
        EXPECT_EQ(0, memcmp(covered.GetData(), expected.GetData(), box.x * box.y * 3))
            << picture.x << "x" << picture.y;
    }
}

TEST(Fitting, AnEnlargementThatUsesUpItsPictureGivesTheSameBytes)
{
    // A picture that nothing else holds gives its rows back while it is enlarged, in both threads'
    // slices; one that is shared must stay whole. Rows of less than a page and of several pages.
    for (const wxSize& size : {wxSize(1200, 900), wxSize(3000, 400)})
    {
        PixelImage alone;
        ASSERT_TRUE(alone.Create(size.x, size.y));
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
            {
                unsigned char* p = alone.GetData() + (static_cast<size_t>(y) * size.x + x) * 3;
                p[0] = static_cast<unsigned char>(x * 37 + y * 11);
                p[1] = static_cast<unsigned char>(x * x + y * 3);
                p[2] = static_cast<unsigned char>(y * y / 3 + x);
            }
        const PixelImage pristine = alone.Copy(), check = alone.Copy();
        PixelImage shared = pristine;
        wxRect usedUpArea, sharedArea;
        ASSERT_TRUE(CoverImageArea(alone, size, 1920, 1080, true, usedUpArea));
        ASSERT_TRUE(CoverImageArea(shared, size, 1920, 1080, true, sharedArea));
        ASSERT_EQ(usedUpArea, sharedArea);
        ASSERT_EQ(alone.GetSize(), shared.GetSize());
        EXPECT_EQ(0, memcmp(alone.GetData(), shared.GetData(),
                            static_cast<size_t>(alone.GetWidth()) * alone.GetHeight() * 3))
            << size.x << "x" << size.y;
        EXPECT_EQ(0, memcmp(pristine.GetData(), check.GetData(), static_cast<size_t>(size.x) * size.y * 3));
    }
}

TEST(Fitting, NormalQualityKeepsTransparencyAsTheFrameworkDoes)
{
    // Whole-factor shrinking averages blocks, nearest neighbour does the rest; both keep alpha and the
    // mask colour of a GIF's transparent pixels, which the preview shows as white.
    wxImage withAlpha = CoordinateImage(40, 30);
    withAlpha.InitAlpha();
    wxImage masked = CoordinateImage(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            withAlpha.SetAlpha(x, y, static_cast<unsigned char>((x * 7 + y * 13) % 256));
            if ((x + y) % 3 == 0 || (x < 8 && y < 6))
                masked.SetRGB(x, y, 255, 0, 255);
        }
    masked.SetMaskColour(255, 0, 255);
    for (const wxImage& source : {withAlpha, masked})
        for (const wxSize& target :
             {wxSize(20, 15), wxSize(10, 10), wxSize(4, 3), wxSize(64, 48), wxSize(30, 20)})
        {
            wxImage ours = source.Copy();
            ASSERT_TRUE(InPixels(ours, [&](PixelImage& p)
                                 { return ScaleImageFrom(p, ours.GetSize(), target.x, target.y, false); }));
            // The aspect ratio is kept, so the framework's picture is made at the size the fitting chose.
            const wxImage expected = source.Scale(ours.GetWidth(), ours.GetHeight(), wxIMAGE_QUALITY_NORMAL);
            ASSERT_EQ(ours.HasAlpha(), expected.HasAlpha());
            ASSERT_EQ(ours.HasMask(), expected.HasMask());
            const size_t n = static_cast<size_t>(ours.GetWidth()) * ours.GetHeight();
            EXPECT_EQ(0, memcmp(ours.GetData(), expected.GetData(), n * 3))
                << (source.HasMask() ? "masked " : "alpha ") << ours.GetWidth() << "x" << ours.GetHeight();
            if (ours.HasAlpha())
            {
                EXPECT_EQ(0, memcmp(ours.GetAlpha(), expected.GetAlpha(), n))
                    << ours.GetWidth() << "x" << ours.GetHeight();
            }
        }
}
