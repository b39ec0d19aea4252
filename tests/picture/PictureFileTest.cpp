#include <gtest/gtest.h>

#include "picture/PictureFile.h"
#include "storage/Settings.h"
#include "tests/support/Images.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

wxImage Gradient(int w, int h)
{
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetRGB(x, y, x * 255 / w, y * 255 / h, 128);
    return image;
}

// A 37 x 23 two-colour GIF (the framework cannot write GIFs of its own), with the logical screen size
// in bytes 6 to 9 so that a test can make it differ from the frame's size.
std::string SmallGif(unsigned char screenWidth, unsigned char screenHeight)
{
    const unsigned char bytes[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, screenWidth, 0x00, screenHeight, 0x00, 0xf0, 0x00, 0x00,
        0xff, 0x00, 0x00, 0x00, 0x00, 0xff, 0x21,        0xf9, 0x04,         0x00, 0x00, 0x00, 0x00,
        0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x25,        0x00, 0x17,         0x00, 0x00, 0x02, 0x2e,
        0x8c, 0x8f, 0xa0, 0xcb, 0xed, 0x8e, 0x62,        0x78, 0xb4,         0x2e, 0x99, 0xac, 0x6e,
        0xf8, 0xec, 0xaf, 0x74, 0x06, 0xf8, 0x89,        0x13, 0xa9,         0x99, 0x68, 0x2a, 0xae,
        0x96, 0xea, 0x52, 0x70, 0x4c, 0xd7, 0xf6,        0x8d, 0xe7,         0xfa, 0xce, 0xf7, 0xfe,
        0x0f, 0x0c, 0x0a, 0x87, 0x44, 0x4d, 0x01,        0x00, 0x3b};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string Be32(uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

} // namespace

TEST(PictureFile, HeaderSizeIsTheDecodedSizeForEveryFormat)
{
    TempHome dir;
    struct Format
    {
        wxBitmapType type;
        PictureType pictureType;
        const char* name;
    };
    WriteFile(dir.Path("a.gif"), SmallGif(37, 23));
    WriteFile(dir.Path("screen.gif"), SmallGif(50, 30));
    for (const Format& f : {Format{wxBITMAP_TYPE_BMP, PictureType::Bmp, "a.bmp"},
                            Format{wxBITMAP_TYPE_PNG, PictureType::Png, "a.png"},
                            Format{wxBITMAP_TYPE_JPEG, PictureType::Jpeg, "a.jpg"},
                            Format{wxBITMAP_TYPE_GIF, PictureType::Gif, "a.gif"},
                            Format{wxBITMAP_TYPE_GIF, PictureType::Gif, "screen.gif"}})
    {
        const std::string path = dir.Path(f.name);
        if (f.type != wxBITMAP_TYPE_GIF)
        {
            ASSERT_TRUE(Gradient(37, 23).SaveFile(path, f.type)) << f.name;
        }
        PictureHeader header;
        ASSERT_TRUE(ReadPictureHeader(path, header)) << f.name;
        EXPECT_EQ(header.m_type, f.pictureType) << f.name;
        EXPECT_EQ(header.m_size, wxSize(37, 23)) << f.name;
        wxImage loaded;
        wxString error;
        ASSERT_TRUE(Loaded(LoadPicture(path, header, wxSize(), loaded), error)) << f.name << ": " << error;
        EXPECT_EQ(loaded.GetSize(), header.m_size) << f.name;
    }
}

TEST(PictureFile, BrokenAndOversizedFilesGiveAClearError)
{
    TempHome dir;
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* errorPart;
    };
    const std::string png = "\x89PNG\r\n\x1a\n";
    const std::vector<Case> cases = {
        {"text.jpg", "this is not a picture", "could not be read"},
        {"empty.png", "", "could not be read"},
        {"truncated.png", png + Be32(13) + "IHDR" + Be32(64) + Be32(64) + "\x08\x02", "could not be read"},
        // 20000 x 20000 declared: refused from the header alone, nothing is decoded.
        {"bomb.png", png + Be32(13) + "IHDR" + Be32(20000) + Be32(20000) + std::string("\x08\x02\0\0\0", 5),
         "too large"},
        {"bomb.bmp",
         std::string("BM") + std::string(12, '\0') + std::string("\x28\0\0\0\x40\x9c\0\0\x40\x9c\0\0", 12),
         "too large"},
    };
    for (const Case& c : cases)
    {
        const std::string path = dir.Path(c.name);
        WriteFile(path, c.bytes);
        PictureHeader header;
        ReadPictureHeader(path, header);
        wxImage picture;
        wxString error;
        EXPECT_FALSE(Loaded(LoadPicture(path, header, wxSize(), picture), error)) << c.name;
        EXPECT_FALSE(picture.IsOk()) << c.name;
        EXPECT_NE(error.Find(c.errorPart), wxNOT_FOUND) << c.name << ": " << error;
        EXPECT_NE(error.Find(c.name), wxNOT_FOUND) << "the message names the picture: " << error;
    }
    wxImage picture;
    wxString error;
    EXPECT_FALSE(Loaded(LoadPicture(dir.Path("gone.jpg"), PictureHeader(), wxSize(), picture), error));
    EXPECT_NE(error.Find("does not exist"), wxNOT_FOUND) << error;
}

TEST(PictureFile, JpegDecodesNoSmallerThanNeeded)
{
    struct Case
    {
        wxSize needed, expected;
    };
    // Output sides are 3201 * M / 8 and 2401 * M / 8, rounded up.
    const std::vector<Case> cases = {
        {{400, 300}, {401, 301}},     {{401, 300}, {401, 301}},     {{402, 300}, {801, 601}},
        {{1201, 900}, {1201, 901}},   {{1202, 900}, {1601, 1201}},  {{1601, 1201}, {1601, 1201}},
        {{1602, 1200}, {3201, 2401}}, // above one half: whole
        {{1920, 1280}, {3201, 2401}}, {{3201, 2400}, {3201, 2401}}, {{100, 100}, {401, 301}},
        {{3202, 1}, {3201, 2401}}, // cannot reduce: full size (never below the needed size)
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetReducedJpegSize(wxSize(3201, 2401), c.needed), c.expected) << c.needed.x;

    TempHome dir;
    const std::string path = dir.Path("big.jpg");
    ASSERT_TRUE(Gradient(3201, 2401).SaveFile(path, wxBITMAP_TYPE_JPEG));
    PictureHeader header;
    ASSERT_TRUE(ReadPictureHeader(path, header));
    for (const Case& c : cases)
    {
        wxImage picture;
        wxString error;
        ASSERT_TRUE(Loaded(LoadPicture(path, header, c.needed, picture), error)) << error;
        EXPECT_EQ(picture.GetSize(), c.expected) << "needed " << c.needed.x << "x" << c.needed.y;
    }
}

TEST(PictureFile, NeededSizePerStyle)
{
    const wxSize screen(1920, 1080);
    EXPECT_EQ(GetNeededSize({6000, 4000}, screen, WallpaperStyle::Cover), wxSize(1920, 1280));
    EXPECT_EQ(GetNeededSize({6000, 4000}, screen, WallpaperStyle::Scale), wxSize(1620, 1080));
    for (int code : {int(wsCenter), int(wsTile), int(wsStretch), 7})
        EXPECT_EQ(GetNeededSize({6000, 4000}, screen, StyleFromCode(code)), wxSize(6000, 4000));
}

TEST(PictureFile, ReducingWhileDecodingGivesTheBytesOfTheHighQualityScaling)
{
    // Busy detail in every channel, so that any difference in the box sums shows.
    wxImage detail(3201, 2401);
    for (int y = 0; y < detail.GetHeight(); ++y)
        for (int x = 0; x < detail.GetWidth(); ++x)
            detail.SetRGB(x, y, (x * 37 + y * 11) % 256, (x * x + y * 3) % 256, (y * y / 3 + x) % 256);
    TempHome dir;
    struct File
    {
        const char* name;
        wxBitmapType type;
        int pngFormat; // 0: the framework's default
    };
    for (const File& f : {File{"detail.jpg", wxBITMAP_TYPE_JPEG, 0}, File{"detail.png", wxBITMAP_TYPE_PNG, 0},
                          File{"grey.png", wxBITMAP_TYPE_PNG, wxPNG_TYPE_GREY},
                          File{"palette.png", wxBITMAP_TYPE_PNG, wxPNG_TYPE_PALETTE}})
    {
        const std::string path = dir.Path(f.name);
        wxImage source = f.pngFormat == wxPNG_TYPE_PALETTE ? Gradient(3201, 2401) : detail.Copy();
        if (f.pngFormat)
            source.SetOption(wxIMAGE_OPTION_PNG_FORMAT, f.pngFormat);
        ASSERT_TRUE(source.SaveFile(path, f.type)) << f.name;
        PictureHeader header;
        ASSERT_TRUE(ReadPictureHeader(path, header));
        // Whole decode (JPEG above one half), JPEG decode at three eighths, odd factors, and a reduction to
        // one row and column.
        for (const wxSize& needed : {wxSize(1920, 1440), wxSize(1200, 900), wxSize(997, 13), wxSize(1, 1)})
        {
            wxImage reduced, whole;
            wxString error;
            ASSERT_TRUE(Loaded(LoadPicture(path, header, needed, reduced, true), error)) << error;
            ASSERT_TRUE(Loaded(LoadPicture(path, header, needed, whole, false), error)) << error;
            ASSERT_EQ(reduced.GetSize(), needed) << f.name;
            const wxImage expected = whole.Scale(needed.x, needed.y, wxIMAGE_QUALITY_HIGH);
            EXPECT_EQ(0, memcmp(reduced.GetData(), expected.GetData(), size_t(needed.x) * needed.y * 3))
                << f.name << " to " << needed.x << "x" << needed.y;
        }
    }

    // Transparency is the framework reader's to keep: such a picture is decoded whole, alpha and all.
    wxImage translucent = Gradient(640, 480);
    translucent.InitAlpha();
    for (int x = 0; x < 640; ++x)
        translucent.SetAlpha(x, 7, static_cast<unsigned char>(x));
    const std::string path = dir.Path("alpha.png");
    ASSERT_TRUE(translucent.SaveFile(path, wxBITMAP_TYPE_PNG));
    PictureHeader header;
    ASSERT_TRUE(ReadPictureHeader(path, header));
    wxImage picture;
    wxString error;
    ASSERT_TRUE(Loaded(LoadPicture(path, header, wxSize(320, 240), picture, true), error)) << error;
    EXPECT_EQ(picture.GetSize(), wxSize(640, 480));
    EXPECT_TRUE(picture.HasAlpha());
}

TEST(PictureFile, TransparentInterlacedAndCmykPicturesDecodeAsTheFrameworkDecodesThem)
{
    // These once went to the framework's own readers; the change's decoders must give the same pixels.
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    TempHome dir;
    wxImage source = Gradient(61, 43);
    source.InitAlpha();
    for (int y = 0; y < 43; ++y)
        for (int x = 0; x < 61; ++x)
            source.SetAlpha(x, y, static_cast<unsigned char>(x < 20 ? 0 : x < 40 ? 128 : 255));
    const std::string original = dir.Path("source.png");
    ASSERT_TRUE(source.SaveFile(original, wxBITMAP_TYPE_PNG));
    struct Case
    {
        const char* options;
        const char* name;
        int tolerance; // CMYK goes through another colour model and back
    };
    for (const Case& c :
         {Case{"-interlace PNG", "interlaced-alpha.png", 0},
          Case{"-alpha off -interlace PNG", "interlaced.png", 0},
          Case{"-alpha off -colors 16 -transparent-color white -transparent '#808080'", "palette.png", 0},
          Case{"-colorspace Gray", "grey-alpha.png", 0}, Case{"-depth 16", "sixteen-bits.png", 0},
          Case{"-alpha off -colorspace CMYK -quality 95", "cmyk.jpg", 2}})
    {
        const std::string path = dir.Path(c.name);
        const std::string command = "convert '" + original + "' " + c.options + " '" + path + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        wxImage framework;
        ASSERT_TRUE(framework.LoadFile(path)) << c.name;
        wxImage ours;
        wxString error;
        ASSERT_TRUE(Loaded(LoadPictureFile(path, wxSize(), ours), error)) << c.name << ": " << error;
        ASSERT_EQ(ours.GetSize(), framework.GetSize()) << c.name;
        EXPECT_EQ(ours.HasAlpha(), framework.HasAlpha()) << c.name;
        int worst = 0;
        for (int y = 0; y < 43; ++y)
            for (int x = 0; x < 61; ++x)
            {
                // Where the framework marks a pixel transparent by its mask, its colour is the mask's.
                if (framework.HasMask() && framework.IsTransparent(x, y))
                    continue;
                if (framework.HasAlpha() && ours.HasAlpha())
                {
                    EXPECT_EQ(ours.GetAlpha(x, y), framework.GetAlpha(x, y))
                        << c.name << " at " << x << "," << y;
                }
                if (framework.HasAlpha() && framework.GetAlpha(x, y) == 0)
                    continue;
                worst = std::max({worst, std::abs(ours.GetRed(x, y) - framework.GetRed(x, y)),
                                  std::abs(ours.GetGreen(x, y) - framework.GetGreen(x, y)),
                                  std::abs(ours.GetBlue(x, y) - framework.GetBlue(x, y))});
            }
        EXPECT_LE(worst, c.tolerance) << c.name;
    }
}
