/*
 * Checks the wallpaper queue: a text file with one "folder id | path" entry per line, and a
 * position in it that is kept apart, in the settings store. Loading and saving work on the file
 * alone, while stepping reads the stored position, counts the lines and stores the new position.
 * StoreIndex and QueueOfLines set up both halves, so a case can pair a position with a queue it
 * does not fit. Results are then checked in the return value and in the store, since a call may
 * report -1 and yet have to leave the stored text untouched.
 */
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AppIdentity.h"
#include "core/WallpaperQueue.h"
#include "core/platform/SettingsStore.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

// One queue line and the folder id and path it must be read as.
struct ParseCase
{
    wxString line;
    int folderId;
    wxString path;
};

// Sets or removes the stored position directly in the settings store.
void StoreIndex(const wxString* text)
{
    // A null pointer removes the entry instead of writing an empty text, because an absent
    // position and an unusable one are separate cases.
    std::unique_ptr<wxConfigBase> store = platform::OpenSettingsStore(kAppName, kVendorName);
    if (text)
        store->Write("WallpaperIndex", *text);
    else
        store->DeleteEntry("WallpaperIndex");
}

bool HasStoredIndex()
{
    // The store is a temporary that lives until the end of this expression, so it is closed again
    // before the test goes on.
    return platform::OpenSettingsStore(kAppName, kVendorName)->HasEntry("WallpaperIndex");
}

// Builds a queue whose ids match the line positions, counted from 0: a count of 2 gives "0 |
// /p/0.jpg" and "1 | /p/1.jpg", each ended by CR LF. A count of 0 gives an empty text.
std::string QueueOfLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(i) + " | /p/" + std::to_string(i) + ".jpg\r\n";
    return text;
}

} // namespace

TEST(WallpaperQueue, ParsesLinesAsSpecified)
{
    // The id is read as far as its digits go: "+4x" gives 4, "x" gives 0, and 99999999999 stops at
    // INT_MAX. The first bar splits the line, so "1 | a|b" keeps "a|b" as its path. White space is
    // dropped before the path but kept after it, as it may belong to the file name.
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
    // The line without a bar goes in as the third line, between good ones, to show that skipping
    // it does not shift or lose the entries after it.
    lines.insert(lines.begin() + 2, "no bar here");
    const std::string path = dir.Path("wallpapers.dat");
    std::string bytes;
    for (const wxString& l : lines)
        bytes += l.utf8_string() + "\r\n";
    WriteFile(path, bytes);

    std::vector<FileItem> items;
    ASSERT_TRUE(WallpaperQueue::LoadItems(path, items));
    ASSERT_EQ(items.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ(items[i].m_folderId, cases[i].folderId) << cases[i].line;
        EXPECT_EQ(items[i].m_path, cases[i].path) << cases[i].line;
    }
    // CountLines counts the line without a bar too: 12 lines against the 11 items loaded above.
    EXPECT_EQ(WallpaperQueue::CountLines(path), static_cast<int>(lines.size()));
    // An absent file counts as an empty queue and succeeds. The vector still holds the 11 items,
    // so this also shows that loading clears it first.
    EXPECT_TRUE(WallpaperQueue::LoadItems(dir.Path("absent.dat"), items));
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(WallpaperQueue::CountLines(dir.Path("absent.dat")), 0);
}

// A queue that exists but cannot be read is no empty queue: the caller must not replace it.
TEST(WallpaperQueue, AnUnreadableFileFailsWithTheReason)
{
    TempHome dir;
    dir.Folder("wallpapers.dat");
    // The leftover entry shows that a failed load empties the vector as well, so stale items
    // cannot pass for the queue.
    std::vector<FileItem> items = {{"/left/over.jpg", 1}};
    const Result folder = WallpaperQueue::LoadItems(dir.Path("wallpapers.dat"), items);
    EXPECT_FALSE(folder);
    EXPECT_EQ("a folder has its name", folder.GetMessage());
    EXPECT_TRUE(items.empty());

    dir.File("locked.dat", "1 | /p/a.jpg\r\n");
    // Other users must be able to enter the folder, or the refusal could come from the folder and
    // not from the file. The file itself gets mode 0, which would not stop root, hence the read
    // through RunAsNobody.
    ASSERT_EQ(0, chmod(dir.Path().c_str(), 0755));
    ASSERT_EQ(0, chmod(dir.Path("locked.dat").c_str(), 0));
    EXPECT_TRUE(RunAsNobody(
        [&dir]
        {
            std::vector<FileItem> locked;
            const Result read = WallpaperQueue::LoadItems(dir.PathWx("locked.dat"), locked);
            return !read && read.GetMessage() == "Permission denied";
        }));
}

TEST(WallpaperQueue, SavesExactBytesAndReadsThemBack)
{
    TempHome dir;
    const std::string path = dir.Path("wallpapers.dat");
    // The items cover backslashes, UTF-8, shell characters, a negative id and a repeated entry;
    // duplicates must be kept, in their order.
    const std::vector<FileItem> items = {{"C:\\Pictures\\Summer\\beach.jpg", 3},
                                         {wxString::FromUTF8("/home/u/caf\xC3\xA9 $x;.png"), -1},
                                         {"/same.jpg", 2},
                                         {"/same.jpg", 2}};
    ASSERT_TRUE(WallpaperQueue::SaveItems(path, items));
    EXPECT_EQ(ReadFile(path), "3 | C:\\Pictures\\Summer\\beach.jpg\r\n"
                              "-1 | /home/u/caf\xC3\xA9 $x;.png\r\n"
                              "2 | /same.jpg\r\n2 | /same.jpg\r\n");
    std::vector<FileItem> back;
    ASSERT_TRUE(WallpaperQueue::LoadItems(path, back));
    ASSERT_EQ(back.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(back[i].m_path, items[i].m_path);
        EXPECT_EQ(back[i].m_folderId, items[i].m_folderId);
    }

    // Saving an empty list has to remove the four earlier lines, not leave the file as it was.
    ASSERT_TRUE(WallpaperQueue::SaveItems(path, {}));
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_EQ(WallpaperQueue::CountLines(path), 0);
}

TEST(WallpaperQueue, StepsWithWrapAround)
{
    struct StepCase
    {
        int lines;
        const char* stored; // nullptr: absent
        StepDirection direction;
        int expected;
    };
    constexpr StepDirection Next = StepDirection::Next;
    constexpr StepDirection Previous = StepDirection::Previous;
    // The rows fit one rule: move by one, take the last line if the result is negative, else the
    // remainder by the line count. With 5 lines, 9 steps back to 8 and so to 3, and -7 steps on to
    // -6 and so to 4. An absent or unreadable position counts as 0, so Next gives 1. The largest
    // int must not overflow: 2147483648 leaves 3.
    const std::vector<StepCase> cases = {
        {5, "-1", Next, 0},     {5, "4", Next, 0},          {5, "0", Previous, 4},
        {5, "-1", Previous, 4}, {5, nullptr, Next, 1},      {5, "9", Next, 0},
        {5, "9", Previous, 3},  {5, "-7", Next, 4},         {5, "2", Next, 3},
        {5, "2", Previous, 1},  {1, "0", Next, 0},          {1, "0", Previous, 0},
        {1, "-1", Next, 0},     {1, "-1", Previous, 0},     {3, "2", Next, 0},
        {3, "0", Previous, 2},  {5, "2147483647", Next, 3}, {5, "-2147483648", Previous, 4},
        {5, "junk", Next, 1},   {7, "4", Next, 5},
    };
    TempHome dir;
    const wxString dataDir = dir.Path("data");
    const wxString path = WallpaperQueue::GetFilePath(dataDir);
    mkdir(dataDir.fn_str(), 0755);
    for (const StepCase& c : cases)
    {
        WriteFile(path.ToStdString(), QueueOfLines(c.lines));
        const wxString stored = c.stored ? c.stored : "";
        // The pointer alone tells absent from stored; the empty text made above is then never
        // written.
        StoreIndex(c.stored ? &stored : nullptr);
        const int got = WallpaperQueue::StepIndex(path, c.direction);
        EXPECT_EQ(got, c.expected) << c.lines << " lines, stored " << (c.stored ? c.stored : "absent");
        // The step must also be stored, since the next one starts from there.
        EXPECT_EQ(WallpaperQueue::ReadIndex(), c.expected);
    }
}

TEST(WallpaperQueue, EmptyOrMissingQueueLeavesPositionAlone)
{
    TempHome dir;
    const wxString path = dir.Path("wallpapers.dat");
    StoreIndex(nullptr);
    // With no lines there is nothing to step to: -1 is returned and no entry may appear in the
    // store.
    EXPECT_EQ(WallpaperQueue::StepIndex(path, StepDirection::Next), -1);
    EXPECT_FALSE(HasStoredIndex());

    const wxString three = "3";
    StoreIndex(&three);
    WriteFile(path.ToStdString(), "");
    EXPECT_EQ(WallpaperQueue::StepIndex(path, StepDirection::Previous), -1);
    // The -1 returned above is not stored; the 3 stays for when the queue has lines again.
    EXPECT_EQ(WallpaperQueue::ReadIndex(), 3);

    WallpaperQueue::WriteIndex(-1);
    EXPECT_EQ(WallpaperQueue::ReadIndex(), -1);
}

TEST(WallpaperQueue, CurrentPositionReadsWithoutStepping)
{
    struct Case
    {
        int lines; // -1: no queue file
        const char* stored;
        int expected;
    };
    // A position counts when it lies from 0 to one below the line count: with 3 lines, 2 is good
    // and 3 gives -1. Unlike a step, this call does not take an absent or unreadable position as
    // 0.
    const Case cases[] = {
        {3, "0", 0},     {3, "2", 2},  {3, "3", -1},  {3, "-1", -1},         {3, nullptr, -1},
        {3, "junk", -1}, {0, "0", -1}, {-1, "1", -1}, {3, "2147483647", -1},
    };
    TempHome dir;
    const wxString path = dir.Path("wallpapers.dat");
    for (const Case& c : cases)
    {
        // The file of the previous row has to go, or a row with -1 lines would find that queue.
        remove(path.fn_str());
        if (c.lines >= 0)
            WriteFile(path.ToStdString(), QueueOfLines(c.lines));
        const wxString stored = c.stored ? c.stored : "";
        StoreIndex(c.stored ? &stored : nullptr);
        EXPECT_EQ(WallpaperQueue::CurrentPosition(path), c.expected)
            << c.lines << " lines, stored " << (c.stored ? c.stored : "absent");
        EXPECT_EQ(HasStoredIndex(), c.stored != nullptr);
        if (c.stored)
        {
            // The raw text is compared, because a number read back could not show that "junk" or
            // an out-of-range value was left exactly as stored.
            wxString after;
            platform::OpenSettingsStore(kAppName, kVendorName)->Read("WallpaperIndex", &after);
            EXPECT_EQ(after, stored);
        }
    }
}

TEST(WallpaperQueue, ReadsThePicturePathOnALine)
{
    TempHome dir;
    const std::string picture = dir.Path("a b.jpg");
    const std::string trailing = dir.Path("t.jpg  ");
    WriteFile(picture, "x");
    WriteFile(trailing, "x");
    const std::string path = dir.Path("wallpapers.dat");
    WriteFile(path, "1 | " + picture + "\r\n" + "no bar\r\n" + "2 | " + dir.Path("gone.jpg") + "\r\n" +
                        "3 |\t" + trailing + "\n" + "4 | " + dir.Path() + "\n");
    EXPECT_EQ(WallpaperQueue::ReadFileName(path, 0), picture);
    // Positions count raw lines here, so the line without a bar keeps its place and yields an
    // empty name instead of the next picture.
    EXPECT_EQ(WallpaperQueue::ReadFileName(path, 1), "");
    // The entry is well formed but its file does not exist, which also gives an empty name.
    EXPECT_EQ(WallpaperQueue::ReadFileName(path, 2), "");
    EXPECT_EQ(WallpaperQueue::ReadFileName(path, 3), trailing);
    EXPECT_EQ(WallpaperQueue::ReadFileName(path, 4), "") << "a folder is not a picture";
    EXPECT_EQ(WallpaperQueue::ReadFileName(path, 9), "");
    EXPECT_EQ(WallpaperQueue::ReadFileName(dir.Path("absent.dat"), 0), "");
    WriteFile(path, "");
    EXPECT_EQ(WallpaperQueue::ReadFileName(path, 0), "");
}

TEST(WallpaperQueue, FilePathJoinsTheDataFolder)
{
    EXPECT_EQ(WallpaperQueue::GetFilePath("/d/Tandrel/Lumora"), "/d/Tandrel/Lumora/wallpapers.dat");
}
