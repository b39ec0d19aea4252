// Hostile picture files through the loader that the changer and the preview share: each gives a
// picture or a clear message, never a crash, a hang or gigabytes of memory.
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include "picture/PictureFile.h"
#include "picture/PictureFormat.h"
#include "tests/hostile/HostileFixtures.h"
#include "tests/support/Images.h"

// Found by the test framework through the argument's namespace, so it must not be file-local.
void PrintTo(const HostileFixture& f, std::ostream* os);
void PrintTo(const HostileFixture& f, std::ostream* os)
{
    *os << f.m_name;
}

namespace
{

class HostilePictureTest : public ::testing::TestWithParam<HostileFixture>
{
public:
    static void SetUpTestSuite()
    {
        wxInitAllImageHandlers();
        s_dir = wxFileName::CreateTempFileName("lumora-hostile");
        wxRemoveFile(s_dir);
        wxFileName::Mkdir(s_dir);
    }

    static void TearDownTestSuite() { wxFileName::Rmdir(s_dir, wxPATH_RMDIR_RECURSIVE); }

    static wxString WriteFixture(const HostileFixture& f)
    {
        const wxString path = s_dir + "/" + wxString::FromUTF8(f.m_name.c_str());
        wxFFile out(path, "wb");
        out.Write(f.m_bytes.data(), f.m_bytes.size());
        return path;
    }

    static wxString s_dir;
};

wxString HostilePictureTest::s_dir;

TEST_P(HostilePictureTest, GivesPictureOrClearMessage)
{
    const HostileFixture& f = GetParam();
    const wxString path = WriteFixture(f);

    PixelImage picture;
    ASSERT_TRUE(picture.Create(3, 3)); // whatever was there before must not survive a failed load
    const Result result = LoadPictureFile(path, wxSize(), picture);
    const bool loaded = result.IsOk();
    const wxString& error = result.GetMessage();

    switch (f.m_outcome)
    {
    case Outcome::Loads:
        ASSERT_TRUE(loaded) << error;
        EXPECT_EQ(picture.GetSize(), wxSize(64, 48));
        break;
    case Outcome::Refused:
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(picture.IsOk());
        EXPECT_TRUE(error.Contains(path)) << "the message names the file: " << error;
        // Bombs are refused by the size their header declares, before decoding; a 200-megapixel
        // photo is within the limit and only fails because its data is cut short.
        if (f.m_name.rfind("bomb", 0) == 0)
            EXPECT_TRUE(error.Contains("too large")) << "refused by its declared size: " << error;
        else
            EXPECT_FALSE(error.Contains("too large")) << error;
        break;
    case Outcome::Either:
        if (loaded)
            EXPECT_EQ(picture.GetSize(), wxSize(64, 48)) << "a recovered picture keeps its size";
        else
            EXPECT_TRUE(error.Contains(path)) << error;
        break;
    }
}

// Files that once crashed a decoder (found by fuzzing): each loads or is refused with a message.
TEST(FuzzRegressionTest, FormerCrashesLoadOrAreRefused)
{
    wxArrayString files;
    wxDir::GetAllFiles(LUMORA_REGRESSION_DIR, &files);
    ASSERT_FALSE(files.empty());
    for (const wxString& path : files)
    {
        PixelImage picture;
        const Result result = LoadPictureFile(path, wxSize(), picture);
        const wxString& error = result.GetMessage();
        if (!result)
        {
            EXPECT_TRUE(error.Contains(path)) << error;
        }
    }
}

// The file that the framework's GIF reader crashed on after the block walk had passed it: the walk
// now reads records as giflib does, and both refuse it.
TEST(FuzzRegressionTest, GifBlockWalkDesyncIsRefusedByTheWalkAndTheDecoder)
{
    const wxString path = wxString(LUMORA_REGRESSION_DIR) + "/gif-block-walk-desync.gif";
    const ResultOr<PictureHeader> header = ReadPictureHeader(path);
    EXPECT_FALSE(header);
    EXPECT_TRUE(header.GetMessage().Contains(path)) << header.GetMessage();
    const PictureHeader asGif{FindPictureFormat("gif"), wxSize(4, 4)};
    PixelImage picture;
    const Result result = LoadPicture(path, asGif, wxSize(), picture);
    const wxString& error = result.GetMessage();
    EXPECT_FALSE(result);
    EXPECT_TRUE(error.Contains(path)) << error;
}

// A file cut short after its first rows shows them, as browsers do; below them the PNG is grey.
TEST_F(HostilePictureTest, PicturesCutShortKeepTheirFirstRows)
{
    for (const HostileFixture& f : MakeHostileFixtures())
    {
        if (f.m_name.rfind("cut-after-its-first-rows", 0) != 0)
            continue;
        PixelImage pixels;
        const Result result = LoadPictureFile(WriteFixture(f), wxSize(), pixels);
        ASSERT_TRUE(result) << f.m_name << ": " << result.GetMessage();
        const wxImage picture = ToWxImage(pixels);
        // The top-left block of the valid picture is (20, 40, 10); JPEG moves it by a few steps.
        EXPECT_NEAR(picture.GetRed(5, 5), 20, 8) << f.m_name;
        EXPECT_NEAR(picture.GetGreen(5, 5), 40, 8) << f.m_name;
        EXPECT_NEAR(picture.GetBlue(5, 5), 10, 8) << f.m_name;
        if (f.m_name.find(".png") != std::string::npos)
        {
            EXPECT_EQ(picture.GetRed(60, 45), 128);
            EXPECT_EQ(picture.GetBlue(60, 45), 128);
        }
    }
}

std::string FixtureName(const ::testing::TestParamInfo<HostileFixture>& info)
{
    std::string name;
    for (char c : info.param.m_name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostilePictureTest, ::testing::ValuesIn(MakeHostileFixtures()),
                         FixtureName);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
