#include <chrono>
#include <deque>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/progdlg.h>

#include "library/PictureSearch.h"
#include "tests/library/LibraryTestSupport.h"

namespace
{

// Reports a cancel at a chosen picture and answers the "Abort?" question from a script.
class ScriptedProgress : public SearchProgress
{
public:
    int m_cancelAtUpdate = -1;
    std::deque<bool> m_abortAnswers;
    int m_updates = 0;
    int m_questions = 0;
    int m_resumes = 0;
    std::vector<wxString> m_folders;

    bool Update(const wxString& folder) override
    {
        m_folders.push_back(folder);
        return ++m_updates != m_cancelAtUpdate;
    }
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

std::vector<wxString> Relative(const TempTree& tree, const wxArrayString& paths)
{
    std::vector<wxString> names;
    for (const wxString& path : paths)
        names.push_back(path.Mid(tree.Path().length() + 1));
    return names;
}

using Names = std::vector<wxString>;

TEST(PictureNameTest, MatchesTheFourPatternsIgnoringCase)
{
    const struct
    {
        const char* name;
        int group;
    } cases[] = {{"a.bmp", 0},        {"B.PNG", 1}, {"photo.JPG", 2}, {"x.Gif", 3},
                 {"sea.side.jpg", 2}, {".bmp", 0},  {"a.jpeg", -1},   {"a.tif", -1},
                 {"a.jpg.txt", -1},   {"jpg", -1},  {"a.pn", -1},     {"", -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        int group = -1;
        EXPECT_EQ(c.group >= 0, IsPictureName(c.name, group));
        if (c.group >= 0)
        {
            EXPECT_EQ(c.group, group);
        }
    }
}

TEST(PictureSearchTest, ListsBmpPngJpgGifGroupsAndLeavesOutOtherAndHiddenFiles)
{
    TempTree tree;
    for (const char* name : {"a.gif", "b.JPG", "c.bmp", "d.png", "y.tif", ".z.jpg", "notes.txt"})
        tree.File(name);
    wxArrayString found;
    ScriptedProgress progress;
    EXPECT_TRUE(SearchPictures(tree.Path(), found, false, progress));
    EXPECT_EQ((Names{"c.bmp", "d.png", "b.JPG", "a.gif"}), Relative(tree, found));
    // Paths are the folder, the separator and the name, as they are.
    EXPECT_EQ(tree.Path() + "/c.bmp", found[0]);
    EXPECT_EQ(4, progress.m_updates);
    EXPECT_EQ(tree.Path(), progress.m_folders.back());
}

TEST(PictureSearchTest, AppendsToTheCallersList)
{
    TempTree tree;
    tree.File("a.png");
    wxArrayString found;
    found.Add("/already/there.jpg");
    ScriptedProgress progress;
    SearchPictures(tree.Path(), found, false, progress);
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ("/already/there.jpg", found[0]);
}

TEST(PictureSearchTest, DescendsDepthFirstOnlyWhenAskedAndNeverIntoHiddenFolders)
{
    TempTree tree;
    tree.File("top.png");
    tree.File("one/a.jpg");
    tree.File("one/deep/b.gif");
    tree.File("one/deep/deeper/c.bmp");
    tree.File("two/d.jpg");
    tree.File(".hidden/e.jpg");
    tree.Folder("empty");

    wxArrayString flat;
    ScriptedProgress flatProgress;
    EXPECT_TRUE(SearchPictures(tree.Path(), flat, false, flatProgress));
    EXPECT_EQ((Names{"top.png"}), Relative(tree, flat));

    wxArrayString all;
    ScriptedProgress progress;
    EXPECT_TRUE(SearchPictures(tree.Path(), all, true, progress));
    const Names names = Relative(tree, all);
    ASSERT_EQ(5u, names.size());
    EXPECT_EQ("top.png", names[0]);
    // A subfolder's own subfolders come before its next sibling, whatever order the listing has.
    const auto one = std::find(names.begin(), names.end(), "one/a.jpg");
    ASSERT_NE(names.end(), one);
    ASSERT_LE(one + 3, names.end());
    EXPECT_EQ("one/deep/b.gif", *(one + 1));
    EXPECT_EQ("one/deep/deeper/c.bmp", *(one + 2));
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "two/d.jpg"));
}

TEST(PictureSearchTest, SymbolicLinkLoopsEndAndListEachPictureOnce)
{
    TempTree tree;
    tree.File("a/pic.jpg");
    tree.File("a/b/other.png");
    ASSERT_EQ(0, symlink(tree.Path().fn_str(), tree.Path("a/b/up").fn_str()));
    ASSERT_EQ(0, symlink(".", tree.Path("a/self").fn_str()));
    ASSERT_EQ(0, symlink(tree.Path("missing").fn_str(), tree.Path("a/dangling").fn_str()));
    // A link to a folder elsewhere is searched like a folder of its own.
    TempTree elsewhere;
    elsewhere.File("far.gif");
    ASSERT_EQ(0, symlink(elsewhere.Path().fn_str(), tree.Path("a/linked").fn_str()));

    wxArrayString found;
    ScriptedProgress progress;
    CaptureLog log;
    EXPECT_TRUE(SearchPictures(tree.Path(), found, true, progress));
    Names names = Relative(tree, found);
    std::sort(names.begin(), names.end());
    EXPECT_EQ((Names{"a/b/other.png", "a/linked/far.gif", "a/pic.jpg"}), names);
}

TEST(PictureSearchTest, AMissingFolderYieldsNothingAndTheSearchGoesOn)
{
    TempTree tree;
    wxArrayString found;
    ScriptedProgress progress;
    CaptureLog log;
    EXPECT_TRUE(SearchPictures(tree.Path("gone"), found, true, progress));
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(0, progress.m_updates);
}

TEST(PictureSearchTest, CancelThenNoGoesOnAndCancelThenYesKeepsWhatWasFound)
{
    TempTree tree;
    for (const char* name : {"p1.png", "p2.png", "p3.png", "p4.png", "p5.png"})
        tree.File(name);

    wxArrayString goOn;
    ScriptedProgress no;
    no.m_cancelAtUpdate = 2;
    no.m_abortAnswers = {false};
    EXPECT_TRUE(SearchPictures(tree.Path(), goOn, false, no));
    EXPECT_EQ(5u, goOn.size());
    EXPECT_EQ(1, no.m_questions);
    EXPECT_EQ(1, no.m_resumes);

    wxArrayString aborted;
    ScriptedProgress yes;
    yes.m_cancelAtUpdate = 3;
    yes.m_abortAnswers = {true};
    EXPECT_FALSE(SearchPictures(tree.Path(), aborted, false, yes));
    EXPECT_EQ(3u, aborted.size());
    EXPECT_EQ(0, yes.m_resumes);
}

TEST(PictureSearchTest, AnAbortInASubfolderEndsTheWholeSearch)
{
    TempTree tree;
    tree.File("sub/a.png");
    tree.File("sub/b.png");
    tree.File("sub/inner/c.png");
    wxArrayString found;
    ScriptedProgress progress;
    progress.m_cancelAtUpdate = 1;
    progress.m_abortAnswers = {true};
    EXPECT_FALSE(SearchPictures(tree.Path(), found, true, progress));
    EXPECT_EQ(1u, found.size());
    EXPECT_EQ(1, progress.m_updates);
}

TEST(PictureSearchTest, TheAbortQuestion)
{
    DialogAnswers answers({wxID_YES, wxID_NO});
    EXPECT_TRUE(AskAbortSearch());
    EXPECT_FALSE(AskAbortSearch());
    ASSERT_EQ(2u, answers.m_messages.size());
    EXPECT_EQ("Abort?", answers.m_messages[0]);
    EXPECT_EQ("Lumora", answers.m_captions[0]);
    EXPECT_TRUE(answers.m_styles[0] & wxYES_NO);
    EXPECT_TRUE(answers.m_styles[0] & wxICON_QUESTION);
}

TEST(ProgressDialogSearchTest, UpdatesAtABoundedRateAndNoticesACancelWithinATenthOfASecond)
{
    ControlsFrame* frame = new ControlsFrame;
    frame->Show();
    {
        wxProgressDialog dialog("Lumora", "Searching...", 100, frame,
                                wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_SMOOTH);
        ProgressDialogSearch progress(dialog);
        using Clock = std::chrono::steady_clock;

        // Many pictures in a row cost almost nothing: the dialog is not redrawn for each.
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 100000; ++i)
            ASSERT_TRUE(progress.Update("/pictures"));
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
        Pump();
        EXPECT_EQ("/pictures", dialog.GetMessage());

        // The user clicks cancel; the search notices at its next update of the dialog.
        wxWindow* cancel = dialog.FindWindow(wxID_CANCEL);
        ASSERT_NE(nullptr, cancel);
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(cancel);
        const Clock::time_point clicked = Clock::now();
        cancel->GetEventHandler()->ProcessEvent(click);
        bool noticed = false;
        while (!noticed && Clock::now() - clicked < std::chrono::seconds(2))
            noticed = !progress.Poll();
        EXPECT_TRUE(noticed);
        EXPECT_LT(Clock::now() - clicked, std::chrono::milliseconds(100));
        // A poll never changes the text.
        EXPECT_EQ("/pictures", dialog.GetMessage());

        progress.Resume();
        EXPECT_TRUE(dialog.Update(0));
    }
    frame->Destroy();
    Pump();
}

TEST(CollectPicturesTest, SearchesUnderTheDialogAndRemovesIt)
{
    TempTree tree;
    tree.File("x.jpg");
    tree.File("sub/y.png");
    ControlsFrame* frame = new ControlsFrame;
    frame->Show();
    const size_t windows = wxTopLevelWindows.size();

    wxArrayString found;
    CollectPictures(tree.Path(), found, true, frame);
    EXPECT_EQ((Names{"x.jpg", "sub/y.png"}), Relative(tree, found));
    Pump();
    EXPECT_EQ(windows, wxTopLevelWindows.size());
    EXPECT_TRUE(frame->IsEnabled());
    frame->Destroy();
    Pump();
}

} // namespace
