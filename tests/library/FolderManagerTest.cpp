#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "library/FolderManager.h"
#include "tests/library/LibraryTestSupport.h"

namespace
{

class FolderManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new ControlsFrame;
        m_folders = std::make_unique<FolderManager>(m_frame, m_frame->m_lvFolders, m_tree.Path());
    }
    void TearDown() override
    {
        m_folders.reset();
        m_frame->Destroy();
        Pump();
    }

    wxString Cell(long row, int column) const { return m_frame->m_lvFolders->GetItemText(row, column); }

    TempTree m_tree;
    ControlsFrame* m_frame = nullptr;
    std::unique_ptr<FolderManager> m_folders;
};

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
        FolderItem folder;
        ASSERT_EQ(c.parsed, FolderManager::ParseLine(wxString::FromUTF8(c.line), folder));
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
    EXPECT_EQ("4 | 120 | +C:\\Pictures", FolderManager::FormatLine(withSubfolders));
    EXPECT_EQ("5 | 3 | /home/ann/Wallpapers", FolderManager::FormatLine(without));
}

TEST_F(FolderManagerTest, LoadsTheFileIntoTheListAndTheView)
{
    TempTree::Write(m_folders->GetFilePath(),
                    "\xEF\xBB\xBF"
                    "3 | 120 | +/home/ann/Pictures\r\nbroken line\n7|2|/srv/Art \xC3\xA9t\xC3\xA9\r\n");
    m_folders->LoadFolders();

    EXPECT_FALSE(m_folders->IsModified());
    ASSERT_EQ(2u, m_folders->GetFolderCount());
    ASSERT_EQ(2, m_frame->m_lvFolders->GetItemCount());
    EXPECT_EQ("/home/ann/Pictures", Cell(0, 0));
    EXPECT_EQ("120", Cell(0, 1));
    EXPECT_EQ("Yes", Cell(0, 2));
    EXPECT_EQ(wxString::FromUTF8("/srv/Art \xC3\xA9t\xC3\xA9"), Cell(1, 0));
    EXPECT_EQ("2", Cell(1, 1));
    EXPECT_EQ("No", Cell(1, 2));
    // The next id follows the highest one loaded.
    EXPECT_EQ(8, m_folders->AddFolder(-1, "/new", 0, false));
}

TEST_F(FolderManagerTest, MissingFileGivesAnEmptyListThatIsSavedAsAnEmptyFile)
{
    m_folders->LoadFolders();
    EXPECT_EQ(0u, m_folders->GetFolderCount());
    EXPECT_TRUE(m_folders->IsModified());
    wxFileName::Mkdir(m_tree.Path("data"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(m_folders->SaveFolders());
    EXPECT_TRUE(wxFileName::FileExists(m_folders->GetFilePath()));
    EXPECT_EQ("", TempTree::Read(m_folders->GetFilePath()));
}

TEST_F(FolderManagerTest, AnUnreadableFileIsNotReplacedByAnEmptyList)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    m_tree.File("data/Tandrel/Lumora/folders.dat", "1 | 5 | /kept\r\n");
    FolderManager folders(m_frame, m_frame->m_lvFolders, m_tree.Path("data/Tandrel/Lumora"));
    ASSERT_EQ(0, chmod(folders.GetFilePath().fn_str(), 0));
    DialogAnswers answers;
    folders.LoadFolders();
    ASSERT_EQ(1u, answers.m_messages.size());
    EXPECT_NE(wxNOT_FOUND, answers.m_messages[0].Find("could not be read"));
    EXPECT_FALSE(folders.IsModified());
    EXPECT_TRUE(folders.SaveFolders());
    ASSERT_EQ(0, chmod(folders.GetFilePath().fn_str(), 0644));
    EXPECT_EQ("1 | 5 | /kept\r\n", TempTree::Read(folders.GetFilePath()));
}

TEST_F(FolderManagerTest, IdsAreUniqueWithinARunAndDuplicatesAreAllowed)
{
    EXPECT_EQ(1, m_folders->AddFolder(-1, "/pics", 0, false));
    EXPECT_EQ(1, m_folders->RemoveFolder(0));
    EXPECT_EQ(2, m_folders->AddFolder(-1, "/pics", 0, false));
    EXPECT_EQ(3, m_folders->AddFolder(-1, "/pics", 0, false));
    EXPECT_EQ(2, m_frame->m_lvFolders->GetItemCount());
    EXPECT_EQ(-1, m_folders->RemoveFolder(2));
    EXPECT_EQ(-1, m_folders->RemoveFolder(-1));
    EXPECT_EQ(2u, m_folders->GetFolderCount());
}

TEST_F(FolderManagerTest, SavesInListOrderAndSwapsMoveIdsWithTheirPaths)
{
    m_folders->AddFolder(-1, "/a", 0, true);
    m_folders->AddFolder(-1, "/b", 0, false);
    m_folders->SetFileCount(0, 12);
    m_folders->SwapFolders(0, 1);
    EXPECT_EQ("/b", Cell(0, 0));
    EXPECT_EQ("/a", Cell(1, 0));
    EXPECT_EQ("12", Cell(1, 1));
    EXPECT_EQ("Yes", Cell(1, 2));
    ASSERT_TRUE(m_folders->SaveFolders());
    EXPECT_EQ("2 | 0 | /b\r\n1 | 12 | +/a\r\n", TempTree::Read(m_folders->GetFilePath()));
    EXPECT_FALSE(m_folders->IsModified());
}

TEST_F(FolderManagerTest, ANewCountAloneDoesNotMakeTheListChanged)
{
    m_tree.File("data/Tandrel/Lumora/folders.dat", "1 | 5 | /a\r\n");
    FolderManager folders(m_frame, m_frame->m_lvFolders, m_tree.Path("data/Tandrel/Lumora"));
    m_frame->m_lvFolders->DeleteAllItems();
    folders.LoadFolders();
    folders.SetFileCount(0, 9);
    EXPECT_EQ("9", Cell(0, 1));
    EXPECT_FALSE(folders.IsModified());
    EXPECT_TRUE(folders.SaveFolders());
    EXPECT_EQ("1 | 5 | /a\r\n", TempTree::Read(folders.GetFilePath()));
}

TEST_F(FolderManagerTest, SelectsTheRowOfAFolderId)
{
    m_folders->AddFolder(4, "/a", 0, false);
    m_folders->AddFolder(9, "/b", 0, false);
    m_folders->AddFolder(2, "/c", 0, false);
    m_frame->m_lvFolders->Select(0);
    m_frame->m_lvFolders->Select(2);

    EXPECT_TRUE(m_folders->SelectListCtrlItem(9));
    EXPECT_EQ(1, m_frame->m_lvFolders->GetSelectedItemCount());
    EXPECT_TRUE(m_frame->m_lvFolders->IsSelected(1));
    EXPECT_EQ(1, m_frame->m_lvFolders->GetFocusedItem());

    EXPECT_FALSE(m_folders->SelectListCtrlItem(5));
    EXPECT_EQ(0, m_frame->m_lvFolders->GetSelectedItemCount());
}

TEST_F(FolderManagerTest, AFailedSaveKeepsTheOldFileTellsTheUserAndStaysChanged)
{
    const wxString dir = m_tree.Path("data/Tandrel/Lumora");
    m_tree.File("data/Tandrel/Lumora/folders.dat", "1 | 5 | /old\r\n");
    FolderManager folders(m_frame, m_frame->m_lvFolders, dir);
    folders.LoadFolders();
    folders.AddFolder(-1, "/new", 0, false);

    {
        FileSizeLimit fullDisk(4);
        DialogAnswers answers;
        CaptureLog log;
        EXPECT_FALSE(folders.SaveFolders());
        ASSERT_EQ(1u, answers.m_messages.size());
        EXPECT_TRUE(answers.m_messages[0].StartsWith("The folder list could not be saved."));
        EXPECT_NE(wxNOT_FOUND, answers.m_messages[0].Find("folders.dat"));
        EXPECT_EQ("Lumora", answers.m_captions[0]);
        EXPECT_TRUE(log.m_errors.empty());
    }
    EXPECT_TRUE(folders.IsModified());
    EXPECT_EQ("1 | 5 | /old\r\n", TempTree::Read(folders.GetFilePath()));

    EXPECT_TRUE(folders.SaveFolders());
    EXPECT_EQ("1 | 5 | /old\r\n2 | 0 | /new\r\n", TempTree::Read(folders.GetFilePath()));
}

} // namespace
