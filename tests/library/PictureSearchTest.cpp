// The picture search without its dialog: a scripted progress stands in for the user.
#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <unistd.h>

#include "library/PictureSearch.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

// Reports a cancel at a chosen picture and answers the "Abort?" question from a script.
class ScriptedProgress : public SearchProgress
{
public:
    // Counted from 1, because Update() increments before it compares; the default of -1 therefore
    // never cancels.
    int m_cancelAtUpdate = -1;
    // One answer for each expected question, taken from the front. A script must hold enough of
    // them, as taking from an empty deque is undefined.
    std::deque<bool> m_abortAnswers;
    int m_updates = 0;
    int m_questions = 0;
    int m_resumes = 0;
    std::vector<wxString> m_folders;

    bool Update(const wxString& folder) override
    {
        m_folders.push_back(folder);
        // Returns false at the chosen update alone, so a search that goes on after a "no" is not
        // cancelled again.
        return ++m_updates != m_cancelAtUpdate;
    }
    // Never reports a cancel, so in these tests a cancel can only come from Update(), at a known
    // picture.
    bool Poll() override { return true; }
    bool ConfirmAbort() override
    {
        ++m_questions;
        const bool abort = m_abortAnswers.front();
        m_abortAnswers.pop_front();
        return abort;
    }
    void Resume() override { ++m_resumes; }
};

// Cuts off the tree's path and the separator after it, so each path must lie beneath the tree.
std::vector<wxString> Relative(const TempHome& tree, const wxArrayString& paths)
{
    std::vector<wxString> names;
    for (const wxString& path : paths)
        names.push_back(path.Mid(tree.PathWx().length() + 1));
    return names;
}

using Names = std::vector<wxString>;

TEST(PictureNameTest, MatchesTheFourPatternsIgnoringCaseWithJpegAsJpg)
{
    // The group is the pattern's place in the order bmp, png, jpg, gif, counted from 0, and jpeg
    // shares group 2 with jpg. The extension needs its dot and must end the name: "jpg" and
    // "a.jpg.txt" do not match, while ".bmp" does.
    const struct
    {
        const char* name;
        int group;
    } cases[] = {{"a.bmp", 0},      {"B.PNG", 1},  {"photo.JPG", 2}, {"x.Gif", 3},  {"sea.side.jpg", 2},
                 {".bmp", 0},       {"a.jpeg", 2}, {"B.JPEG", 2},    {"c.JpEg", 2}, {"a.tif", -1},
                 {"a.jpg.txt", -1}, {"jpg", -1},   {"jpeg", -1},     {"a.jpe", -1}, {"a.jpegs", -1},
                 {"a.xjpeg", -1},   {"a.pn", -1},  {"", -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        int group = -1;
        EXPECT_EQ(c.group >= 0, IsPictureName(c.name, group));
        // For a name that does not match, nothing is expected of the group.
        if (c.group >= 0)
        {
            EXPECT_EQ(c.group, group);
        }
    }
}

TEST(PictureSearchTest, ListsBmpPngJpgGifGroupsAndLeavesOutOtherAndHiddenFiles)
{
    TempHome tree;
    for (const char* name : {"a.gif", "b.JPG", "c.bmp", "d.png", "y.tif", ".z.jpg", "notes.txt"})
        tree.File(name);
    wxArrayString found;
    ScriptedProgress progress;
    EXPECT_TRUE(SearchPictures(tree.PathWx(), found, false, progress));
    // The result is ordered by group and not by name: c.bmp comes first and a.gif last. The .tif,
    // the text file and the hidden .z.jpg are missing.
    EXPECT_EQ((Names{"c.bmp", "d.png", "b.JPG", "a.gif"}), Relative(tree, found));
    // Paths are the folder, the separator and the name, as they are.
    EXPECT_EQ(tree.PathWx() + "/c.bmp", found[0]);
    // The progress is told once for each picture found, not for each file or folder looked at.
    EXPECT_EQ(4, progress.m_updates);
    EXPECT_EQ(tree.PathWx(), progress.m_folders.back());
}

TEST(PictureSearchTest, JpegFilesAreFoundWithTheJpgGroup)
{
    TempHome tree;
    for (const char* name : {"b.gif", "a.jpeg", "c.JPEG", "d.jpg", "e.png", "f.jpe"})
        tree.File(name);
    wxArrayString found;
    ScriptedProgress progress;
    EXPECT_TRUE(SearchPictures(tree.PathWx(), found, false, progress));
    Names names = Relative(tree, found);
    // Five of the six files count, as f.jpe belongs to no group.
    ASSERT_EQ(5u, names.size());
    EXPECT_EQ("e.png", names[0]);
    EXPECT_EQ("b.gif", names[4]);
    // The JPEG group keeps the listing's order, which is not sorted.
    std::sort(names.begin() + 1, names.begin() + 4);
    EXPECT_EQ((Names{"a.jpeg", "c.JPEG", "d.jpg"}), Names(names.begin() + 1, names.begin() + 4));
}

TEST(PictureSearchTest, AFolderWithALineBreakYieldsNothing)
{
    TempHome tree;
    // The queue file keeps one record to a line, so a path with a line break would tear its record
    // in two.
    tree.File("evil\nname/a.jpg");
    tree.File("ok/b.jpg");
    wxArrayString found;
    ScriptedProgress progress;
    // Leaving the folder out is no abort, so the search still returns true.
    EXPECT_TRUE(SearchPictures(tree.PathWx("evil\nname"), found, true, progress));
    EXPECT_TRUE(found.empty());
    // Beneath a folder that is searched, such a subfolder is left out.
    EXPECT_TRUE(SearchPictures(tree.PathWx(), found, true, progress));
    EXPECT_EQ((Names{"ok/b.jpg"}), Relative(tree, found));
}

TEST(PictureSearchTest, AppendsToTheCallersList)
{
    TempHome tree;
    tree.File("a.png");
    wxArrayString found;
    found.Add("/already/there.jpg");
    ScriptedProgress progress;
    SearchPictures(tree.PathWx(), found, false, progress);
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ("/already/there.jpg", found[0]);
}

TEST(PictureSearchTest, DescendsDepthFirstOnlyWhenAskedAndNeverIntoHiddenFolders)
{
    TempHome tree;
    tree.File("top.png");
    tree.File("one/a.jpg");
    tree.File("one/deep/b.gif");
    tree.File("one/deep/deeper/c.bmp");
    tree.File("two/d.jpg");
    tree.File(".hidden/e.jpg");
    tree.Folder("empty");

    wxArrayString flat;
    ScriptedProgress flatProgress;
    EXPECT_TRUE(SearchPictures(tree.PathWx(), flat, false, flatProgress));
    EXPECT_EQ((Names{"top.png"}), Relative(tree, flat));

    wxArrayString all;
    ScriptedProgress progress;
    EXPECT_TRUE(SearchPictures(tree.PathWx(), all, true, progress));
    const Names names = Relative(tree, all);
    // The sixth picture, .hidden/e.jpg, is left out. A folder's own pictures come before those of
    // its subfolders, which puts top.png first.
    ASSERT_EQ(5u, names.size());
    EXPECT_EQ("top.png", names[0]);
    // A subfolder's own subfolders come before its next sibling, whatever order the listing has.
    const auto one = std::find(names.begin(), names.end(), "one/a.jpg");
    ASSERT_NE(names.end(), one);
    // Makes sure that two more entries follow before they are read below.
    ASSERT_LE(one + 3, names.end());
    EXPECT_EQ("one/deep/b.gif", *(one + 1));
    EXPECT_EQ("one/deep/deeper/c.bmp", *(one + 2));
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "two/d.jpg"));
}

TEST(PictureSearchTest, SymbolicLinkLoopsEndAndListEachPictureOnce)
{
    TempHome tree;
    tree.File("a/pic.jpg");
    tree.File("a/b/other.png");
    // The first link leads from a/b back to the top of the tree and the second from a to itself.
    // Following either by name alone would never end, or would list pic.jpg again under ever
    // longer paths.
    ASSERT_EQ(0, symlink(tree.PathWx().fn_str(), tree.PathWx("a/b/up").fn_str()));
    ASSERT_EQ(0, symlink(".", tree.PathWx("a/self").fn_str()));
    ASSERT_EQ(0, symlink(tree.PathWx("missing").fn_str(), tree.PathWx("a/dangling").fn_str()));
    // A link to a folder elsewhere is searched like a folder of its own.
    TempHome elsewhere;
    elsewhere.File("far.gif");
    ASSERT_EQ(0, symlink(elsewhere.PathWx().fn_str(), tree.PathWx("a/linked").fn_str()));

    wxArrayString found;
    ScriptedProgress progress;
    CaptureLog log;
    EXPECT_TRUE(SearchPictures(tree.PathWx(), found, true, progress));
    Names names = Relative(tree, found);
    std::sort(names.begin(), names.end());
    // The picture behind the link is listed by the path through the link, not by that of the
    // folder it points to.
    EXPECT_EQ((Names{"a/b/other.png", "a/linked/far.gif", "a/pic.jpg"}), names);
}

TEST(PictureSearchTest, AMissingFolderYieldsNothingAndTheSearchGoesOn)
{
    TempHome tree;
    wxArrayString found;
    ScriptedProgress progress;
    CaptureLog log;
    EXPECT_TRUE(SearchPictures(tree.PathWx("gone"), found, true, progress));
    EXPECT_TRUE(found.empty());
    // No picture was found, so the progress was never told, and the search still returned true:
    // false is kept for an abort.
    EXPECT_EQ(0, progress.m_updates);
}

TEST(PictureSearchTest, CancelThenNoGoesOnAndCancelThenYesKeepsWhatWasFound)
{
    TempHome tree;
    for (const char* name : {"p1.png", "p2.png", "p3.png", "p4.png", "p5.png"})
        tree.File(name);

    wxArrayString goOn;
    ScriptedProgress no;
    // The cancel at the second picture is answered with "no": all five are still found, after one
    // question and one Resume().
    no.m_cancelAtUpdate = 2;
    no.m_abortAnswers = {false};
    EXPECT_TRUE(SearchPictures(tree.PathWx(), goOn, false, no));
    EXPECT_EQ(5u, goOn.size());
    EXPECT_EQ(1, no.m_questions);
    EXPECT_EQ(1, no.m_resumes);

    wxArrayString aborted;
    ScriptedProgress yes;
    yes.m_cancelAtUpdate = 3;
    yes.m_abortAnswers = {true};
    EXPECT_FALSE(SearchPictures(tree.PathWx(), aborted, false, yes));
    // The picture at which the cancel came is already in the list, so a cancel at the third update
    // keeps three. An abort does not call Resume().
    EXPECT_EQ(3u, aborted.size());
    EXPECT_EQ(0, yes.m_resumes);
}

TEST(PictureSearchTest, AnAbortInASubfolderEndsTheWholeSearch)
{
    TempHome tree;
    tree.File("sub/a.png");
    tree.File("sub/b.png");
    tree.File("sub/inner/c.png");
    wxArrayString found;
    ScriptedProgress progress;
    progress.m_cancelAtUpdate = 1;
    progress.m_abortAnswers = {true};
    // The abort happens one level down, so the false has to be passed up through the calling
    // search. Had it been dropped there, b.png or inner/c.png could still have raised the counts
    // below.
    EXPECT_FALSE(SearchPictures(tree.PathWx(), found, true, progress));
    EXPECT_EQ(1u, found.size());
    EXPECT_EQ(1, progress.m_updates);
}

} // namespace
