// The JPEG format: libjpeg's scaling while decoding, and CMYK pictures as photo editors store them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <wx/image.h>

#include "picture/PictureFile.h"
#include "picture/PictureFormat.h"
#include "tests/picture/FrameworkComparison.h"
#include "tests/support/Images.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

TEST(JpegFormat, DecodesNoSmallerThanNeeded)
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
    const PictureFormat* jpeg = FindPictureFormat("jpg");
    ASSERT_NE(jpeg, nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(jpeg->GetDecodedSize(wxSize(3201, 2401), c.needed), c.expected) << c.needed.x;
    EXPECT_EQ(jpeg->GetDecodedSize(wxSize(3201, 2401), wxSize()), wxSize(3201, 2401)) << "empty: full size";

    TempHome dir;
    const std::string path = dir.Path("big.jpg");
    ASSERT_TRUE(Gradient(3201, 2401).SaveFile(path, wxBITMAP_TYPE_JPEG));
    const ResultOr<PictureHeader> header = ReadPictureHeader(path);
    ASSERT_TRUE(header) << header.GetMessage();
    EXPECT_EQ(header->m_format, jpeg);
    for (const Case& c : cases)
    {
        PixelImage picture;
        wxString error;
        ASSERT_TRUE(Loaded(LoadPicture(path, *header, c.needed, picture), error)) << error;
        EXPECT_EQ(picture.GetSize(), c.expected) << "needed " << c.needed.x << "x" << c.needed.y;
    }
}

TEST(JpegFormat, CmykPicturesDecodeAsTheFrameworkDecodesThem)
{
    // These once went to the framework's own readers; the change's decoders must give the same pixels.
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    ExpectDecodedAsByTheFramework({{"-alpha off -colorspace CMYK -quality 95", "cmyk.jpg", 2}});
}
