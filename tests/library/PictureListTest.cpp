// The picture list, its queue file and the preview picture, without windows.
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/filefn.h>
#include <wx/image.h>

#include "library/PictureList.h"
#include "library/Preview.h"
#include "storage/WallpaperQueue.h"
#include "tests/support/Images.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

// Reads the queue position back from the settings. A failed read fails the test and also returns
// -12345, a value that no test here expects, so the caller's comparison fails too and the empty
// result is never dereferenced.
int StoredIndex()
{
    const ResultOr<int> index = WallpaperQueue::ReadIndex();
    EXPECT_TRUE(index) << index.GetMessage();
    return index ? *index : -12345;
}

// Each test gets a fresh fixture and with it its own home folder. FilePath() and Bytes() must name
// the same file: the list works on the first, and the tests compare what the second reads.
class PictureListTest : public testing::Test
{
protected:
    wxString FilePath() const { return m_home.PathWx("wallpapers.dat"); }
    std::string Bytes() const { return ReadFile(m_home.Path("wallpapers.dat")); }

    // A list loaded from a queue file with these records.
    PictureList Loaded(const std::vector<FileItem>& items)
    {
        // The file goes through the queue's own writer, and the returned list counts as unchanged,
        // which the tests of Save() rely on. The checks are EXPECT because ASSERT cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(WallpaperQueue::SaveItems(FilePath(), items));
        PictureList list(FilePath());
        EXPECT_TRUE(list.Load());
        return list;
    }

    TempHome m_home;
};

TEST(DisplayNameTest, KeepsTheInnermostFolderOnly)
{
    // What is shown is the path up to its first separator, three dots, the innermost folder and
    // the name. The dots appear even when nothing was left out, as for C:\Summer\beach.jpg.
    // Without a folder in between, the innermost folder is empty and two separators meet:
    // /beach.jpg becomes /...//beach.jpg. With '/' as separator, C: is a folder name like any
    // other.
    const struct
    {
        const char* path;
        char separator;
        const char* shown;
    } cases[] = {
        {"C:\\Users\\Ann\\Pictures\\Summer\\beach.jpg", '\\', "C:\\...\\Summer\\beach.jpg"},
        {"C:\\Summer\\beach.jpg", '\\', "C:\\...\\Summer\\beach.jpg"},
        {"D:\\\\beach.jpg", '\\', "D:\\...\\\\beach.jpg"},
        {"C:\\beach.jpg", '\\', "C:\\...\\\\beach.jpg"},
        {"\\\\server\\share\\pics\\a.png", '\\', "\\...\\pics\\a.png"},
        {"/home/ann/Pictures/Summer/beach.jpg", '/', "/.../Summer/beach.jpg"},
        {"/Summer/beach.jpg", '/', "/.../Summer/beach.jpg"},
        {"/beach.jpg", '/', "/...//beach.jpg"},
        {"/srv//beach.jpg", '/', "/...//beach.jpg"},
        {"/home/ann/C:/x.jpg", '/', "/.../C:/x.jpg"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.shown, PictureList::GetDisplayName(c.path, c.separator));
    }
    // Without a separator argument the path is cut at '/'.
    EXPECT_EQ("/.../Summer/beach.jpg", PictureList::GetDisplayName("/home/ann/Summer/beach.jpg"));
}

TEST_F(PictureListTest, FindNextStartsAfterTheSelectionAndWrapsAround)
{
    // A selection of -1 means none, so the search begins at position 0. Otherwise it begins one
    // past the selection, wraps, and never returns the selected picture itself: a single selected
    // match gives -1. Only the name is searched, ignoring case, without its folder and last
    // extension: "jpg" does not find other.jpg, while "side" finds Sea.Side.JPG. An empty text
    // matches every name, so it steps on by one, from 1 to 2 and from 2 round to 0.
    const struct
    {
        std::vector<FileItem> items;
        int selected;
        const char* text;
        int found;
    } cases[] = {
        {{{"C:\\a\\Seaside.jpg", 1}, {"/b/sea.png", 1}}, 0, "sea", 1},
        {{{"C:\\a\\Seaside.jpg", 1}, {"/b/sea.png", 1}}, 1, "sea", 0},
        {{{"/a/Seaside.jpg", 1}}, 0, "sea", -1},
        {{{"/x/a.jpg", 1}, {"/x/b.jpg", 1}, {"/x/sea.jpg", 1}}, -1, "sea", 2},
        {{{"/x/a.jpg", 1}, {"/x/SEA.jpg", 1}}, -1, "Sea", 1},
        {{{"/x/pic.jpg", 1}, {"/x/other.jpg", 1}}, 0, "jpg", -1},
        {{{"/x/a.jpg", 1}, {"/sea/pic.jpg", 1}}, 0, "sea", -1},
        {{{"/x/a.jpg", 1}, {"/C/Sea.Side.JPG", 1}}, 0, "side", 1},
        {{{"/x/a.jpg", 1}, {"/x/b.jpg", 1}, {"/x/c.jpg", 1}}, 1, "", 2},
        {{{"/x/a.jpg", 1}, {"/x/b.jpg", 1}, {"/x/c.jpg", 1}}, 2, "", 0},
        {{}, -1, "", -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const PictureList list = Loaded(c.items);
        EXPECT_EQ(c.found, list.FindNext(c.text, c.selected));
    }
}

TEST_F(PictureListTest, ShuffleKeepsEveryPictureWithItsFolderAndDependsOnlyOnTheSeed)
{
    std::vector<FileItem> items;
    // The folder id is always the number in the folder's name plus one: picture 5 is
    // /p/f2/pic0005.jpg with id 3. The loop below uses this to notice a path that was parted from
    // its id. The running number makes every path unique.
    for (int i = 0; i < 1000; ++i)
        items.push_back({wxString::Format("/p/f%d/pic%04d.jpg", i % 3, i), 1 + i % 3});
    PictureList list = Loaded(items);
    list.Shuffle(7);
    EXPECT_TRUE(list.IsModified());
    std::vector<FileItem> shuffled = list.GetItems();
    ASSERT_EQ(items.size(), shuffled.size());

    // A second list from the same records and seed must come out in the same order.
    PictureList again = Loaded(items);
    again.Shuffle(7);
    size_t moved = 0;
    for (size_t i = 0; i < shuffled.size(); ++i)
    {
        EXPECT_EQ(shuffled[i].m_path, again.Get(i).m_path);
        moved += shuffled[i].m_path != items[i].m_path;
        // Path and folder id travel together.
        EXPECT_EQ(wxString::Format("/p/f%d/", shuffled[i].m_folderId - 1), shuffled[i].m_path.Left(6));
    }
    // A random order of 1000 pictures leaves about one of them in its place on average, so 900 is
    // passed by a wide margin, while a shuffle that reached only part of the list would fall
    // short.
    EXPECT_GT(moved, 900u);
    auto byPath = [](const FileItem& a, const FileItem& b) { return a.m_path < b.m_path; };
    // As the paths are unique, sorting both lists gives one possible order each; equal results
    // then prove that no picture was lost or doubled.
    std::sort(shuffled.begin(), shuffled.end(), byPath);
    std::sort(items.begin(), items.end(), byPath);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].m_path, shuffled[i].m_path);
}

// The list's edits against a plain copy of its records: removing most of the list (which packs the
// paths that are left), one picture, and appending after that keep every other picture, its folder
// and its display name, and a Latin-1 name from an old file is written back byte for byte.
TEST_F(PictureListTest, EditsKeepEveryOtherPictureAndItsBytes)
{
    // The first record holds a lone E9 byte, which is not valid UTF-8, and the fourth holds the
    // same letter as the UTF-8 pair C3 A9. The list has to keep the two apart until it is saved.
    WriteFile(m_home.Path("wallpapers.dat"), "1 | /old/caf\xE9.jpg\r\n"
                                             "2 | /two/a.jpg\r\n"
                                             "2 | /two/b.jpg\r\n"
                                             "1 | /one/\xC3\xA9t\xC3\xA9/x.png\r\n"
                                             "2 | /two/c.jpg\r\n"
                                             "3 | /three/d.jpg\r\n"
                                             "2 | /two/e.jpg\r\n");
    PictureList list(FilePath());
    ASSERT_TRUE(list.Load());
    std::vector<FileItem> expected = list.GetItems();
    ASSERT_EQ(7u, expected.size());
    EXPECT_EQ(wxString::FromUTF8("/one/\xC3\xA9t\xC3\xA9/x.png"), expected[3].m_path);

    // The captures are references, so each call sees the list and the expected records as the
    // latest edit left them. The records are compared both as a whole and through the getters for
    // one position, since either way of reading could go wrong alone. A failed ASSERT leaves only
    // this lambda, not the test.
    auto check = [&list, &expected](const char* step)
    {
        SCOPED_TRACE(step);
        const std::vector<FileItem> items = list.GetItems();
        ASSERT_EQ(expected.size(), items.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ(expected[i].m_path, items[i].m_path);
            EXPECT_EQ(expected[i].m_folderId, items[i].m_folderId);
            EXPECT_EQ(expected[i].m_path, list.GetPath(i));
            EXPECT_EQ(expected[i].m_folderId, list.GetFolderId(i));
            EXPECT_EQ(PictureList::GetDisplayName(expected[i].m_path), list.GetDisplayName(i));
        }
    };

    // The returned positions are those from before the removal, in ascending order. The records
    // left over are the former 0, 3 and 5.
    EXPECT_EQ((std::vector<size_t>{1, 2, 4, 6}), list.RemoveFolder(2));
    expected = {expected[0], expected[3], expected[5]};
    check("a folder removed");
    // Position 2 is now /three/d.jpg, the last record, which is why the expected list drops its
    // end.
    list.Remove(2);
    expected.pop_back();
    check("a picture removed");
    wxArrayString added;
    // The folder name is a single character of three bytes in UTF-8, so a cut that confused bytes
    // with characters would show in the path or the display name.
    added.push_back(wxString::FromUTF8("/new/\xE2\x82\xAC/f.jpg"));
    added.push_back("/new/g.jpg");
    // Paths whose name is not cut where the folder part ends: a backslash in a name, a picture at
    // the root, one without a folder.
    added.push_back("/new/odd\\name.jpg");
    added.push_back("/root.jpg");
    added.push_back("plain.jpg");
    list.Append(4, added);
    for (const wxString& path : added)
        expected.push_back({path, 4});
    check("pictures appended");
    // Two records were left and five were appended, so the valid positions are 0 to 6, and 9 must
    // change nothing.
    list.Remove(9);
    check("a position past the end");
    for (int i = 0; i < 3; ++i)
    {
        // The later records move down after each removal, so position 4 is in turn the name with
        // the backslash, the one at the root and the one without a folder. The expected list loses
        // the same three from its end, so the two agree again only after the last round.
        list.Remove(4);
        expected.pop_back();
    }
    check("the odd paths removed");

    ASSERT_TRUE(list.Save());
    EXPECT_EQ("1 | /old/caf\xE9.jpg\r\n"
              "1 | /one/\xC3\xA9t\xC3\xA9/x.png\r\n"
              "4 | /new/\xE2\x82\xAC/f.jpg\r\n"
              "4 | /new/g.jpg\r\n",
              Bytes());
    list.Clear();
    EXPECT_EQ(0u, list.GetCount());
}

TEST_F(PictureListTest, ShufflingAnEmptyListStillRewritesTheQueueAndResetsThePosition)
{
    // An existing file without records loads successfully, unlike one that cannot be read, and
    // only then may an empty list be written back.
    m_home.File("wallpapers.dat", "");
    PictureList list(FilePath());
    ASSERT_TRUE(list.Load());
    // Any position other than -1 will do here: it makes the reset by Save() visible.
    ASSERT_TRUE(WallpaperQueue::WriteIndex(4));
    list.Shuffle(1);
    EXPECT_TRUE(list.IsModified());
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(-1, StoredIndex());

    PictureList one = Loaded({{"/p/only.jpg", 1}});
    one.Shuffle(3);
    ASSERT_EQ(1u, one.GetCount());
    EXPECT_EQ("/p/only.jpg", one.Get(0).m_path);
}

TEST_F(PictureListTest, SavesOnlyAChangedListAndThenResetsThePosition)
{
    PictureList list = Loaded({{"/p/a.jpg", 1}, {"/q/b.jpg", 2}, {"/p/c.jpg", 1}});
    ASSERT_TRUE(WallpaperQueue::WriteIndex(0));
    // Saving an unchanged list succeeds without doing anything; the position that stays at 0 shows
    // it.
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(0, StoredIndex());

    EXPECT_EQ((std::vector<size_t>{0, 2}), list.RemoveFolder(1));
    wxArrayString found;
    found.Add("/r/new.png");
    list.Append(3, found);
    ASSERT_TRUE(list.Save());
    EXPECT_EQ("2 | /q/b.jpg\r\n3 | /r/new.png\r\n", Bytes());
    // A position counted in the old list could point to another picture in the new one, so writing
    // the list sets it back to -1.
    EXPECT_EQ(-1, StoredIndex());
    EXPECT_FALSE(list.IsModified());
}

TEST_F(PictureListTest, AFailedSaveKeepsTheOldQueueAndItsPositionAndStaysChanged)
{
    PictureList list = Loaded({{"/p/a.jpg", 1}, {"/p/b.jpg", 1}});
    const std::string before = Bytes();
    ASSERT_TRUE(WallpaperQueue::WriteIndex(1));
    list.Remove(0);
    {
        // The limit ends with this block, so that the second Save() below can succeed.
        FileSizeLimit fullDisk(4);
        const Result saved = list.Save();
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.GetMessage().StartsWith("The picture list could not be saved."));
        EXPECT_NE(wxNOT_FOUND, saved.GetMessage().Find("wallpapers.dat"));
    }
    // If the failed save cleared this mark, the next Save() would take the list for unchanged and
    // the removal would be lost.
    EXPECT_TRUE(list.IsModified());
    // The old file and its position have to survive together: the position may be reset only once
    // the new list is in place.
    EXPECT_EQ(before, Bytes());
    EXPECT_EQ(1, StoredIndex());
    ASSERT_TRUE(list.Save());
    EXPECT_EQ("1 | /p/b.jpg\r\n", Bytes());
    EXPECT_EQ(-1, StoredIndex());
}

// An existing queue that cannot be read is treated as the folder list is: the person is told, and
// the file is never replaced by an empty list.
TEST_F(PictureListTest, AnUnreadableQueueIsKeptAndNeverReplacedByAnEmptyList)
{
    // A folder under the queue's name cannot be read as a file by any user, root included, so this
    // case needs no permissions.
    m_home.Folder("wallpapers.dat");
    PictureList list(FilePath());
    const Result loaded = list.Load();
    ASSERT_FALSE(loaded);
    EXPECT_NE(wxNOT_FOUND, loaded.GetMessage().Find("The picture list"));
    EXPECT_NE(wxNOT_FOUND, loaded.GetMessage().Find(FilePath()));
    EXPECT_NE(wxNOT_FOUND, loaded.GetMessage().Find("a folder has its name"));
    EXPECT_EQ(0u, list.GetCount());
    EXPECT_FALSE(list.IsModified());
    // The position serves as a marker: a Save() that wrote the list would reset it from 3 to -1.
    ASSERT_TRUE(WallpaperQueue::WriteIndex(3));
    // A shuffle of nothing, or removing what was added, still leaves an empty list: not written.
    list.Shuffle(1);
    EXPECT_TRUE(list.Save());
    wxArrayString found;
    found.Add("/p/a.jpg");
    list.Append(1, found);
    list.RemoveFolder(1);
    EXPECT_TRUE(list.Save());
    EXPECT_TRUE(wxDirExists(FilePath()));
    EXPECT_EQ(3, StoredIndex());
}

TEST_F(PictureListTest, AQueueTheUserMayNotReadIsKeptUntilTheUserBuildsANewOne)
{
    m_home.File("wallpapers.dat", "1 | /p/a.jpg\r\n1 | /p/b.jpg\r\n");
    // The other user needs rights on the home folder to reach the queue and to replace it.
    ASSERT_EQ(0, chmod(m_home.Path().c_str(), 0777));
    // The settings, where the save resets the queue position, are the user's own.
    MakeFolders(m_home.ConfigHome());
    ASSERT_EQ(0, chmod(m_home.ConfigHome().c_str(), 0777));
    // With mode 0200 nobody but the owner has any right to the file, and the other user's read is
    // denied. This comes after the file was filled.
    ASSERT_EQ(0, chmod(m_home.Path("wallpapers.dat").c_str(), 0200));
    // Root may read a file whatever its mode, so the denial only shows when the code runs as
    // another user.
    EXPECT_TRUE(RunAsNobody(
        [this]
        {
            PictureList list(FilePath());
            const Result loaded = list.Load();
            if (loaded || loaded.GetMessage().Find("Permission denied") == wxNOT_FOUND)
                return false;
            // After the failed load an empty list saves with success but writes nothing, and it
            // does not count as changed.
            if (!list.Save() || list.IsModified())
                return false;
            // A list the user built replaces the file.
            wxArrayString found;
            found.Add("/p/new.jpg");
            list.Append(2, found);
            return list.Save().IsOk();
        }));
    // Bytes() reads the file as the test's own user, so reading is allowed again first.
    ASSERT_EQ(0, chmod(m_home.Path("wallpapers.dat").c_str(), 0644));
    EXPECT_EQ("2 | /p/new.jpg\r\n", Bytes());
}

TEST(PreviewTest, FitsThePictureOnWhiteInTheMiddle)
{
    const wxSize box(160, 120);
    const auto solid = [](int width, int height)
    {
        wxImage picture(width, height);
        picture.SetRGB(wxRect(0, 0, width, height), 200, 30, 30);
        return picture;
    };
    const auto isWhite = [](const wxImage& shown, int x, int y)
    { return shown.GetRed(x, y) == 255 && shown.GetGreen(x, y) == 255 && shown.GetBlue(x, y) == 255; };
    const auto isPicture = [](const wxImage& shown, int x, int y)
    { return shown.GetRed(x, y) == 200 && shown.GetGreen(x, y) == 30; };

    // 1920 x 1080 becomes 160 x 90 at y = 15.
    const wxImage wide = MakePreviewImage(ToPixelImage(solid(1920, 1080)), box);
    ASSERT_EQ(box, wide.GetSize());
    // The scale is 160 / 1920, which makes 1080 rows into 90, and (120 - 90) / 2 leaves 15 above.
    // The picture fills rows 15 to 104; testing both sides of each edge catches an offset or
    // height that is wrong by one.
    EXPECT_TRUE(isWhite(wide, 80, 14));
    EXPECT_TRUE(isPicture(wide, 80, 15));
    EXPECT_TRUE(isPicture(wide, 0, 104));
    EXPECT_TRUE(isWhite(wide, 80, 105));
    // 100 x 100 is enlarged to 120 x 120 at x = 20.
    const wxImage square = MakePreviewImage(ToPixelImage(solid(100, 100)), box);
    EXPECT_TRUE(isWhite(square, 19, 60));
    EXPECT_TRUE(isPicture(square, 20, 60));
    EXPECT_TRUE(isPicture(square, 139, 119));
    EXPECT_TRUE(isWhite(square, 140, 60));

    EXPECT_TRUE(isWhite(MakeBlankPreview(box), 80, 60));
    // The sides are divided by their greatest common divisor, here 120, which gives 16:9; the
    // quotient 1.777 is rounded to two places.
    EXPECT_EQ("1920x1080  (16:9)  (1.78)", GetPictureSizeText(1920, 1080));
    EXPECT_EQ("100x100  (1:1)  (1.00)", GetPictureSizeText(100, 100));
}

TEST(PreviewTest, TransparentPartsShowWhite)
{
    wxImage picture(120, 120);
    picture.SetRGB(wxRect(0, 0, 120, 120), 0, 0, 0);
    picture.InitAlpha();
    // The left half is transparent black and the right half opaque black. The picture fits the box
    // unscaled, 20 pixels from the left, so x = 40 shows its transparent column 20 and x = 120 its
    // opaque column 100.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            picture.SetAlpha(x, y, x < 60 ? 0 : 255);
    const wxImage shown = MakePreviewImage(ToPixelImage(picture), wxSize(160, 120));
    EXPECT_EQ(255, shown.GetRed(40, 60));
    EXPECT_EQ(255, shown.GetBlue(40, 60));
    EXPECT_EQ(0, shown.GetRed(120, 60));
}

} // namespace
