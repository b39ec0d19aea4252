/*
 * Tests the wallpaper queue in its three forms: the text file with one "id | path" line per
 * picture, the entries held in memory, and the current position kept in the settings store. The
 * file tests write known bytes into a temporary folder and compare what loading, saving and line
 * reading make of them. The position tests put raw text, or nothing, into the settings before each
 * call and read it back afterwards, so the stored value is the state their steps share. A test
 * that touches files or settings first creates a TempHome, which must outlive those steps.
 */
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/AppIdentity.h"
#include "storage/StoredKeys.h"
#include "storage/WallpaperQueue.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

// One line as it stands in the file, without its line end, and the folder id and path expected
// from it.
struct ParseCase
{
    wxString line;
    int folderId;
    wxString path;
};

// Sets or removes the stored position directly in the settings store.
void StoreIndex(const wxString* text)
{
    // A null pointer means that no position is stored at all, which differs from storing an empty
    // text.
    if (text)
        StoreSetting(stored_key::kWallpaperIndex, *text);
    else
        RemoveSetting(stored_key::kWallpaperIndex);
}

int StoredIndex()
{
    // The check is EXPECT because ASSERT cannot be used in a function that returns a value. After
    // a failed read the caller gets -12345, a position no case here expects, so its own comparison
    // fails too.
    const ResultOr<int> index = WallpaperQueue::ReadIndex();
    EXPECT_TRUE(index) << index.GetMessage();
    return index ? *index : -12345;
}

std::vector<wxString> QueueLines(const wxString& path)
{
    // A failed read is reported here and then looks like an empty list, so a caller that expects
    // no lines still fails.
    const ResultOr<std::vector<wxString>> lines = WallpaperQueue::ReadLines(path);
    EXPECT_TRUE(lines) << lines.GetMessage();
    return lines ? *lines : std::vector<wxString>();
}

} // namespace

TEST(WallpaperQueue, ParsesLinesAsSpecified)
{
    // The first bar splits a line, so "1 | a|b" has the path "a|b". The id is read as far as it is
    // a number: "+4x" gives 4, "x" gives 0, and 99999999999 is held at INT_MAX. White space before
    // the path is dropped, but spaces at its end belong to the file name and stay.
    const std::vector<ParseCase> cases = {
        {"12 | C:\\a b\\c.jpg", 12, "C:\\a b\\c.jpg"},
        {"  7|C:\\x.jpg", 7, "C:\\x.jpg"},
        {"x | C:\\y.jpg", 0, "C:\\y.jpg"},
        {"5 | C:\\y.jpg  ", 5, "C:\\y.jpg  "},
        {"-3 | /n.jpg", -3, "/n.jpg"},
        {"+4x | /p.jpg", 4, "/p.jpg"},
        {"\t\v\f9 |\t\v\f/ws.jpg", 9, "/ws.jpg"},
        {"99999999999 | /big.jpg", INT_MAX, "/big.jpg"},
        {"1 | a|b", 1, "a|b"},
        {"2 |", 2, ""},
        // A no-break space is not white space: it stays in the path.
        {wxString::FromUTF8("3 |\xC2\xA0/nb.jpg"), 3, wxString::FromUTF8("\xC2\xA0/nb.jpg")},
    };
    TempHome dir;
    std::vector<wxString> lines;
    for (const ParseCase& c : cases)
        lines.push_back(c.line);
    // A line without a bar is put among the good ones. Loading items must skip it and keep the
    // others in order, while reading lines must still count it.
    lines.insert(lines.begin() + 2, "no bar here");
    const std::string path = dir.Path("wallpapers.dat");
    std::string bytes;
    for (const wxString& l : lines)
        bytes += l.utf8_string() + "\r\n";
    WriteFile(path, bytes);

    const ResultOr<std::vector<FileItem>> loaded = WallpaperQueue::LoadItems(path);
    ASSERT_TRUE(loaded) << loaded.GetMessage();
    const std::vector<FileItem>& items = *loaded;
    // This must stop the test on a mismatch, as the loop below uses the same index in both lists.
    ASSERT_EQ(items.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ(items[i].m_folderId, cases[i].folderId) << cases[i].line;
        EXPECT_EQ(items[i].m_path, cases[i].path) << cases[i].line;
    }
    // With 11 cases and the extra line this expects 12 lines, one more than the items loaded.
    EXPECT_EQ(QueueLines(path).size(), lines.size());
    // A queue file that does not exist is a success with nothing in it, unlike one that exists but
    // cannot be read.
    const ResultOr<std::vector<FileItem>> absent = WallpaperQueue::LoadItems(dir.Path("absent.dat"));
    ASSERT_TRUE(absent);
    EXPECT_TRUE(absent->empty());
    EXPECT_TRUE(QueueLines(dir.Path("absent.dat")).empty());
}

// A queue that exists but cannot be read is no empty queue: the window must not replace it, and a
// change must not take it for nothing to do.
TEST(WallpaperQueue, AnUnreadableFileFailsWithTheReason)
{
    TempHome dir;
    // A folder under the queue's name is a way to make reading fail that works for root as well.
    dir.Folder("wallpapers.dat");
    const ResultOr<std::vector<FileItem>> folder = WallpaperQueue::LoadItems(dir.Path("wallpapers.dat"));
    EXPECT_FALSE(folder);
    EXPECT_EQ("a folder has its name", folder.GetMessage());
    const ResultOr<std::vector<wxString>> folderLines =
        WallpaperQueue::ReadLines(dir.PathWx("wallpapers.dat"));
    EXPECT_FALSE(folderLines);
    // LoadItems hands on the bare reason, while ReadLines wraps it in a full sentence that names
    // the file.
    EXPECT_EQ(folderLines.GetMessage(), "The wallpaper queue \"" + dir.PathWx("wallpapers.dat") +
                                            "\" cannot be read: a folder has its name.");
    EXPECT_FALSE(WallpaperQueue::IsKnownEmpty(dir.PathWx("wallpapers.dat")));

    dir.File("locked.dat", "1 | /p/a.jpg\r\n");
    // The temporary folder is made with access for its owner alone. It is opened to others so that
    // the refusal comes from the file's own mode and not from the folder around it.
    ASSERT_EQ(0, chmod(dir.Path().c_str(), 0755));
    ASSERT_EQ(0, chmod(dir.Path("locked.dat").c_str(), 0));
    // Root may read a file of mode 0, so the reading has to happen under another user.
    EXPECT_TRUE(RunAsNobody(
        [&dir]
        {
            const ResultOr<std::vector<FileItem>> read = WallpaperQueue::LoadItems(dir.PathWx("locked.dat"));
            const ResultOr<std::vector<wxString>> readLines =
                WallpaperQueue::ReadLines(dir.PathWx("locked.dat"));
            // Everything is folded into one bool because the body may run in a child process,
            // where a failed EXPECT would not reach this test's result.
            return !read && read.GetMessage() == "Permission denied" && !readLines &&
                   readLines.GetMessage().EndsWith("locked.dat\" cannot be read: Permission denied.") &&
                   !WallpaperQueue::IsKnownEmpty(dir.PathWx("locked.dat"));
        }));
}

TEST(WallpaperQueue, SavesExactBytesAndReadsThemBack)
{
    TempHome dir;
    const std::string path = dir.Path("wallpapers.dat");
    // The items cover a backslash path, a name outside ASCII with shell characters, a negative
    // folder id and a duplicate, which must be saved twice and not merged.
    const std::vector<FileItem> items = {{"C:\\Pictures\\Summer\\beach.jpg", 3},
                                         {wxString::FromUTF8("/home/u/caf\xC3\xA9 $x;.png"), -1},
                                         {"/same.jpg", 2},
                                         {"/same.jpg", 2}};
    ASSERT_TRUE(WallpaperQueue::SaveItems(path, items));
    EXPECT_EQ(ReadFile(path), "3 | C:\\Pictures\\Summer\\beach.jpg\r\n"
                              "-1 | /home/u/caf\xC3\xA9 $x;.png\r\n"
                              "2 | /same.jpg\r\n2 | /same.jpg\r\n");
    const ResultOr<std::vector<FileItem>> loaded = WallpaperQueue::LoadItems(path);
    ASSERT_TRUE(loaded) << loaded.GetMessage();
    const std::vector<FileItem>& back = *loaded;
    ASSERT_EQ(back.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(back[i].m_path, items[i].m_path);
        EXPECT_EQ(back[i].m_folderId, items[i].m_folderId);
    }

    // Saving no items leaves a file of zero bytes in place of the old lines, and that counts as
    // known to be empty.
    ASSERT_TRUE(WallpaperQueue::SaveItems(path, {}));
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_TRUE(QueueLines(path).empty());
    EXPECT_TRUE(WallpaperQueue::IsKnownEmpty(path));
}

// The window's entries keep each path's exact bytes, whatever its folder part or name looks like,
// through copies, removals that pack what is left, and appends after them.
TEST(WallpaperQueue, EntriesKeepEachPathsBytes)
{
    // The paths include an empty one, one without a separator, one ending in a separator, and one
    // whose byte E9 is not valid UTF-8. The last is why the comparison uses bytes and not
    // wxString.
    const std::vector<std::string> paths = {
        "/pics/a.jpg",
        "/pics/b.jpg",
        "C:\\Pics\\Summer\\c.jpg",
        "no separator.jpg",
        "",
        "/ends/with/",
        "/mixed\\sep/d.jpg",
        "/pics/" + std::string(300, 'n') + ".jpg", // a name longer than one length byte says
        "/old/caf\xE9.jpg",
        "/pics/a.jpg",
    };
    auto expectPaths =
        [](const QueueEntries& entries, const std::vector<std::string>& expected, const std::vector<int>& ids)
    {
        // A failed ASSERT leaves only this lambda, not the test, but it keeps the loop from
        // indexing past the entries.
        ASSERT_EQ(expected.size(), entries.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(expected[i], entries.PathBytes(i)) << i;
            EXPECT_EQ(ids[i], entries.FolderId(i)) << i;
        }
    };
    std::vector<int> ids;
    QueueEntries copy;
    {
        QueueEntries entries;
        for (size_t i = 0; i < paths.size(); ++i)
        {
            // The ids run 0, 1, 2, 0 and so on, so each folder's entries lie scattered and
            // removing one folder leaves gaps to close.
            entries.Append(std::string_view(paths[i]), static_cast<int>(i % 3));
            ids.push_back(static_cast<int>(i % 3));
        }
        expectPaths(entries, paths, ids);
        copy = entries;
    }
    // The copy outlives the entries it was made from, and finds its own folder parts again.
    expectPaths(copy, paths, ids);
    copy.Append(std::string_view("/pics/e.jpg"), 7);
    std::vector<std::string> expected = paths;
    expected.push_back("/pics/e.jpg");
    ids.push_back(7);
    expectPaths(copy, expected, ids);

    // Folder 1 holds the indexes 1, 4 and 7. The result lists positions as they were before the
    // removal.
    EXPECT_EQ((std::vector<size_t>{1, 4, 7}), copy.EraseFolder(1));
    // The entries have moved up by now: what were 0, 3, 6 and 9 in the full list are at 0, 2, 4
    // and 6.
    EXPECT_EQ((std::vector<size_t>{0, 2, 4, 6}), copy.EraseFolder(0));
    // Left are c.jpg, "/ends/with/", the caf entry and e.jpg, so index 1 removes "/ends/with/".
    // The append after it must not disturb the packed entries.
    copy.Erase(1);
    copy.Append(std::string_view("/pics/f.jpg"), 2);
    expectPaths(copy, {"C:\\Pics\\Summer\\c.jpg", "/old/caf\xE9.jpg", "/pics/e.jpg", "/pics/f.jpg"},
                {2, 2, 7, 2});
    copy.Swap(0, 3);
    EXPECT_EQ("/pics/f.jpg", copy.PathBytes(0));
    EXPECT_EQ(wxString::FromUTF8("C:\\Pics\\Summer\\c.jpg"), copy.Path(3));
    copy.Clear();
    EXPECT_TRUE(copy.empty());
}

TEST(WallpaperQueue, StepsWithWrapAround)
{
    // A number of queue lines, the raw stored text, the direction, and the position that must be
    // both returned and stored.
    struct StepCase
    {
        int lines;
        const char* stored; // nullptr: absent
        StepDirection direction;
        int expected;
    };
    constexpr StepDirection Next = StepDirection::Next;
    constexpr StepDirection Previous = StepDirection::Previous;
    // Next adds one and wraps: a stored 9 with 5 lines gives 10 modulo 5, which is 0, and -7 gives
    // -6, which wraps to 4. Previous from a negative position goes to the last line, so -1 gives 4
    // and not 3. Absent or unreadable text counts as 0, so Next gives 1. For 2147483647 the sum
    // 2147483648 leaves 3, although it does not fit an int.
    const std::vector<StepCase> cases = {
        {5, "-1", Next, 0},     {5, "4", Next, 0},          {5, "0", Previous, 4},
        {5, "-1", Previous, 4}, {5, nullptr, Next, 1},      {5, "9", Next, 0},
        {5, "9", Previous, 3},  {5, "-7", Next, 4},         {5, "2", Next, 3},
        {5, "2", Previous, 1},  {1, "0", Next, 0},          {1, "0", Previous, 0},
        {1, "-1", Next, 0},     {1, "-1", Previous, 0},     {3, "2", Next, 0},
        {3, "0", Previous, 2},  {5, "2147483647", Next, 3}, {5, "-2147483648", Previous, 4},
        {5, "junk", Next, 1},   {7, "4", Next, 5},
    };
    // The object is needed only for the environment it sets, which must stay in place for all the
    // cases.
    TempHome dir;
    for (const StepCase& c : cases)
    {
        const wxString stored = c.stored ? c.stored : "";
        StoreIndex(c.stored ? &stored : nullptr);
        const ResultOr<int> got = WallpaperQueue::StepIndex(static_cast<size_t>(c.lines), c.direction);
        ASSERT_TRUE(got) << got.GetMessage();
        EXPECT_EQ(*got, c.expected) << c.lines << " lines, stored " << (c.stored ? c.stored : "absent");
        // StepIndex stores the new position as well as returning it, so a further call would go on
        // from there.
        EXPECT_EQ(StoredIndex(), c.expected);
    }
}

TEST(WallpaperQueue, AnEmptyQueueIsNeitherSteppedNorStored)
{
    TempHome dir;
    const wxString three = "3";
    // Any position other than 0 will do here, since an absent one reads as 0 and could hide a
    // loss.
    StoreIndex(&three);
    const ResultOr<int> stepped = WallpaperQueue::StepIndex(0, StepDirection::Previous);
    EXPECT_FALSE(stepped);
    EXPECT_EQ(stepped.GetMessage(), "The wallpaper queue is empty.");
    EXPECT_EQ(StoredIndex(), 3);

    // WriteIndex keeps -1 as it is, and from there Next leads to the first line.
    ASSERT_TRUE(WallpaperQueue::WriteIndex(-1));
    EXPECT_EQ(StoredIndex(), -1);
    RemoveSetting(stored_key::kWallpaperIndex);
    EXPECT_EQ(StoredIndex(), 0) << "an absent position reads as 0";
}

TEST(WallpaperQueue, CurrentPositionReadsWithoutStepping)
{
    struct Case
    {
        int lines; // -1: no queue file
        const char* stored;
        int expected;
    };
    // Only a stored number from 0 to one less than the line count is a current position.
    // Everything else gives -1, including absent and junk text, which StepIndex would take as 0.
    const Case cases[] = {
        {3, "0", 0},     {3, "2", 2},  {3, "3", -1},  {3, "-1", -1},         {3, nullptr, -1},
        {3, "junk", -1}, {0, "0", -1}, {-1, "1", -1}, {3, "2147483647", -1},
    };
    TempHome dir;
    for (const Case& c : cases)
    {
        const wxString stored = c.stored ? c.stored : "";
        StoreIndex(c.stored ? &stored : nullptr);
        // The -1 for a missing file becomes 0 here, as converting it to size_t directly would give
        // a huge line count.
        const ResultOr<int> position =
            WallpaperQueue::CurrentPosition(static_cast<size_t>(c.lines < 0 ? 0 : c.lines));
        ASSERT_TRUE(position) << position.GetMessage();
        EXPECT_EQ(*position, c.expected) << c.lines << " lines, stored " << (c.stored ? c.stored : "absent");
        // The raw text is compared, not the number, so that even "junk" or a missing value must be
        // left untouched.
        EXPECT_EQ(StoredSetting(stored_key::kWallpaperIndex),
                  c.stored ? std::optional<wxString>(stored) : std::nullopt)
            << "reading must leave the position as it was";
    }
}

TEST(WallpaperQueue, ReadsThePicturePathOnALine)
{
    TempHome dir;
    const std::string picture = dir.Path("a b.jpg");
    // The two spaces are part of this file's name. If they were trimmed, the lookup on line index
    // 3 would find no file.
    const std::string trailing = dir.Path("t.jpg  ");
    WriteFile(picture, "x");
    WriteFile(trailing, "x");
    const std::string path = dir.Path("wallpapers.dat");
    // The lines mix both line ends, a tab after the bar, a line without a bar, a missing file and
    // a folder.
    WriteFile(path, "1 | " + picture + "\r\n" + "no bar\r\n" + "2 | " + dir.Path("gone.jpg") + "\r\n" +
                        "3 |\t" + trailing + "\n" + "4 | " + dir.Path() + "\n");
    const std::vector<wxString> lines = QueueLines(path);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(WallpaperQueue::PicturePathAt(lines, 0), picture);
    EXPECT_EQ(WallpaperQueue::PicturePathAt(lines, 1), "");
    EXPECT_EQ(WallpaperQueue::PicturePathAt(lines, 2), "");
    EXPECT_EQ(WallpaperQueue::PicturePathAt(lines, 3), trailing);
    EXPECT_EQ(WallpaperQueue::PicturePathAt(lines, 4), "") << "a folder is not a picture";
    // Indexes past the end or below 0 give an empty path, so a caller may pass an unchecked
    // position.
    EXPECT_EQ(WallpaperQueue::PicturePathAt(lines, 9), "");
    EXPECT_EQ(WallpaperQueue::PicturePathAt(lines, -1), "");
    EXPECT_EQ(WallpaperQueue::PicturePathAt({}, 0), "");
}

TEST(WallpaperQueue, FilePathJoinsTheDataFolder)
{
    EXPECT_EQ(WallpaperQueue::GetFilePath("/d/Tandrel/Lumora"), "/d/Tandrel/Lumora/wallpapers.dat");
}
