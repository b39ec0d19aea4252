// The loader: the header read before anything is decoded, the limits, and the reduction while decoding,
// for every format.
#include <gtest/gtest.h>

#include "picture/PictureFile.h"
#include "picture/PictureFormat.h"
#include "storage/Settings.h"
#include "tests/support/Images.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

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
        const char* extension;
        const char* name;
    };
    WriteFile(dir.Path("a.gif"), SmallGif(37, 23));
    WriteFile(dir.Path("screen.gif"), SmallGif(50, 30));
    for (const Format& f :
         {Format{wxBITMAP_TYPE_BMP, "bmp", "a.bmp"}, Format{wxBITMAP_TYPE_PNG, "png", "a.png"},
          Format{wxBITMAP_TYPE_JPEG, "jpeg", "a.jpg"}, Format{wxBITMAP_TYPE_GIF, "gif", "a.gif"},
          Format{wxBITMAP_TYPE_GIF, "gif", "screen.gif"}})
    {
        const std::string path = dir.Path(f.name);
        if (f.type != wxBITMAP_TYPE_GIF)
        {
            ASSERT_TRUE(Gradient(37, 23).SaveFile(path, f.type)) << f.name;
        }
        const ResultOr<PictureHeader> header = ReadPictureHeader(path);
        ASSERT_TRUE(header) << f.name << ": " << header.GetMessage();
        ASSERT_NE(FindPictureFormat(f.extension), nullptr) << f.extension;
        EXPECT_EQ(header->m_format, FindPictureFormat(f.extension)) << f.name;
        EXPECT_EQ(header->m_size, wxSize(37, 23)) << f.name;
        PixelImage loaded;
        wxString error;
        ASSERT_TRUE(Loaded(LoadPicture(path, *header, wxSize(), loaded), error)) << f.name << ": " << error;
        EXPECT_EQ(loaded.GetSize(), header->m_size) << f.name;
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
        const ResultOr<PictureHeader> header = ReadPictureHeader(path);
        PixelImage picture;
        ASSERT_TRUE(picture.Create(3, 3)); // whatever was there before must not survive a failed load
        wxString error;
        EXPECT_FALSE(Loaded(LoadPicture(path, header ? *header : PictureHeader(), wxSize(), picture), error))
            << c.name;
        EXPECT_FALSE(picture.IsOk()) << c.name;
        // A header that cannot be read fails with the loader's own message.
        if (!header)
        {
            EXPECT_EQ(header.GetMessage(), error) << c.name;
        }
        EXPECT_NE(error.Find(c.errorPart), wxNOT_FOUND) << c.name << ": " << error;
        EXPECT_NE(error.Find(c.name), wxNOT_FOUND) << "the message names the picture: " << error;
    }
    PixelImage picture;
    wxString error;
    EXPECT_FALSE(Loaded(LoadPicture(dir.Path("gone.jpg"), PictureHeader(), wxSize(), picture), error));
    EXPECT_NE(error.Find("does not exist"), wxNOT_FOUND) << error;
    EXPECT_EQ(ReadPictureHeader(dir.Path("gone.jpg")).GetMessage(), error);
    EXPECT_EQ(ReadPictureHeader("").GetMessage(), "The queue entry names no picture file that exists.");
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
    wxImage detail(3201, 2801);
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
        wxImage source = f.pngFormat == wxPNG_TYPE_PALETTE ? Gradient(3201, 2801) : detail.Copy();
        if (f.pngFormat)
            source.SetOption(wxIMAGE_OPTION_PNG_FORMAT, f.pngFormat);
        ASSERT_TRUE(source.SaveFile(path, f.type)) << f.name;
        const ResultOr<PictureHeader> header = ReadPictureHeader(path);
        ASSERT_TRUE(header) << header.GetMessage();
        // Whole decode (JPEG above one half), JPEG decode at three eighths, odd factors, and a reduction to
        // one row and column, whose box of nine million pixels is too large for 32-bit sums.
        for (const wxSize& needed : {wxSize(1920, 1440), wxSize(1200, 900), wxSize(997, 13), wxSize(1, 1)})
        {
            PixelImage reduced, whole;
            wxString error;
            ASSERT_TRUE(Loaded(LoadPicture(path, *header, needed, reduced, true), error)) << error;
            ASSERT_TRUE(Loaded(LoadPicture(path, *header, needed, whole, false), error)) << error;
            ASSERT_EQ(reduced.GetSize(), needed) << f.name;
            const wxImage expected = ToWxImage(whole).Scale(needed.x, needed.y, wxIMAGE_QUALITY_HIGH);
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
    const ResultOr<PictureHeader> header = ReadPictureHeader(path);
    ASSERT_TRUE(header) << header.GetMessage();
    PixelImage picture;
    wxString error;
    ASSERT_TRUE(Loaded(LoadPicture(path, *header, wxSize(320, 240), picture, true), error)) << error;
    EXPECT_EQ(picture.GetSize(), wxSize(640, 480));
    EXPECT_TRUE(picture.HasAlpha());
}
