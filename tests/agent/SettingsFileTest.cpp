// The agent's read of the settings file, on real files in a private configuration folder.
#include "agent/linux/SettingsReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <wx/init.h>

#include "tests/support/TestSupport.h"

using namespace agent;
namespace fs = std::filesystem;

namespace
{

// Runs ReadSettingsFile against what really lies at the Lumora.conf path of a temporary
// configuration home: nothing, a folder of that name, or a file with chosen bytes. SetUp takes the
// folder from m_home before a test body runs, and Write, Read and the tests build their paths from
// it. Results are checked on two levels: whether the read succeeded, and which of the two optional
// values are set. A missing file and a file without usable values both count as success, while a
// folder in the file's place is a failure.
class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override { m_dir = m_home.ConfigHome(); }

    void Write(const std::string& text)
    {
        fs::create_directories(m_dir / "Tandrel/Lumora");
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the reader finds the complete text. Opening it truncates, so each table case replaces
        // the one before.
        std::ofstream(m_dir / "Tandrel/Lumora/Lumora.conf", std::ios::binary) << text;
    }

    std::string Read() const
    {
        std::ifstream in(m_dir / "Tandrel/Lumora/Lumora.conf", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    wxInitializer m_wxBase;
    testing_support::TempHome m_home;
    fs::path m_dir;
};

} // namespace

TEST_F(SettingsFile, NoFileMeansNoValues)
{
    const ResultOr<IntervalSettings> values = ReadSettingsFile();
    ASSERT_TRUE(values);
    EXPECT_FALSE(values->changeAtInterval.has_value());
    EXPECT_FALSE(values->intervalMinutes.has_value());
    EXPECT_FALSE(fs::exists(m_dir / "Tandrel")) << "reading must not create anything";
}

// A file that cannot be read is a failure that names it, not a file without values: the agent then
// keeps what it had.
TEST_F(SettingsFile, AnUnreadableFileFailsWithItsName)
{
    // The last part of the path becomes a folder too, so something exists there that cannot be
    // read as a file.
    fs::create_directories(m_dir / "Tandrel/Lumora/Lumora.conf");
    const ResultOr<IntervalSettings> values = ReadSettingsFile();
    ASSERT_FALSE(values);
    EXPECT_TRUE(values.GetMessage().Contains("Lumora.conf")) << values.GetMessage();
    EXPECT_TRUE(values.GetMessage().Contains("a folder has its name")) << values.GetMessage();
}

TEST_F(SettingsFile, ValuesPerTable)
{
    using U = std::optional<std::uint32_t>;
    struct Case
    {
        const char* name;
        std::string text;
        U changeAtInterval;
        U interval;
    };
    // 4294967296 is one more than 0xFFFFFFFF, the largest 32-bit value, and must give no value
    // instead of wrapping to 0. The garbage text passes its length because it begins with a zero
    // byte, where a plain C string would end.
    const Case cases[] = {
        {"as the configuration program writes it",
         "ChangeOnStartup=1\nShowPreferences=1\nChangeAtInterval=1\nInterval=15\nWallpaperStyle=4\n"
         "Background=#000000\nWallpaperIndex=-1\n",
         1u, 15u},
        {"switched off", "ChangeAtInterval=0\nInterval=60\n", 0u, 60u},
        {"empty file", "", std::nullopt, std::nullopt},
        {"only one value", "ChangeAtInterval=1\n", 1u, std::nullopt},
        {"CR LF line ends", "ChangeAtInterval=1\r\nInterval=7\r\n", 1u, 7u},
        {"blanks around the value", "Interval = 15 \n", std::nullopt, 15u},
        {"not numbers", "ChangeAtInterval=yes\nInterval=abc\n", std::nullopt, std::nullopt},
        {"negative as its 32-bit pattern", "Interval=-1\n", std::nullopt, 0xFFFFFFFFu},
        {"beyond 32 bits", "Interval=4294967296\nChangeAtInterval=99999999999999999999\n", std::nullopt,
         std::nullopt},
        {"only keys at the root count", "[Other]\nChangeAtInterval=1\nInterval=15\n", std::nullopt,
         std::nullopt},
        {"garbage", std::string("\0\xff\xfe[[[=\n==\n]\n\x01=\x02\n", 16), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write(c.text);
        testing::internal::CaptureStderr();
        const ResultOr<IntervalSettings> values = ReadSettingsFile();
        // Ends the capture before the ASSERT below can leave the test, as a second capture cannot
        // start while one is running.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the agent writes no log";
        ASSERT_TRUE(values);
        EXPECT_EQ(values->changeAtInterval, c.changeAtInterval);
        EXPECT_EQ(values->intervalMinutes, c.interval);
        EXPECT_EQ(Read(), c.text) << "reading never rewrites the user's file";
    }
}
