// The folder list and its file, without windows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/filefn.h>

#include "library/FolderList.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

// Gives the list a folders.dat in a temporary home. Bytes() reads the same file raw, so line ends
// and blanks can be compared exactly.
class FolderListTest : public testing::Test
{
protected:
    wxString FilePath() const { return m_home.PathWx("folders.dat"); }
    std::string Bytes() const { return ReadFile(m_home.Path("folders.dat")); }

    TempHome m_home;
};

// A line and what ParseLine() must make of it. Where parsed is false the other fields are not
// compared.
struct LineCase
{
    const char* line;
    bool parsed;
    int id;
    int count;
    bool subfolders;
    const char* path;
};

TEST(FolderLineTest, ParsesTheLinesOfFoldersDat)
{
    // The first two bars separate the fields and later ones belong to the path. One leading +
    // switches subfolders on, so ++/odd leaves +/odd. Numbers are read as far as their digits go:
    // 12abc gives 12, x gives 0, and one that is too large ends at 2147483647. With fewer than two
    // bars the line is no folder.
    const LineCase cases[] = {
        {"4 | 120 | +C:\\Pictures", true, 4, 120, true, "C:\\Pictures"},
        {"5|3|D:\\Wallpapers", true, 5, 3, false, "D:\\Wallpapers"},
        {"6 | 2 |   +E:\\Art", true, 6, 2, true, "E:\\Art"},
        {"7 | 9 | /home/ann/My | Pictures", true, 7, 9, false, "/home/ann/My | Pictures"},
        {"x | y | /pics", true, 0, 0, false, "/pics"},
        {"-3 | 12abc | /pics", true, -3, 12, false, "/pics"},
        {"99999999999 | 1 | /pics", true, 2147483647, 1, false, "/pics"},
        {"8 | 1 | ++/odd", true, 8, 1, true, "+/odd"},
        {"9 | 1 | ", true, 9, 1, false, ""},
        {"1 | /only/one/bar", false, 0, 0, false, ""},
        {"no bar at all", false, 0, 0, false, ""},
        {"", false, 0, 0, false, ""},
    };
    for (const LineCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        // A new item for each line, so no value of the line before can pass for a parsed one.
        FolderItem folder;
        ASSERT_EQ(c.parsed, FolderList::ParseLine(wxString::FromUTF8(c.line), folder));
        if (!c.parsed)
            continue;
        EXPECT_EQ(c.id, folder.m_id);
        EXPECT_EQ(c.count, folder.m_fileCount);
        EXPECT_EQ(c.subfolders, folder.m_includeSubfolders);
        EXPECT_EQ(wxString::FromUTF8(c.path), folder.m_path);
    }
}

TEST(FolderLineTest, FormatsTheLinesOfFoldersDat)
{
    FolderItem withSubfolders{4, "C:\\Pictures", 120, true};
    FolderItem without{5, "/home/ann/Wallpapers", 3, false};
    // The blanks around the bars are written even though parsing does without them, and the +
    // stands directly before the path.
    EXPECT_EQ("4 | 120 | +C:\\Pictures", FolderList::FormatLine(withSubfolders));
    EXPECT_EQ("5 | 3 | /home/ann/Wallpapers", FolderList::FormatLine(without));
}

TEST_F(FolderListTest, LoadsTheFileInOrderAndContinuesItsIds)
{
    // Starts with a UTF-8 byte order mark, which must not spoil the first id, and mixes both kinds
    // of line end. The mark is a literal of its own because a hex escape takes in all hex digits
    // that follow, here the 3 of the id.
    m_home.File("folders.dat",
                "\xEF\xBB\xBF"
                "3 | 120 | +/home/ann/Pictures\r\nbroken line\n7|2|/srv/Art \xC3\xA9t\xC3\xA9\r\n");
    FolderList folders(FilePath());
    ASSERT_TRUE(folders.Load());
    // Skipping the broken line does not mark the list as changed.
    EXPECT_FALSE(folders.IsModified());
    ASSERT_EQ(2u, folders.GetCount());
    EXPECT_EQ(3, folders.Get(0).m_id);
    EXPECT_EQ("/home/ann/Pictures", folders.Get(0).m_path);
    EXPECT_EQ(120, folders.Get(0).m_fileCount);
    EXPECT_TRUE(folders.Get(0).m_includeSubfolders);
    EXPECT_EQ(wxString::FromUTF8("/srv/Art \xC3\xA9t\xC3\xA9"), folders.Get(1).m_path);
    // The result is a position in the list, not an id: folder 7 is the second entry. An unknown id
    // gives -1.
    EXPECT_EQ(1, folders.FindById(7));
    EXPECT_EQ(-1, folders.FindById(4));
    // The next id follows the highest one loaded.
    EXPECT_EQ(8, folders.Add(-1, "/new", 0, false));
}

TEST_F(FolderListTest, AMissingFileGivesAnEmptyListThatIsSavedAsAnEmptyFile)
{
    FolderList folders(FilePath());
    ASSERT_TRUE(folders.Load());
    EXPECT_EQ(0u, folders.GetCount());
    // A missing file marks the list as changed, which is what makes Save() write one; an unchanged
    // list is not written.
    EXPECT_TRUE(folders.IsModified());
    ASSERT_TRUE(folders.Save());
    EXPECT_TRUE(Exists(m_home.Path("folders.dat")));
    EXPECT_EQ("", Bytes());
}

TEST_F(FolderListTest, IdsAreUniqueWithinARunAndDuplicatesAreAllowed)
{
    FolderList folders(FilePath());
    EXPECT_EQ(1, folders.Add(-1, "/pics", 0, false));
    // Remove() takes a position and returns the id of the folder removed. That id is not given out
    // again, so pictures still carrying 1 cannot end up with the next folder.
    EXPECT_EQ(1, folders.Remove(0));
    EXPECT_EQ(2, folders.Add(-1, "/pics", 0, false));
    EXPECT_EQ(3, folders.Add(-1, "/pics", 0, false));
    // Positions 0 and 1 are left, so 2 is out of range.
    EXPECT_EQ(-1, folders.Remove(2));
    EXPECT_EQ(2u, folders.GetCount());
}

TEST_F(FolderListTest, SavesInListOrderWithIdsMovedWithTheirPaths)
{
    FolderList folders(FilePath());
    folders.Add(-1, "/a", 0, true);
    folders.Add(-1, "/b", 0, false);
    folders.SetFileCount(0, 12);
    // Whole entries change places: id 1, its count of 12 and its + go along with /a.
    folders.Swap(0, 1);
    ASSERT_TRUE(folders.Save());
    EXPECT_EQ("2 | 0 | /b\r\n1 | 12 | +/a\r\n", Bytes());
    EXPECT_FALSE(folders.IsModified());

    // A new count alone does not make the list changed: it is written with the next change.
    folders.SetFileCount(1, 9);
    EXPECT_FALSE(folders.IsModified());
    ASSERT_TRUE(folders.Save());
    // Save() succeeded without writing, so the file still says 12 while the list holds 9.
    EXPECT_EQ("2 | 0 | /b\r\n1 | 12 | +/a\r\n", Bytes());
}

// A line break would split the folder's line in folders.dat into a cut path and a made-up folder,
// and its pictures' lines in the queue likewise.
TEST_F(FolderListTest, AFolderWithALineBreakIsRefusedWithAClearMessage)
{
    FolderList folders(FilePath());
    // A break in the middle, a lone carriage return and a break at the very end are all refused.
    for (const char* path : {"/pics/evil\n7 | 0 | /etc", "/pics/cr\rname", "/pics/end\n"})
    {
        SCOPED_TRACE(path);
        const Result check = FolderList::CheckPath(path);
        ASSERT_FALSE(check);
        EXPECT_NE(wxNOT_FOUND, check.GetMessage().Find("line break"));
        EXPECT_NE(wxNOT_FOUND, check.GetMessage().Find(path));
        // A refused folder uses up no id, so the good path below still gets 1.
        EXPECT_EQ(-1, folders.Add(-1, path, 0, true));
    }
    EXPECT_EQ(0u, folders.GetCount());
    EXPECT_TRUE(FolderList::CheckPath("/pics/with | bar and  blanks"));
    EXPECT_EQ(1, folders.Add(-1, "/pics/ok", 0, true));
    ASSERT_TRUE(folders.Save());
    EXPECT_EQ("1 | 0 | +/pics/ok\r\n", Bytes());
}

TEST_F(FolderListTest, AnUnreadableFileIsKeptAndNeverReplacedByAnEmptyList)
{
    // A folder in the file's place, as for a user with no read permission.
    m_home.Folder("folders.dat");
    FolderList folders(FilePath());
    const Result loaded = folders.Load();
    ASSERT_FALSE(loaded);
    EXPECT_NE(wxNOT_FOUND, loaded.GetMessage().Find("could not be read"));
    EXPECT_NE(wxNOT_FOUND, loaded.GetMessage().Find(FilePath()));
    // A failed load leaves the list unchanged, so the Save() that follows has nothing to write and
    // succeeds.
    EXPECT_FALSE(folders.IsModified());
    EXPECT_TRUE(folders.Save());
    // Adding and removing again leaves an empty list, which does not replace the unread file.
    folders.Add(-1, "/pics", 0, false);
    folders.Remove(0);
    EXPECT_TRUE(folders.Save());
    EXPECT_TRUE(wxDirExists(FilePath()));
}

TEST_F(FolderListTest, AFileTheUserMayNotReadIsKept)
{
    m_home.File("folders.dat", "1 | 5 | /kept\r\n");
    // The other user has to get through the folder, so that it is the file's own mode 0 that stops
    // the reading.
    ASSERT_EQ(0, chmod(m_home.Path().c_str(), 0755));
    ASSERT_EQ(0, chmod(m_home.Path("folders.dat").c_str(), 0));
    // Root could read the file despite its mode, so the check runs as another user. Its outcome
    // comes back as one value, hence the joined conditions.
    EXPECT_TRUE(RunAsNobody(
        [this]
        {
            FolderList folders(FilePath());
            const Result loaded = folders.Load();
            return !loaded && loaded.GetMessage().Find("Permission denied") != wxNOT_FOUND &&
                   folders.Save().IsOk() && !folders.IsModified();
        }));
    // Makes the file readable again for the comparison below.
    ASSERT_EQ(0, chmod(m_home.Path("folders.dat").c_str(), 0644));
    EXPECT_EQ("1 | 5 | /kept\r\n", Bytes());
}

TEST_F(FolderListTest, AFailedSaveKeepsTheOldFileAndTheListChanged)
{
    m_home.File("folders.dat", "1 | 5 | /old\r\n");
    FolderList folders(FilePath());
    ASSERT_TRUE(folders.Load());
    folders.Add(-1, "/new", 0, false);
    {
        // Four bytes are fewer than the list needs, so the write fails as on a full disk. The
        // limit ends with this block, and the second Save() can succeed.
        FileSizeLimit fullDisk(4);
        const Result saved = folders.Save();
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.GetMessage().StartsWith("The folder list could not be saved."));
        EXPECT_NE(wxNOT_FOUND, saved.GetMessage().Find("folders.dat"));
    }
    // The list must stay changed, or the second Save() would skip the writing and lose /new.
    EXPECT_TRUE(folders.IsModified());
    EXPECT_EQ("1 | 5 | /old\r\n", Bytes());
    ASSERT_TRUE(folders.Save());
    EXPECT_EQ("1 | 5 | /old\r\n2 | 0 | /new\r\n", Bytes());
}

} // namespace
