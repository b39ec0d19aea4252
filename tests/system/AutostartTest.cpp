/*
 * Checks that autostart entries are built, written, read back and deleted as the desktop entry
 * format asks. The first test looks at the quoting of a command line alone; the others work on
 * entry files in the autostart folder below the configuration home. No call is given that folder,
 * so a test that touches entries makes its TempHome first: the environment it sets leads the calls
 * to a private folder instead of the user's own entries. Files are also written and read directly,
 * so that a mistake made alike in writing and reading still shows.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/log.h>

#include "linux/AutostartExec.h"
#include "system/Autostart.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

// Decodes the literals as UTF-8 explicitly, because wxString's plain constructor from char* goes
// by the current locale and could garble a name such as "Ünïcödé".
std::vector<wxString> Utf8Args(std::initializer_list<const char*> args)
{
    std::vector<wxString> out;
    for (const char* arg : args)
        out.push_back(wxString::FromUTF8(arg));
    return out;
}

} // namespace

TEST(Autostart, ExecLinesAreQuotedAsTheDesktopEntryRulesSay)
{
    // Two layers of escaping add up here. Inside quotes a backslash goes before a quote, dollar,
    // backtick or backslash, and then each backslash is doubled once more as part of the file's
    // string value. So the one backslash in /a\b becomes two, then four. A percent sign is only
    // doubled and needs no quotes, while an empty argument needs quotes to exist at all.
    const struct
    {
        std::vector<wxString> argv;
        const char* exec; // as it stands in the file
    } cases[] = {
        {Utf8Args({"/opt/Lumora/LMRChanger", "--next"}), "/opt/Lumora/LMRChanger --next"},
        {Utf8Args({"/opt/My Apps/LMRAgent"}), "\"/opt/My Apps/LMRAgent\""},
        {Utf8Args({"/opt/100%/LMRChanger", "--next"}), "/opt/100%%/LMRChanger --next"},
        {Utf8Args({"/a \"b\"/c"}), "\"/a \\\\\"b\\\\\"/c\""},
        {Utf8Args({"/a$b/`c`"}), "\"/a\\\\$b/\\\\`c\\\\`\""},
        {Utf8Args({"/a\\b"}), "\"/a\\\\\\\\b\""},
        {Utf8Args({"/Bilder/Ünïcödé"}), "/Bilder/Ünïcödé"},
        {Utf8Args({"/x", ""}), "/x \"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::BuildExecValue(c.argv).utf8_string(), c.exec) << c.exec;
}

TEST(Autostart, EntriesRoundTripThroughTheFile)
{
    TempHome home;
    // Each case holds something that a one-sided change would lose: the trailing backslash of "a\"
    // must not swallow the closing quote, "%f" and "%%" must come back as plain text and not as
    // field codes, a newline must not end the Exec line, and the empty middle argument of the last
    // case must still count, giving three arguments.
    const std::vector<std::vector<wxString>> cases = {
        Utf8Args({"/opt/Lumora/LMRChanger", "--next"}),
        Utf8Args({"/home/u/My Programs/LMRAgent"}),
        Utf8Args({"/h/it's \"quoted\"/LMRChanger", "--next"}),
        Utf8Args({"/h/100% $HOME `id` ; & | < > ~ * ? # ( )/LMRAgent"}),
        Utf8Args({"/h/back\\slash\\\\double/LMRAgent", "a\\"}),
        Utf8Args({"/h/tab\tand newline\n/Ünïcödé ✓", "%f", "%%"}),
        Utf8Args({"/x", "", "y"}),
    };
    for (const auto& argv : cases)
    {
        // Every case goes to the same entry name, so from the second pass on this also tests
        // overwriting an older entry.
        EXPECT_TRUE(platform::SetAutostartEntry("LMRAgent", argv));
        const ResultOr<std::vector<wxString>> back = platform::GetAutostartEntry("LMRAgent");
        // Has to be an ASSERT: the next line reads the value, which a failed result does not have.
        ASSERT_TRUE(back) << argv[0] << back.GetMessage();
        EXPECT_EQ(*back, argv) << argv[0];
    }
}

TEST(Autostart, TheFileIsAnXdgAutostartEntry)
{
    TempHome home;
    EXPECT_TRUE(platform::SetAutostartEntry("LMRChanger", Utf8Args({"/opt/Lumora/LMRChanger", "--next"})));
    const std::string dir = home.ConfigHome() + "/autostart";
    // The whole text is compared, so the order of the keys and the final newline count too. A key
    // added to the writer needs its line here.
    EXPECT_EQ(ReadFile(dir + "/LMRChanger.desktop"), "[Desktop Entry]\n"
                                                     "Type=Application\n"
                                                     "Name=LMRChanger\n"
                                                     "Exec=/opt/Lumora/LMRChanger --next\n"
                                                     "Terminal=false\n"
                                                     "NoDisplay=true\n"
                                                     "X-GNOME-Autostart-enabled=true\n"
                                                     "X-KDE-autostart-phase=2\n");
    // Replaced in place, nothing left beside it.
    EXPECT_TRUE(platform::SetAutostartEntry("LMRChanger", Utf8Args({"/opt/Lumora/LMRChanger"})));
    wxArrayString files;
    // Hidden files are counted as well, so a temporary file with a leading dot would not go
    // unnoticed.
    wxDir::GetAllFiles(wxString::FromUTF8(dir), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(files.size(), 1u);
}

TEST(Autostart, DeletingAndMissingEntries)
{
    TempHome home;
    const ResultOr<std::vector<wxString>> none = platform::GetAutostartEntry("LMRChanger");
    // A missing file is a failure with a message when read, but deleting it succeeds, since the
    // wanted state is already there.
    ASSERT_FALSE(none);
    EXPECT_EQ(none.GetMessage(), "The autostart entry \"LMRChanger\" has no program.");
    EXPECT_TRUE(platform::DeleteAutostartEntry("LMRChanger")); // no entry: no error, no crash

    EXPECT_TRUE(platform::SetAutostartEntry("LMRChanger", Utf8Args({"/x/LMRChanger", "--next"})));
    EXPECT_TRUE(platform::SetAutostartEntry("LMRAgent", Utf8Args({"/x/LMRAgent"})));
    EXPECT_TRUE(platform::DeleteAutostartEntry("LMRChanger"));
    EXPECT_FALSE(platform::GetAutostartEntry("LMRChanger"));
    // Looked up on the disk as well, because a failed read alone does not prove that the file is
    // gone: an entry with Hidden=true also reads as absent.
    EXPECT_FALSE(Exists(home.ConfigHome() + "/autostart/LMRChanger.desktop"));
    EXPECT_TRUE(platform::GetAutostartEntry("LMRAgent"));
}

TEST(Autostart, ANameThatIsNoFileNameIsRefused)
{
    TempHome home;
    // The name becomes part of a path, and this one would lead out of the autostart folder into
    // the one above it.
    const Result badName = platform::SetAutostartEntry("../LMRAgent", Utf8Args({"/x/LMRAgent"}));
    ASSERT_FALSE(badName);
    EXPECT_EQ("\"../LMRAgent\" cannot name an autostart entry.", badName.GetMessage());
    // Deleting an absent entry succeeds, so a failure here can only come from the name being
    // refused.
    EXPECT_FALSE(platform::DeleteAutostartEntry(".hidden"));
}

TEST(Autostart, ForeignAndBrokenFilesReadSafely)
{
    TempHome home;
    const std::string dir = home.ConfigHome() + "/autostart";
    std::filesystem::create_directories(dir);
    // The first case shows what is tolerated: CRLF line ends and spaces around the equals sign. In
    // the others no program may come back: the entry is hidden, Exec stands in another group, its
    // quote never closes, or there is no Exec at all. Their argv is left empty and is not
    // compared.
    const struct
    {
        const char* text;
        bool found;
        std::vector<wxString> argv;
    } cases[] = {
        {"[Desktop Entry]\r\nExec = \"/a b/c\" --next\r\n", true, Utf8Args({"/a b/c", "--next"})},
        {"[Desktop Entry]\nExec=/a\nHidden=true\n", false, {}},
        {"[Other]\nExec=/a\n", false, {}},
        {"[Desktop Entry]\nExec=\"/unclosed\n", false, {}},
        {"[Desktop Entry]\nName=x\n", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases)
    {
        WriteFile(dir + "/LMRAgent.desktop", c.text);
        const ResultOr<std::vector<wxString>> argv = platform::GetAutostartEntry("LMRAgent");
        EXPECT_EQ(argv.IsOk(), c.found) << c.text;
        // Both conditions are needed: when a case expected a program and got none, the line above
        // has reported it, and there is no value to compare.
        if (c.found && argv)
        {
            EXPECT_EQ(*argv, c.argv) << c.text;
        }
    }
}

TEST(Autostart, AnUnwritableFolderIsReported)
{
    TempHome home;
    // An ordinary file where the folder should be stops root as well, which taking away
    // permissions would not.
    WriteFile(home.ConfigHome() + "/autostart", "in the way");
    // The failure comes back with its message, for the window to show; nothing goes to the log.
    CaptureLog log;
    const Result written = platform::SetAutostartEntry("LMRAgent", Utf8Args({"/x/LMRAgent"}));
    ASSERT_FALSE(written);
    EXPECT_NE(wxNOT_FOUND, written.GetMessage().Find("\"LMRAgent\""));
    EXPECT_NE(wxNOT_FOUND, written.GetMessage().Find(wxString::FromUTF8(home.ConfigHome() + "/autostart")));
    EXPECT_TRUE(log.m_errors.empty());
    EXPECT_FALSE(platform::GetAutostartEntry("LMRAgent"));
}

// An entry kept elsewhere and linked into place (dotfiles) is written through and stays a link; a
// named pipe at an entry's name is not waited on when it is read.
TEST(Autostart, ALinkedEntryStaysLinkedAndAPipeIsNotWaitedOn)
{
    namespace fs = std::filesystem;
    TempHome home;
    const std::string dir = home.ConfigHome() + "/autostart";
    fs::create_directories(dir);
    home.File("dotfiles/LMRAgent.desktop", "[Desktop Entry]\nExec=/old/LMRAgent\n");
    fs::create_symlink(home.Path("dotfiles/LMRAgent.desktop"), dir + "/LMRAgent.desktop");
    // Saving by renaming a new file over the entry's name would replace the link and leave the
    // dotfiles copy old. Hence the checks that follow: still a link, the new program read back,
    // and the new Exec line in the link's target.
    ASSERT_TRUE(platform::SetAutostartEntry("LMRAgent", Utf8Args({"/new/LMRAgent"})));
    EXPECT_TRUE(fs::is_symlink(dir + "/LMRAgent.desktop"));
    const ResultOr<std::vector<wxString>> argv = platform::GetAutostartEntry("LMRAgent");
    ASSERT_TRUE(argv) << argv.GetMessage();
    EXPECT_EQ(*argv, Utf8Args({"/new/LMRAgent"}));
    EXPECT_NE(ReadFile(home.Path("dotfiles/LMRAgent.desktop")).find("Exec=/new/LMRAgent\n"),
              std::string::npos);

    // Opening a pipe for reading normally blocks until someone opens it for writing, and here
    // nobody does.
    ASSERT_EQ(mkfifo((dir + "/LMRChanger.desktop").c_str(), 0600), 0);
    EXPECT_TRUE(RunInChild(
        []
        {
            // A read that blocks is ended by the alarm signal after 60 seconds. In the test
            // program itself that signal would end the whole run, so the body runs in a child.
            alarm(60);
            return !platform::GetAutostartEntry("LMRChanger");
        }));
}
