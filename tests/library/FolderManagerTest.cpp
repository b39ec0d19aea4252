// The folder list in its view: rows follow the list, selection by folder id.
#include <gtest/gtest.h>
#include <memory>

#include "library/FolderManager.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

// Runs the manager on a real list view. Rows and list entries share their positions, so a cell can
// be checked at the position a call was given.
class FolderManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new ControlsFrame;
        m_folders = std::make_unique<FolderManager>(m_frame->m_lvFolders, m_home.PathWx());
    }
    // The manager goes before the frame whose view it was given; Pump() then lets the scheduled
    // deletion happen.
    void TearDown() override
    {
        m_folders.reset();
        m_frame->Destroy();
        Pump();
    }

    wxString Cell(long row, int column) const { return m_frame->m_lvFolders->GetItemText(row, column); }

    TempHome m_home;
    ControlsFrame* m_frame = nullptr;
    std::unique_ptr<FolderManager> m_folders;
};

TEST_F(FolderManagerTest, LoadsTheFileIntoTheView)
{
    m_home.File("folders.dat", "3 | 120 | +/home/ann/Pictures\r\n7|2|/srv/Art \xC3\xA9t\xC3\xA9\r\n");
    ASSERT_TRUE(m_folders->LoadFolders());
    ASSERT_EQ(2, m_frame->m_lvFolders->GetItemCount());
    // The columns hold the path, the count and the subfolder setting as Yes or No; the id is not
    // shown.
    EXPECT_EQ("/home/ann/Pictures", Cell(0, 0));
    EXPECT_EQ("120", Cell(0, 1));
    EXPECT_EQ("Yes", Cell(0, 2));
    EXPECT_EQ(wxString::FromUTF8("/srv/Art \xC3\xA9t\xC3\xA9"), Cell(1, 0));
    EXPECT_EQ("2", Cell(1, 1));
    EXPECT_EQ("No", Cell(1, 2));
}

TEST_F(FolderManagerTest, AnUnreadableFileLeavesTheViewEmptyAndShowsNoBoxOfItsOwn)
{
    m_home.Folder("folders.dat");
    CaptureLog log;
    const Result loaded = m_folders->LoadFolders();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(0, m_frame->m_lvFolders->GetItemCount());
    // By default a wxWidgets window program shows logged errors in a box, so the failure may be
    // told in the Result only.
    EXPECT_TRUE(log.m_errors.empty());
}

TEST_F(FolderManagerTest, RowsFollowAddRemoveSwapAndCount)
{
    EXPECT_EQ(1, m_folders->AddFolder(-1, "/a", 0, true));
    EXPECT_EQ(2, m_folders->AddFolder(-1, "/b", 0, false));
    // Refused for its line break, and the view must not get a row for it either.
    EXPECT_EQ(-1, m_folders->AddFolder(-1, "/c\nd", 0, false));
    ASSERT_EQ(2, m_frame->m_lvFolders->GetItemCount());
    m_folders->SetFileCount(0, 12);
    m_folders->SwapFolders(0, 1);
    EXPECT_EQ("/b", Cell(0, 0));
    EXPECT_EQ("/a", Cell(1, 0));
    EXPECT_EQ("12", Cell(1, 1));
    EXPECT_EQ("Yes", Cell(1, 2));
    EXPECT_EQ(2, m_folders->RemoveFolder(0));
    // Positions past the end and below zero give -1 and leave the rows alone.
    EXPECT_EQ(-1, m_folders->RemoveFolder(5));
    EXPECT_EQ(-1, m_folders->RemoveFolder(-1));
    ASSERT_EQ(1, m_frame->m_lvFolders->GetItemCount());
    EXPECT_EQ("/a", Cell(0, 0));
}

TEST_F(FolderManagerTest, SelectsTheRowOfAFolderId)
{
    // The ids are neither in order nor equal to the rows, so mixing the two up would show: id 9 is
    // row 1.
    m_folders->AddFolder(4, "/a", 0, false);
    m_folders->AddFolder(9, "/b", 0, false);
    m_folders->AddFolder(2, "/c", 0, false);
    m_frame->m_lvFolders->Select(0);
    // The view allows several selected rows, and selecting by id must clear both of these.
    m_frame->m_lvFolders->Select(2);

    EXPECT_TRUE(m_folders->SelectListCtrlItem(9));
    EXPECT_EQ(1, m_frame->m_lvFolders->GetSelectedItemCount());
    EXPECT_TRUE(m_frame->m_lvFolders->IsSelected(1));
    EXPECT_EQ(1, m_frame->m_lvFolders->GetFocusedItem());

    // An unknown id gives false and also clears the selection.
    EXPECT_FALSE(m_folders->SelectListCtrlItem(5));
    EXPECT_EQ(0, m_frame->m_lvFolders->GetSelectedItemCount());
}

} // namespace
