// The PNG format: transparency, interlacing, palettes, grey and 16 bits as the framework's reader
// converted them, when these pictures went to it.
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

TEST(PngFormat, TransparentInterlacedAndPalettePicturesDecodeAsTheFrameworkDecodesThem)
{
    // These once went to the framework's own readers; the change's decoders must give the same pixels.
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    ExpectDecodedAsByTheFramework(
        {{"-interlace PNG", "interlaced-alpha.png", 0},
         {"-alpha off -interlace PNG", "interlaced.png", 0},
         {"-alpha off -colors 16 -transparent-color white -transparent '#808080'", "palette.png", 0},
         {"-colorspace Gray", "grey-alpha.png", 0},
         {"-depth 16", "sixteen-bits.png", 0}});
}
