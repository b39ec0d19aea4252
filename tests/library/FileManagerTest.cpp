/*
 * Runs a FileManager on a real window and a temporary data folder, then reads the outcome back
 * from the list box, the folder view, the counter, the status bar and the preview bitmap. The
 * fixture owns a FolderManager and a FileManager that use the same frame and data folder; pictures
 * refer to their folders by id, so a test sets up folders before it loads a queue. Selections made
 * in code send no event, so tests call UpdatePreview() or SelectOwnerFolder() themselves where the
 * window has to catch up.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <wx/uiaction.h>

#include "library/FileManager.h"
#include "library/FolderManager.h"
#include "storage/WallpaperQueue.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/DialogAnswers.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Controls.h"

using namespace testing_support;

namespace
{

// Compared character by character with the message shown, so the two blanks after the full stop
// count.
const char* const kNoOwner =
    "This picture does not belong to wallpaper folders.  It will be automatically removed.";

class FileManagerTest : public testing::Test
{
protected:
    // The order is fixed: both managers are given controls of the frame, and the FileManager is
    // also given the FolderManager.
    void SetUp() override
    {
        m_dataDir = m_tree.PathWx();
        m_frame = new ControlsFrame;
        m_frame->Show();
        m_folders = std::make_unique<FolderManager>(m_frame->m_lvFolders, m_dataDir);
        m_files = std::make_unique<FileManager>(m_frame, *m_folders, m_frame->Pictures(), m_dataDir);
    }
    // Undoes SetUp() in reverse, so neither manager outlives the controls it was given. Destroy()
    // only schedules the deletion of a top-level window; Pump() gives the event loop the chance to
    // carry it out.
    void TearDown() override
    {
        m_files.reset();
        m_folders.reset();
        m_frame->Destroy();
        Pump();
    }

    // Writes the queue file and loads it; every folder id named gets a folder first.
    void Load(const std::vector<FileItem>& items)
    {
        for (const FileItem& item : items)
        {
            // Looking the id up first keeps one folder per id: with ids 1, 2, 1 the third item
            // finds the folder of the first. A picture whose folder is missing would be dropped by
            // LoadWallpapers().
            if (m_folders->GetList().FindById(item.m_folderId) == -1)
                m_folders->AddFolder(item.m_folderId, "/folder", 0, false);
        }
        // A failed ASSERT leaves Load() only, not the calling test, which goes on with its own
        // checks.
        ASSERT_TRUE(WallpaperQueue::SaveItems(QueuePath(), items));
        ASSERT_TRUE(m_files->LoadWallpapers());
    }

    std::vector<wxString> Lines() const
    {
        const wxArrayString strings = m_frame->m_lbxFiles->GetStrings();
        return std::vector<wxString>(strings.begin(), strings.end());
    }

    wxString Counter() const { return m_frame->m_lblCounter->GetLabel(); }
    wxString QueuePath() const { return m_files->GetList().GetFilePath(); }
    // Returns a copy, so a result kept by a test does not change with the manager's list.
    std::vector<FileItem> Items() const { return m_files->GetList().GetItems(); }

    TempHome m_tree;
    wxString m_dataDir;
    // A plain pointer, because wxWidgets deletes the window after Destroy(); an owning pointer
    // would delete it a second time.
    ControlsFrame* m_frame = nullptr;
    std::unique_ptr<FolderManager> m_folders;
    std::unique_ptr<FileManager> m_files;
};

TEST_F(FileManagerTest, LoadsTheQueueIntoTheListBoxAndSelectsTheFirstPicture)
{
    Load({{"/p/Summer/a.jpg", 1}, {"/p/Winter/b.png", 2}});
    // Of each path the list box shows just the last folder and the file name, after a fixed
    // "/.../".
    EXPECT_EQ((std::vector<wxString>{"/.../Summer/a.jpg", "/.../Winter/b.png"}), Lines());
    EXPECT_EQ(0, m_frame->m_lbxFiles->GetSelection());
    EXPECT_TRUE(m_frame->m_lvFolders->IsSelected(0));
    EXPECT_EQ("1 / 2", Counter());
    EXPECT_FALSE(m_files->GetList().IsModified());
}

TEST_F(FileManagerTest, APictureWithoutItsFolderIsRemovedWithAMessageAtStart)
{
    m_folders->AddFolder(1, "/p", 0, false);
    // Folder 5 does not exist, so its picture has no owner. The file is written directly because
    // Load() would have created that folder.
    ASSERT_TRUE(
        WallpaperQueue::SaveItems(QueuePath(), {{"/gone/a.jpg", 5}, {"/p/b.jpg", 1}, {"/p/c.jpg", 1}}));
    DialogAnswers answers;
    ASSERT_TRUE(m_files->LoadWallpapers());

    ASSERT_EQ(1u, answers.m_messages.size());
    EXPECT_EQ(kNoOwner, answers.m_messages[0]);
    EXPECT_EQ("Lumora", answers.m_captions[0]);
    EXPECT_TRUE(answers.m_styles[0] & wxICON_EXCLAMATION);
    EXPECT_EQ((std::vector<wxString>{"/.../p/b.jpg", "/.../p/c.jpg"}), Lines());
    // Unlike a plain load, this one ends with no line selected, so the counter reads 0 / 2
    // although two pictures are left.
    EXPECT_EQ(wxNOT_FOUND, m_frame->m_lbxFiles->GetSelection());
    EXPECT_EQ(2u, Items().size());
    EXPECT_EQ("0 / 2", Counter());
    // The removal makes the list differ from its file, so it counts as changed.
    EXPECT_TRUE(m_files->GetList().IsModified());
}

TEST_F(FileManagerTest, FindSelectsThePictureAndItsFolder)
{
    m_folders->AddFolder(1, "/a", 0, false);
    m_folders->AddFolder(2, "/b", 0, false);
    Load({{"/a/Seaside.jpg", 1}, {"/b/sea.png", 2}});
    // Load() has selected the first line, Seaside.jpg. The search moves on to sea.png and takes
    // the folder view and the counter along.
    m_files->Find("sea");
    EXPECT_EQ(1, m_frame->m_lbxFiles->GetSelection());
    EXPECT_TRUE(m_frame->m_lvFolders->IsSelected(1));
    EXPECT_FALSE(m_frame->m_lvFolders->IsSelected(0));
    EXPECT_EQ("2 / 2", Counter());
    // A search without a hit leaves the selection where it was.
    m_files->Find("nothing like it");
    EXPECT_EQ(1, m_frame->m_lbxFiles->GetSelection());
}

TEST_F(FileManagerTest, ShuffleKeepsEveryPictureAndRefillsTheListBox)
{
    std::vector<FileItem> items;
    // Ids run 1, 2, 3, 1 and so on, and each path names id - 1: i = 4 gives /p/f1/pic0004.jpg with
    // id 2. A path alone thus tells which id it must still have after the shuffle.
    for (int i = 0; i < 1000; ++i)
        items.push_back({wxString::Format("/p/f%d/pic%04d.jpg", i % 3, i), 1 + i % 3});
    Load(items);
    m_files->Shuffle();

    std::vector<FileItem> shuffled = Items();
    EXPECT_TRUE(m_files->GetList().IsModified());
    ASSERT_EQ(items.size(), shuffled.size());
    EXPECT_EQ(1000u, m_frame->m_lbxFiles->GetCount());
    // Samples 11 of the 1000 lines (0, 97, up to 970) to see that the list box follows the new
    // order.
    for (size_t i = 0; i < shuffled.size(); i += 97)
        EXPECT_EQ(PictureList::GetDisplayName(shuffled[i].m_path), m_frame->m_lbxFiles->GetString(i));
    EXPECT_EQ(0, m_frame->m_lbxFiles->GetSelection());
    // Path and folder id travel together.
    for (const FileItem& item : shuffled)
        EXPECT_EQ(wxString::Format("/p/f%d/", item.m_folderId - 1), item.m_path.Left(6));
    auto byPath = [](const FileItem& a, const FileItem& b) { return a.m_path < b.m_path; };
    // Sorting both by path undoes the shuffle, so equal paths at every index mean that no picture
    // was lost or doubled. The original needs sorting too, since its folders f0, f1, f2 alternate.
    std::sort(shuffled.begin(), shuffled.end(), byPath);
    std::sort(items.begin(), items.end(), byPath);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].m_path, shuffled[i].m_path);
}

// Long lists go into the list box past its view; neither that nor the selection being put back may
// look like the user's choice, and the user's own clicks must still come through afterwards.
TEST_F(FileManagerTest, LongFillsSendNoSelectionEventsAndLeaveTheListClickable)
{
    wxListBox* list = m_frame->m_lbxFiles;
    int events = 0;
    list->Bind(wxEVT_LISTBOX, [&events](wxCommandEvent&) { ++events; });
    std::vector<FileItem> items;
    for (int i = 0; i < 3000; ++i)
        items.push_back({wxString::Format("/p/f/pic%04d.jpg", i), 1});
    Load(items);
    m_files->Shuffle();
    ASSERT_EQ(3000u, list->GetCount());
    EXPECT_EQ(0, list->GetSelection());

    // A line other than the first, so a selection that falls back to the top would be noticed.
    list->SetSelection(7);
    platform::AppendListBoxLines(list, 2000, [](size_t i) { return wxString::Format("extra %zu", i); });
    ASSERT_EQ(5000u, list->GetCount());
    EXPECT_EQ("extra 0", list->GetString(3000));
    EXPECT_EQ("extra 1999", list->GetString(4999));
    EXPECT_EQ(7, list->GetSelection());
    // Events may still be queued, so they are run before the count is read.
    Pump();
    EXPECT_EQ(0, events);

    // A click on a line near the top of the list selects it and is reported.
    const wxRect area = list->GetScreenRect();
    wxUIActionSimulator mouse;
    // Screen coordinates, 30 pixels in and 40 down from the list's corner. Which line lies there
    // depends on the row height, so the checks below ask just for a line other than 7.
    mouse.MouseMove(area.x + 30, area.y + 40);
    Pump();
    mouse.MouseClick();
    // The click arrives through the event queue with some delay; the loop waits up to 50 rounds of
    // 10 ms and stops at the first event.
    for (int i = 0; i < 50 && events == 0; ++i)
    {
        Pump();
        wxMilliSleep(10);
    }
    EXPECT_EQ(1, events);
    EXPECT_NE(7, list->GetSelection());
    EXPECT_NE(wxNOT_FOUND, list->GetSelection());
}

TEST_F(FileManagerTest, AnUnreadableQueueShowsAnEmptyListAndNoBoxOfItsOwn)
{
    // A folder in the file's place makes reading fail even for root, whom file permissions would
    // not stop.
    m_tree.Folder("wallpapers.dat");
    DialogAnswers answers;
    const Result loaded = m_files->LoadWallpapers();
    EXPECT_FALSE(loaded);
    // The failure comes back in the Result alone; telling the user is left to the caller.
    EXPECT_TRUE(answers.m_messages.empty());
    EXPECT_EQ(0u, m_frame->m_lbxFiles->GetCount());
    EXPECT_EQ("0 / 0", Counter());
    // Saving reports success but leaves the path alone, so a queue that could not be read is not
    // replaced by the empty list.
    EXPECT_TRUE(m_files->SaveWallpapers());
    EXPECT_TRUE(wxDirExists(QueuePath()));
}

TEST_F(FileManagerTest, RemovingAFolderRemovesItsPicturesAndKeepsTheOtherSelection)
{
    // Few pictures are removed line by line, many by refilling the list; both end the same.
    for (int many : {3, 150})
    {
        SCOPED_TRACE(many);
        std::vector<FileItem> items;
        for (int i = 0; i < many; ++i)
            items.push_back({wxString::Format("/one/p%d.jpg", i), 1});
        // Puts a picture of folder 2 among those of folder 1. For many = 3 the lines are p0, keep,
        // p1, p2, last.
        items.insert(items.begin() + 1, {"/two/keep.jpg", 2});
        items.push_back({"/two/last.jpg", 2});
        Load(items);

        m_frame->m_lbxFiles->SetSelection(static_cast<int>(items.size()) - 1);
        // The result is 2 whether 3 or 150 pictures go, so it matches the pictures left, not those
        // removed.
        EXPECT_EQ(2, m_files->RemoveFolderFiles(1));
        EXPECT_EQ((std::vector<wxString>{"/.../two/keep.jpg", "/.../two/last.jpg"}), Lines());
        EXPECT_EQ(1, m_frame->m_lbxFiles->GetSelection());
        EXPECT_EQ("2 / 2", Counter());

        Load(items);
        m_frame->m_lbxFiles->SetSelection(2);
        m_files->RemoveFolderFiles(1);
        EXPECT_EQ(wxNOT_FOUND, m_frame->m_lbxFiles->GetSelection());
        m_files->UpdatePreview();
        EXPECT_EQ("0 / 2", Counter());
    }
}

TEST_F(FileManagerTest, AddingAFolderAppendsItsPicturesUnshuffled)
{
    // b.jpg is created first, yet a.bmp is expected first: the pictures are appended in name
    // order.
    m_tree.File("pics/b.jpg");
    m_tree.File("pics/a.bmp");
    Load({{"/p/first.jpg", 1}});
    m_frame->m_lbxFiles->SetSelection(0);
    const int id = m_folders->AddFolder(-1, m_tree.PathWx("pics"), 0, false);
    EXPECT_EQ(2, m_files->AddFolderFiles(m_tree.PathWx("pics"), id, false));
    // Adding the same folder again gives its pictures a second line each, so the queue holds 1 + 2
    // + 2 = 5.
    EXPECT_EQ(2, m_files->AddFolderFiles(m_tree.PathWx("pics"), id, false));
    ASSERT_EQ(5u, Items().size());
    EXPECT_EQ(m_tree.PathWx("pics/a.bmp"), Items()[1].m_path);
    EXPECT_EQ(id, Items()[1].m_folderId);
    EXPECT_EQ(m_tree.PathWx("pics/a.bmp"), Items()[3].m_path);
    EXPECT_EQ("/.../pics/b.jpg", m_frame->m_lbxFiles->GetString(4));
    EXPECT_EQ(0, m_frame->m_lbxFiles->GetSelection());
    EXPECT_EQ("1 / 5", Counter());
    EXPECT_TRUE(m_files->GetList().IsModified());
}

TEST_F(FileManagerTest, RefreshRebuildsTheQueueFolderByFolderAndRecounts)
{
    m_tree.File("one/x.png");
    m_tree.File("one/sub/y.png");
    m_tree.File("two/z.jpg");
    // Added before "one", so the rebuilt queue must follow the folder list and not the alphabet.
    m_folders->AddFolder(-1, m_tree.PathWx("two"), 0, false);
    // The count of 7 does not match the disk. Refresh() replaces it with the 2 files found,
    // sub/y.png included because subfolders are on.
    m_folders->AddFolder(-1, m_tree.PathWx("one"), 7, true);
    // This picture must vanish: Refresh() builds the queue from the folders and keeps nothing of
    // the old one.
    Load({{"/old/stale.jpg", 1}});

    m_files->Refresh();
    ASSERT_EQ(3u, Items().size());
    EXPECT_EQ(m_tree.PathWx("two/z.jpg"), Items()[0].m_path);
    EXPECT_EQ(1, Items()[0].m_folderId);
    EXPECT_EQ(m_tree.PathWx("one/x.png"), Items()[1].m_path);
    EXPECT_EQ(m_tree.PathWx("one/sub/y.png"), Items()[2].m_path);
    EXPECT_EQ(2, Items()[2].m_folderId);
    EXPECT_EQ(1, m_folders->GetList().Get(0).m_fileCount);
    EXPECT_EQ(2, m_folders->GetList().Get(1).m_fileCount);
    EXPECT_EQ(0, m_frame->m_lbxFiles->GetSelection());
    EXPECT_EQ("1 / 3", Counter());
}

TEST_F(FileManagerTest, PreviewFitsThePictureOnWhiteAndDescribesIt)
{
    m_tree.Folder("p");
    WritePicture(m_tree.PathWx("p/wide.png"), 1920, 1080);
    WritePicture(m_tree.PathWx("p/square.png"), 100, 100);
    Load({{m_tree.PathWx("p/wide.png"), 1}, {m_tree.PathWx("p/square.png"), 1}});

    wxImage shown = m_frame->m_bmpPreview->GetBitmap().ConvertToImage();
    ASSERT_EQ(wxSize(160, 120), shown.GetSize());
    const auto isWhite = [&](int x, int y)
    { return shown.GetRed(x, y) == 255 && shown.GetGreen(x, y) == 255 && shown.GetBlue(x, y) == 255; };
    // The colour WritePicture() fills with; red and green are enough to tell it from white.
    const auto isPicture = [&](int x, int y)
    { return shown.GetRed(x, y) == 200 && shown.GetGreen(x, y) == 30; };
    // 160 x 90 at y = 15.
    EXPECT_TRUE(isWhite(80, 14));
    // The smaller of 160 / 1920 and 120 / 1080 is 1 / 12, which gives 160 x 90. The 30 rows left
    // over are split evenly, so the picture covers rows 15 to 104.
    EXPECT_TRUE(isPicture(80, 15));
    EXPECT_TRUE(isPicture(0, 104));
    EXPECT_TRUE(isPicture(159, 60));
    EXPECT_TRUE(isWhite(80, 105));
    EXPECT_EQ(m_tree.PathWx("p/wide.png"), m_frame->m_statusBar->GetStatusText(0));
    // Both sides divided by 120 give 16:9, and 1920 / 1080 = 1.777... is rounded to 1.78.
    EXPECT_EQ("1920x1080  (16:9)  (1.78)", m_frame->m_statusBar->GetStatusText(1));
    EXPECT_EQ("1 / 2", Counter());

    // 120 x 120 at x = 20.
    m_frame->m_lbxFiles->SetSelection(1);
    m_files->UpdatePreview();
    shown = m_frame->m_bmpPreview->GetBitmap().ConvertToImage();
    EXPECT_TRUE(isWhite(19, 60));
    // A small picture is enlarged: 120 / 100 is less than 160 / 100, so the height decides. The 40
    // columns left over are split, and the picture covers columns 20 to 139.
    EXPECT_TRUE(isPicture(20, 60));
    EXPECT_TRUE(isPicture(139, 0));
    EXPECT_TRUE(isPicture(139, 119));
    EXPECT_TRUE(isWhite(140, 60));
    EXPECT_EQ("100x100  (1:1)  (1.00)", m_frame->m_statusBar->GetStatusText(1));
    EXPECT_EQ("2 / 2", Counter());

    // Nothing selected: a blank preview, the status bar as it was.
    m_frame->m_lbxFiles->SetSelection(wxNOT_FOUND);
    m_files->UpdatePreview();
    shown = m_frame->m_bmpPreview->GetBitmap().ConvertToImage();
    ASSERT_EQ(wxSize(160, 120), shown.GetSize());
    EXPECT_TRUE(isWhite(80, 60));
    EXPECT_EQ(m_tree.PathWx("p/square.png"), m_frame->m_statusBar->GetStatusText(0));
    EXPECT_EQ("0 / 2", Counter());
}

TEST_F(FileManagerTest, AMissingOrBrokenPictureLeavesThePreviewAsItWas)
{
    WritePicture(m_tree.PathWx("good.png"), 100, 100);
    m_tree.File("broken.png", "not a picture at all");
    // The framework's GIF decoder writes out of bounds for an LZW code size of 15; a GIF declaring
    // 50000 x 50000 would need gigabytes. Both are refused by the loader before decoding.
    const std::string gifHead("GIF89a\x04\x00\x04\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00\x00",
                              24);
    // The length is passed because the data holds zero bytes; without it the string would end at
    // the first one.
    m_tree.File("lzw.gif", gifHead + std::string("\x04\x00\x04\x00\x00\x0f\x03\xff\xaa\x55\x00;", 12));
    m_tree.File("bomb.gif", gifHead + std::string("\x50\xc3\x50\xc3\x00\x02\x02\x44\x01\x00;", 11));
    Load({{m_tree.PathWx("good.png"), 1},
          {m_tree.PathWx("broken.png"), 1},
          {m_tree.PathWx("gone.png"), 1},
          {m_tree.PathWx("lzw.gif"), 1},
          {m_tree.PathWx("bomb.gif"), 1}});
    const wxString status = m_frame->m_statusBar->GetStatusText(1);
    for (int line : {1, 2, 3, 4})
    {
        CaptureLog log;
        m_frame->m_lbxFiles->SetSelection(line);
        m_files->SelectOwnerFolder(line);
        EXPECT_EQ(status, m_frame->m_statusBar->GetStatusText(1));
        EXPECT_EQ(m_tree.PathWx("good.png"), m_frame->m_statusBar->GetStatusText(0));
        EXPECT_EQ(wxString::Format("%d / 5", line + 1), Counter());
    }
    // A picture that cannot be shown keeps its place in the queue.
    EXPECT_EQ(5u, Items().size());
}

TEST_F(FileManagerTest, AnEmptyListShowsZeroOfZero)
{
    // No queue file was written: a missing one counts as an empty queue, not as a failure.
    EXPECT_TRUE(m_files->LoadWallpapers());
    EXPECT_EQ("0 / 0", Counter());
    EXPECT_TRUE(Items().empty());
}

} // namespace
