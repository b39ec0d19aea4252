/*
 * Checks the colour parser and the 24-bit bitmap encoder. wxWidgets' own BMP writer is the
 * reference for the in-memory encoder, which then serves as the reference for the function that
 * streams one area of a picture into a file.
 */
#include <gtest/gtest.h>
#include <wx/mstream.h>

#include "change/Wallpaper.h"
#include "tests/support/Images.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

TEST(Wallpaper, ColourTexts)
{
    struct Case
    {
        const char* background;
        const char* text;
    };
    // Text that does not parse gives black, just like a valid #000000. The cases cover a wrong
    // length, a bad digit, a component above 255, a missing component and a colour name.
    const std::vector<Case> cases = {
        {"#FF8000", "255 128 0"},
        {"#000000", "0 0 0"},
        {"#ffffff", "255 255 255"},
        {"#0A0B0C", "10 11 12"},
        {"not a colour", "0 0 0"},
        {"", "0 0 0"},
        {"#12345", "0 0 0"},
        {"rgb(1, 2, 3)", "1 2 3"},
        {"RGB(255,0,7)", "255 0 7"},
        {"rgb(256, 0, 0)", "0 0 0"},
        {"#12345g", "0 0 0"},
        {"rgb(1, 2)", "0 0 0"},
        {"red", "0 0 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetColourText(ParseBackgroundColour(c.background)), c.text) << c.background;
    const RgbColour orange = ParseBackgroundColour("#FF8000");
    // Red belongs in the lowest byte: 255 + 128 * 256 + 0 * 65536 = 33023.
    EXPECT_EQ(orange.Red() + orange.Green() * 256 + orange.Blue() * 65536, 33023);
}

TEST(Wallpaper, BitmapBytesMatchTheFrameworksWriter)
{
    // Widths 1 to 4 cover every row padding; the fast writer must give the framework's exact bytes.
    for (int width = 1; width <= 4; ++width)
    {
        wxImage image(width, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                image.SetRGB(x, y, 40 * x + 1, 80 * y + 2, 10 * x * y + 3);
        wxMemoryOutputStream framework;
        ASSERT_TRUE(image.SaveFile(framework, wxBITMAP_TYPE_BMP));
        std::vector<unsigned char> expected(framework.GetSize());
        framework.CopyTo(expected.data(), expected.size());
        EXPECT_EQ(EncodeBmp24(ToPixelImage(image)), expected) << "width " << width;
    }

    // Transparency is dropped, as in the framework's 24-bit form.
    wxImage withAlpha(2, 2);
    withAlpha.SetRGB(wxRect(0, 0, 2, 2), 9, 8, 7);
    withAlpha.InitAlpha();
    const std::vector<unsigned char> bytes = EncodeBmp24(ToPixelImage(withAlpha));
    // 54 bytes of headers, then two rows of 2 x 3 = 6 bytes, each padded to 8.
    ASSERT_EQ(bytes.size(), 54u + 2 * 8);
    EXPECT_EQ(bytes[28], 24);
    // Pixels are stored blue first, so the colour 9, 8, 7 starts with 7 and has its red two bytes
    // later.
    EXPECT_EQ(bytes[54], 7);
    EXPECT_EQ(bytes[56], 9);
}

TEST(Wallpaper, StreamedBitmapOfAnAreaEqualsTheCutPicture)
{
    TempHome dir;
    wxImage image(700, 500);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x)
            image.SetRGB(x, y, x % 251, y % 241, (x * y) % 239);
    // Rows of 3 x 333 bytes need padding, and 480 rows span more than one block.
    const wxRect area(200, 10, 333, 480);
    const std::string path = dir.Path("LMRWallpaper.bmp");
    // The earlier content shows that a successful write replaces the file instead of adding to it.
    WriteFile(path, "old");
    const PixelImage pixels = ToPixelImage(image);
    ASSERT_TRUE(WriteBmp24(pixels, area, path));
    const std::vector<unsigned char> expected = EncodeBmp24(ToPixelImage(image.GetSubImage(area)));
    EXPECT_EQ(ReadFile(path), std::string(expected.begin(), expected.end()));

    // A bitmap that cannot be written leaves the old one.
    EXPECT_FALSE(WriteBmp24(pixels, area, dir.Path("missing/LMRWallpaper.bmp")));
    // A folder standing at the target path makes the write fail although its parent exists.
    mkdir(dir.Path("folder.bmp").c_str(), 0755);
    EXPECT_FALSE(WriteBmp24(pixels, area, dir.Path("folder.bmp")));
}
