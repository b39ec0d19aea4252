// The picture search under its progress dialog, on the display.
#include <chrono>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/progdlg.h>

#include "library/SearchDialog.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/DialogAnswers.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

using Names = std::vector<wxString>;

TEST(PictureSearchTest, TheAbortQuestion)
{
    // The answers are used in order: "yes" has to come back as true and "no" as false.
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
        // The dialog lives in its own block so that it is gone before its parent frame is
        // destroyed.
        wxProgressDialog dialog("Lumora", "Searching...", 100, frame,
                                wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_SMOOTH);
        ProgressDialogSearch progress(dialog);
        using Clock = std::chrono::steady_clock;

        // Many pictures in a row cost almost nothing: the dialog is not redrawn for each.
        const Clock::time_point start = Clock::now();
        // The limit below allows 5 microseconds for each call on average, too little for redrawing
        // the dialog each time.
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
        // The click goes straight to the button's handlers, so the test needs no mouse.
        cancel->GetEventHandler()->ProcessEvent(click);
        bool noticed = false;
        // The two seconds only end the loop if the cancel is never noticed; the actual limit of
        // 100 milliseconds is checked after it.
        while (!noticed && Clock::now() - clicked < std::chrono::seconds(2))
            noticed = !progress.Poll();
        EXPECT_TRUE(noticed);
        EXPECT_LT(Clock::now() - clicked, std::chrono::milliseconds(100));
        // A poll never changes the text.
        EXPECT_EQ("/pictures", dialog.GetMessage());

        progress.Resume();
        // A cancelled dialog returns false from Update(), so true shows that Resume() took the
        // cancel back. The value 0 stays below the maximum of 100, at which the dialog would
        // finish.
        EXPECT_TRUE(dialog.Update(0));
    }
    frame->Destroy();
    // Destroy() only marks a frame for deletion; it goes when events run.
    Pump();
}

TEST(CollectPicturesTest, SearchesUnderTheDialogAndRemovesIt)
{
    TempHome tree;
    tree.File("x.jpg");
    tree.File("sub/y.png");
    ControlsFrame* frame = new ControlsFrame;
    frame->Show();
    // Counted with the frame already shown, so an equal count afterwards means that the progress
    // dialog is gone.
    const size_t windows = wxTopLevelWindows.size();

    wxArrayString found;
    CollectPictures(tree.PathWx(), found, true, frame);
    EXPECT_EQ((Names{tree.PathWx("x.jpg"), tree.PathWx("sub/y.png")}), Names(found.begin(), found.end()));
    Pump();
    EXPECT_EQ(windows, wxTopLevelWindows.size());
    // The modal dialog disables the frame while it is open, and the frame must be usable again
    // afterwards.
    EXPECT_TRUE(frame->IsEnabled());
    frame->Destroy();
    Pump();
}

} // namespace
