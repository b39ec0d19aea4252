// The GIF format: giflib decodes the first frame, and the header walk agrees with it on where a file
// stops being a GIF.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include "picture/PictureFile.h"
#include "picture/PictureFormat.h"
#include "tests/support/Images.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

// The 37 x 23 two-colour GIF of PictureFileTest: header and global palette (0-18), a graphic control
// extension (19-26, flags at 22, transparent index at 25), the frame (descriptor 27-36, LZW code
// size 37, data blocks) and the trailer.
std::string SmallGif()
{
    const unsigned char bytes[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x25, 0x00, 0x17, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00,
        0x00, 0x00, 0x00, 0xff, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
        0x00, 0x00, 0x25, 0x00, 0x17, 0x00, 0x00, 0x02, 0x2e, 0x8c, 0x8f, 0xa0, 0xcb, 0xed, 0x8e,
        0x62, 0x78, 0xb4, 0x2e, 0x99, 0xac, 0x6e, 0xf8, 0xec, 0xaf, 0x74, 0x06, 0xf8, 0x89, 0x13,
        0xa9, 0x99, 0x68, 0x2a, 0xae, 0x96, 0xea, 0x52, 0x70, 0x4c, 0xd7, 0xf6, 0x8d, 0xe7, 0xfa,
        0xce, 0xf7, 0xfe, 0x0f, 0x0c, 0x0a, 0x87, 0x44, 0x4d, 0x01, 0x00, 0x3b};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

int WriteToString(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// An interlaced 5 x 16 GIF whose row y is all colour y of a 16-colour palette, written by giflib's
// encoder: the rows go into the file in the four passes of interlacing.
std::string InterlacedGif(GifColorType (&colours)[16])
{
    for (int i = 0; i < 16; ++i)
        colours[i] =
            GifColorType{static_cast<GifByteType>(i * 16), static_cast<GifByteType>(255 - i * 16), 7};
    std::string bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, WriteToString, &error);
    ColorMapObject* map = GifMakeMapObject(16, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 5, 16, 4, 0, map);
    EGifPutImageDesc(gif, 0, 0, 5, 16, true, nullptr);
    const int firstRow[] = {0, 4, 2, 1}, rowStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = firstRow[pass]; y < 16; y += rowStep[pass])
        {
            GifPixelType row[5];
            std::fill(std::begin(row), std::end(row), static_cast<GifPixelType>(y));
            EGifPutLine(gif, row, 5);
        }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

} // namespace

TEST(GifFormat, HeaderWalkAndDecoderAgreeWhereTheFileStopsBeingAGif)
{
    TempHome dir;
    const std::string gif = SmallGif();
    const std::string noTrailer = gif.substr(0, gif.size() - 1);
    std::string codeSize9 = gif;
    codeSize9[37] = 9;
    struct Case
    {
        const char* name;
        std::string bytes;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"plain.gif", gif, true},
        // Only the first frame is read: what follows it does not matter.
        {"garbage-after-first-frame.gif", noTrailer + "\x99junk", true},
        {"second-frame-cut-off.gif", noTrailer + std::string(",\0\0\0\0\x10\0\x10\0\0\x02\x05\x01", 13),
         true},
        {"huge-second-frame.gif",
         noTrailer + std::string(",\0\0\0\0\x50\xc3\x50\xc3\0\x02\x02\x44\x01\0;", 17), true},
        // A byte that starts no record: giflib stops with an error.
        {"stray-byte-before-frame.gif", gif.substr(0, 27) + "\x05" + gif.substr(27), false},
        {"extension-cut-short.gif", gif.substr(0, 24), false},
        {"frame-data-cut-short.gif", gif.substr(0, 40), false},
        {"no-frame.gif", gif.substr(0, 19) + ";", false},
        {"lzw-code-size-9.gif", codeSize9, false},
    };
    for (const Case& c : cases)
    {
        const std::string path = dir.Path(c.name);
        WriteFile(path, c.bytes);
        const ResultOr<PictureHeader> header = ReadPictureHeader(path);
        EXPECT_EQ(header.IsOk(), c.loads) << c.name;
        if (!c.loads)
        {
            EXPECT_NE(header.GetMessage().Find(c.name), wxNOT_FOUND) << header.GetMessage();
        }
        // The decoder on its own, as if the walk had let the file through.
        const PictureHeader asGif{FindPictureFormat("gif"), wxSize(37, 23)};
        PixelImage picture;
        wxString error;
        EXPECT_EQ(Loaded(LoadPicture(path, asGif, wxSize(), picture), error), c.loads)
            << c.name << ": " << error;
        if (c.loads)
        {
            EXPECT_EQ(picture.GetSize(), wxSize(37, 23)) << c.name;
        }
        else
        {
            EXPECT_NE(error.Find(c.name), wxNOT_FOUND) << error;
            EXPECT_FALSE(Loaded(LoadPictureFile(path, wxSize(), picture), error)) << c.name;
        }
    }
}

TEST(GifFormat, TransparentColourBecomesTheMagentaMask)
{
    TempHome dir;
    std::string gif = SmallGif();
    gif[22] = 0x01; // transparency on
    gif[25] = 0x01; // the second palette colour, blue
    const std::string path = dir.Path("transparent.gif");
    WriteFile(path, gif);
    PixelImage opaquePixels, transparentPixels;
    wxString error;
    WriteFile(dir.Path("opaque.gif"), SmallGif());
    ASSERT_TRUE(Loaded(LoadPictureFile(dir.Path("opaque.gif"), wxSize(), opaquePixels), error)) << error;
    ASSERT_TRUE(Loaded(LoadPictureFile(path, wxSize(), transparentPixels), error)) << error;
    const wxImage opaque = ToWxImage(opaquePixels), transparent = ToWxImage(transparentPixels);
    EXPECT_FALSE(opaque.HasMask());
    ASSERT_TRUE(transparent.HasMask());
    EXPECT_EQ(transparent.GetMaskRed(), 255);
    EXPECT_EQ(transparent.GetMaskGreen(), 0);
    EXPECT_EQ(transparent.GetMaskBlue(), 255);
    int blue = 0, masked = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
        {
            const bool wasBlue = opaque.GetRed(x, y) == 0 && opaque.GetBlue(x, y) == 255;
            blue += wasBlue;
            masked += wasBlue && transparent.IsTransparent(x, y);
            EXPECT_EQ(transparent.IsTransparent(x, y), wasBlue) << x << "," << y;
        }
    EXPECT_GT(blue, 0);
    EXPECT_EQ(masked, blue);
}

TEST(GifFormat, InterlacedRowsLandInTheirPlaces)
{
    TempHome dir;
    GifColorType colours[16];
    const std::string path = dir.Path("interlaced.gif");
    WriteFile(path, InterlacedGif(colours));
    PixelImage pixels;
    wxString error;
    ASSERT_TRUE(Loaded(LoadPictureFile(path, wxSize(), pixels), error)) << error;
    const wxImage picture = ToWxImage(pixels);
    ASSERT_EQ(picture.GetSize(), wxSize(5, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 5; ++x)
        {
            EXPECT_EQ(picture.GetRed(x, y), colours[y].Red) << x << "," << y;
            EXPECT_EQ(picture.GetGreen(x, y), colours[y].Green) << x << "," << y;
            EXPECT_EQ(picture.GetBlue(x, y), colours[y].Blue) << x << "," << y;
        }
}
