// The comparison of the decoders with the framework's own readers, which these pictures once went to:
// a gradient with three bands of transparency, converted by ImageMagick into each case's form.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include <wx/image.h>

#include "picture/PictureFile.h"
#include "tests/support/Images.h"
#include "tests/support/TestSupport.h"

struct ConvertedPicture
{
    const char* options; ///< convert's options from the gradient to this form
    const char* name;
    int tolerance; ///< the most a colour may differ (CMYK goes through another colour model and back)
};

/// Each picture decodes to the framework's pixels and transparency, within its tolerance. Needs
/// ImageMagick's convert: the caller skips without it.
inline void ExpectDecodedAsByTheFramework(const std::vector<ConvertedPicture>& pictures)
{
    using namespace testing_support;
    TempHome dir;
    wxImage source = Gradient(61, 43);
    source.InitAlpha();
    for (int y = 0; y < 43; ++y)
        for (int x = 0; x < 61; ++x)
            source.SetAlpha(x, y, static_cast<unsigned char>(x < 20 ? 0 : x < 40 ? 128 : 255));
    const std::string original = dir.Path("source.png");
    ASSERT_TRUE(source.SaveFile(original, wxBITMAP_TYPE_PNG));
    for (const ConvertedPicture& c : pictures)
    {
        const std::string path = dir.Path(c.name);
        const std::string command = "convert '" + original + "' " + c.options + " '" + path + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        wxImage framework;
        ASSERT_TRUE(framework.LoadFile(path)) << c.name;
        PixelImage pixels;
        wxString error;
        ASSERT_TRUE(Loaded(LoadPictureFile(path, wxSize(), pixels), error)) << c.name << ": " << error;
        const wxImage ours = ToWxImage(pixels);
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
