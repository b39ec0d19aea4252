// The AVX2 copies of the fitting's and the bitmap writer's loops give the bytes of the plain ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PixelLoops.h"
#include "picture/BmpWriter.h"
#include "picture/Fitting.h"

namespace
{

// Detail in every channel and, when asked, in alpha, so that any difference in a sum shows.
PixelImage Busy(int width, int height, bool alpha)
{
    PixelImage picture;
    EXPECT_TRUE(picture.Create(width, height));
    EXPECT_TRUE(!alpha || picture.AddAlpha());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            unsigned char* p = picture.GetData() + (static_cast<size_t>(y) * width + x) * 3;
            p[0] = static_cast<unsigned char>(x * 37 + y * 11);
            p[1] = static_cast<unsigned char>(x * x + y * 3);
            p[2] = static_cast<unsigned char>(y * y / 3 + x * 5);
            if (alpha)
                picture.GetAlpha()[static_cast<size_t>(y) * width + x] =
                    static_cast<unsigned char>(x * 13 + y);
        }
    return picture;
}

struct Output
{
    std::string m_what;
    std::vector<unsigned char> m_bytes;
};

// The size, colour and alpha bytes of a fitting's result, or its failure.
Output Describe(const std::string& what, const Result& result, const PixelImage& picture)
{
    Output out{what, {}};
    if (!result)
    {
        out.m_what += ": " + std::string(result.GetMessage().utf8_str());
        return out;
    }
    out.m_what += " -> " + std::to_string(picture.GetWidth()) + "x" + std::to_string(picture.GetHeight());
    const size_t pixels = static_cast<size_t>(picture.GetWidth()) * picture.GetHeight();
    out.m_bytes.assign(picture.GetData(), picture.GetData() + pixels * 3);
    if (picture.HasAlpha())
        out.m_bytes.insert(out.m_bytes.end(), picture.GetAlpha(), picture.GetAlpha() + pixels);
    return out;
}

// Every fitting and the bitmap's bytes, on pictures of odd widths and one-pixel sides, with and
// without alpha, in both qualities, run with the given loops.
std::vector<Output> RunAll(PixelLoops loops)
{
    SetPixelLoops(loops);
    EXPECT_EQ(GetPixelLoops(), loops);
    std::vector<Output> outputs;
    for (const wxSize& size :
         {wxSize(1, 1), wxSize(1, 9), wxSize(9, 1), wxSize(13, 5), wxSize(333, 17), wxSize(1001, 3)})
        for (bool alpha : {false, true})
        {
            const PixelImage source = Busy(size.x, size.y, alpha);
            const std::string name =
                std::to_string(size.x) + "x" + std::to_string(size.y) + (alpha ? " alpha" : "");
            const std::vector<unsigned char> bitmap = EncodeBmp24(source);
            outputs.push_back({name + " bitmap", bitmap});
            // Enlarged both ways, shrunk across while enlarged down (the cubic filter reaching only
            // some columns), shrunk both ways and to single rows and columns.
            for (const wxSize& box :
                 {wxSize(size.x * 3 + 1, size.y * 2 + 1), wxSize(size.x / 2 + 1, size.y * 3 + 2),
                  wxSize(size.x / 3 + 1, size.y / 2 + 1), wxSize(1, 7), wxSize(17, 1)})
                for (bool highQuality : {true, false})
                {
                    const std::string fit = name + " to " + std::to_string(box.x) + "x" +
                                            std::to_string(box.y) + (highQuality ? " high" : " normal");
                    PixelImage scaled = source.Copy();
                    const Result scaledResult = ScaleImage(scaled, box.x, box.y, highQuality);
                    outputs.push_back(Describe(fit + " scaled", scaledResult, scaled));
                    PixelImage covered = source.Copy();
                    const Result coveredResult = CoverImage(covered, box.x, box.y, highQuality);
                    outputs.push_back(Describe(fit + " covered", coveredResult, covered));
                    if (coveredResult)
                        outputs.push_back({fit + " covered bitmap", EncodeBmp24(covered)});
                }
        }
    return outputs;
}

class PixelLoopsTest : public ::testing::Test
{
protected:
    void TearDown() override { SetPixelLoops(CanUseAvx2Loops() ? PixelLoops::Avx2 : PixelLoops::Plain); }
};

} // namespace

TEST_F(PixelLoopsTest, Avx2AndPlainLoopsGiveTheSameBytes)
{
    const std::vector<Output> plain = RunAll(PixelLoops::Plain);
    if (!CanUseAvx2Loops())
        GTEST_SKIP() << "this build or processor has no AVX2 loops";
    const std::vector<Output> avx2 = RunAll(PixelLoops::Avx2);
    ASSERT_EQ(plain.size(), avx2.size());
    for (size_t i = 0; i < plain.size(); ++i)
    {
        ASSERT_EQ(plain[i].m_what, avx2[i].m_what);
        EXPECT_FALSE(plain[i].m_bytes.empty()) << plain[i].m_what;
        EXPECT_TRUE(plain[i].m_bytes == avx2[i].m_bytes) << plain[i].m_what;
    }
}
