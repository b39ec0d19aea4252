// The main window's own behaviour: folders through the tool bar, the picture list at start, the
// buttons that start the changer, the thumbnail and the status bar.
#include "ConfigTestSupport.h"

#include <wx/dir.h>
#include <wx/eventfilter.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/progdlg.h>

#include "desktop/Desktop.h"

namespace
{
const char* const kMissingOwner =
    "This picture does not belong to wallpaper folders.  It will be automatically removed.";

// The centre keeps its colour at whatever size the thumbnail is drawn, so no position has to be
// scaled. The box must hold a valid bitmap; the caller checks IsOk first.
wxColour CentrePixel(wxStaticBitmap* box)
{
    const wxImage image = box->GetBitmap().ConvertToImage();
    return wxColour(image.GetRed(image.GetWidth() / 2, image.GetHeight() / 2),
                    image.GetGreen(image.GetWidth() / 2, image.GetHeight() / 2),
                    image.GetBlue(image.GetWidth() / 2, image.GetHeight() / 2));
}

// PNG loses nothing, so the colour given here can be compared exactly after loading. The function
// returns void because ASSERT_TRUE needs that; a failed save ends this helper but not the test
// that called it.
void SavePicture(const wxString& path, const wxColour& colour, int width = 320, int height = 180)
{
    wxImage picture(width, height);
    picture.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    ASSERT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
}

/// Presses the progress dialog's cancel button as soon as the dialog handles its first event.
class CancelProgress : public wxEventFilter
{
public:
    // The filter is registered exactly as long as the object lives, so a block around the object
    // limits which events it sees.
    CancelProgress() { wxEvtHandler::AddFilter(this); }
    ~CancelProgress() override { wxEvtHandler::RemoveFilter(this); }

    // Returns Event_Skip on each path, so the filter only watches and the event goes on to its
    // normal handlers.
    int FilterEvent(wxEvent& event) override
    {
        if (m_done)
            return Event_Skip;
        // The source of an event need not be a window, and may be null; both give a null window
        // here and are passed over below.
        wxWindow* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        // dynamic_cast, not wxDynamicCast: events also arrive while a window is being destroyed, when
        // the framework's cast would be a static downcast of a half-destroyed object.
        wxGenericProgressDialog* dialog =
            window ? dynamic_cast<wxGenericProgressDialog*>(wxGetTopLevelParent(window)) : nullptr;
        if (dialog == nullptr)
            return Event_Skip;
        // Set before the press, because ProcessEvent sends the cancel event through this filter as
        // well. With the flag still false, the filter would press again from inside its own press,
        // without end.
        m_done = true;
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        cancel.SetEventObject(dialog);
        // ProcessEvent runs the dialog's handler at once, so the press has taken effect before the
        // event that triggered it continues.
        dialog->GetEventHandler()->ProcessEvent(cancel);
        return Event_Skip;
    }

    // The test reads this too: true proves that a progress dialog really appeared and was
    // cancelled.
    bool m_done = false;
};
} // namespace

// The library is made on request and not in a set-up step, because some tests start from an empty
// folder list. MakeLibrary has to run before OpenWindow.
class MainWindowTest : public ConfigTest
{
protected:
    /// Four folders of pictures, listed in folders.dat, and their pictures in the queue.
    void MakeLibrary()
    {
        std::vector<wxString> folderLines, queueLines;
        for (int id = 1; id <= 4; ++id)
        {
            const wxString name = wxString::Format("Folder%d", id);
            const wxString folder = MakeFolder(name, {"a.png", "b.png"});
            m_folders.push_back(folder);
            folderLines.push_back(wxString::Format("%d | 2 | %s", id, folder));
            queueLines.push_back(wxString::Format("%d | %s/a.png", id, folder));
            queueLines.push_back(wxString::Format("%d | %s/b.png", id, folder));
        }
        WriteDataFile("folders.dat", folderLines);
        WriteDataFile("wallpapers.dat", queueLines);
    }

    // Full paths in row order, so the folder with id 3 is m_folders[2]. Empty until MakeLibrary
    // has run.
    std::vector<wxString> m_folders;
};

TEST_F(MainWindowTest, WindowStartsWithTitleColumnsAndCounter)
{
    MakeLibrary();
    ProbeFrame* frame = OpenWindow();
    EXPECT_EQ("Lumora", frame->GetTitle());
    EXPECT_EQ(4, frame->m_lvFolders->GetItemCount());
    EXPECT_EQ(3, frame->m_lvFolders->GetColumnCount());
    EXPECT_EQ(8u, frame->m_lbxFiles->GetCount());
    EXPECT_EQ(0, frame->m_lbxFiles->GetSelection());
    // The counter counts from one while the selection counts from zero: selection 0 of 8 reads "1
    // / 8".
    EXPECT_EQ("1 / 8", frame->m_lblCounter->GetLabel());
    EXPECT_EQ("Set selected picture as wallpaper.", frame->m_btnSetWallpaper->GetToolTipText());
    EXPECT_EQ("Click to choose backgroud color.", frame->m_clrBackground->GetPickerCtrl()->GetToolTipText());

    // SetSelection sends no event, so the test sends the list box event itself; otherwise the
    // window would not learn of the new selection.
    frame->m_lbxFiles->SetSelection(5);
    wxCommandEvent select(wxEVT_LISTBOX, frame->m_lbxFiles->GetId());
    select.SetEventObject(frame->m_lbxFiles);
    select.SetInt(5);
    frame->m_lbxFiles->ProcessWindowEvent(select);
    EXPECT_EQ("6 / 8", frame->m_lblCounter->GetLabel());
    // The picture's folder becomes the only selected row.
    EXPECT_EQ(2, frame->m_lvFolders->GetFirstSelected());
    EXPECT_EQ(-1, frame->m_lvFolders->GetNextSelected(2));
    EXPECT_EQ(m_folders[2] + "/b.png", frame->m_statusBar->GetStatusText(0));

    // The next refresh puts the screen's resolution back into the first field.
    frame->UpdateScreenResolution();
    // The full text is known for one screen size only: 1920 / 1080 is 1.777..., shown as 1.78. On
    // other screens the prefix has to do, so that the test runs on any display.
    const wxSize screen = wxGetDisplaySize();
    if (screen == wxSize(1920, 1080))
        EXPECT_EQ("Screen Resolution: 1920x1080  (16:9)  (1.78)", frame->m_statusBar->GetStatusText(0));
    else
        EXPECT_TRUE(frame->m_statusBar->GetStatusText(0).StartsWith("Screen Resolution: "));
}

TEST_F(MainWindowTest, PictureOfAFolderNoLongerListedIsRemovedWithAMessageAtStart)
{
    MakeLibrary();
    // Replaces the queue of MakeLibrary. The folder list has ids 1 to 4, so id 9 has no owner,
    // even though the path lies in a listed folder: the id decides, not the path.
    WriteDataFile("wallpapers.dat", {"9 | " + m_folders[0] + "/gone.png", "1 | " + m_folders[0] + "/a.png",
                                     "2 | " + m_folders[1] + "/a.png"});
    wxTEST_DIALOG(OpenWindow(), ExpectMessage(kMissingOwner, wxID_OK));
    EXPECT_EQ(2u, m_frame->m_lbxFiles->GetCount());
    // After the removal no picture is selected, and the counter shows that as 0.
    EXPECT_EQ(wxNOT_FOUND, m_frame->m_lbxFiles->GetSelection());
    EXPECT_EQ("0 / 2", m_frame->m_lblCounter->GetLabel());
}

TEST_F(MainWindowTest, AddingAFolderAsksForSubfoldersAndCountsItsPictures)
{
    MakeLibrary();
    // Three files count with subfolders: x.png, y.jpg and Inner/z.gif, as notes.txt is no picture.
    // Without subfolders two count. The queue therefore grows from 8 to 11 and then to 13.
    const wxString folder = MakeFolder("New", {"x.png", "y.jpg", "notes.txt"});
    MakeFolder("New/Inner", {"z.gif"});
    ProbeFrame* frame = OpenWindow();
    // A row in the middle is selected to show that the new folder still goes to the end, row 4,
    // and not next to the selection.
    frame->m_lvFolders->Select(1);

    wxTEST_DIALOG(frame->ClickTool(GUIFrame::idToolAdd), wxExpectModal<wxDirDialog>(folder),
                  ExpectMessage("Do you want to include subfolders?", wxID_YES));

    ASSERT_EQ(5, frame->m_lvFolders->GetItemCount());
    EXPECT_EQ(folder, frame->m_lvFolders->GetItemText(4, 0));
    EXPECT_EQ("3", frame->m_lvFolders->GetItemText(4, 1));
    EXPECT_EQ("Yes", frame->m_lvFolders->GetItemText(4, 2));
    EXPECT_EQ(11u, frame->m_lbxFiles->GetCount());
    EXPECT_EQ("1 / 11", frame->m_lblCounter->GetLabel());

    // Without subfolders, and the same folder again: nothing checks for duplicates.
    wxTEST_DIALOG(frame->ClickTool(GUIFrame::idToolAdd), wxExpectModal<wxDirDialog>(folder),
                  ExpectMessage("Do you want to include subfolders?", wxID_NO));
    ASSERT_EQ(6, frame->m_lvFolders->GetItemCount());
    EXPECT_EQ("2", frame->m_lvFolders->GetItemText(5, 1));
    EXPECT_EQ("No", frame->m_lvFolders->GetItemText(5, 2));
    EXPECT_EQ(13u, frame->m_lbxFiles->GetCount());

    // A cancelled chooser changes nothing and asks nothing more.
    wxTEST_DIALOG(frame->ClickTool(GUIFrame::idToolAdd), wxExpectModal<wxDirDialog>(folder, wxID_CANCEL));
    EXPECT_EQ(6, frame->m_lvFolders->GetItemCount());
}

// Its name would split the folder's line in folders.dat and its pictures' lines in the queue, so
// the list box and the queue would disagree.
TEST_F(MainWindowTest, AFolderWithALineBreakIsRefusedWithAClearMessage)
{
    MakeLibrary();
    // The text after the break has the form of a folder line of its own, so if it were stored it
    // could be read back as another folder. The slash makes "etc" a subfolder, which puts the
    // break in a parent's name: the whole path has to be checked, not just the last part.
    const wxString folder = MakeFolder("Bad\n9 | 0 | /etc", {"x.png"});
    ProbeFrame* frame = OpenWindow();
    const std::string foldersBefore = testing_support::ReadFile((m_dataDir + "/folders.dat").utf8_string());

    wxTEST_DIALOG(
        frame->ClickTool(GUIFrame::idToolAdd), wxExpectModal<wxDirDialog>(folder),
        ExpectMessage("The folder \"" + folder +
                          "\" cannot be added: its path contains a line break, which the folder list "
                          "and the picture list cannot store. Rename the folder and add it again.",
                      wxID_OK));
    EXPECT_EQ(4, frame->m_lvFolders->GetItemCount());
    EXPECT_EQ(8u, frame->m_lbxFiles->GetCount());
    // Compared after closing, so that a save made on the way out is covered too.
    CloseWindow();
    EXPECT_EQ(foldersBefore, testing_support::ReadFile((m_dataDir + "/folders.dat").utf8_string()));
}

// A queue that cannot be read is told about and kept, as the folder list is; saving never puts an
// empty list in its place.
TEST_F(MainWindowTest, AnUnreadableQueueIsReportedAtStartAndKept)
{
    MakeLibrary();
    const wxString queue = m_dataDir + "/wallpapers.dat";
    wxRemoveFile(queue);
    // A folder in the file's place makes reading fail for every user, whereas permission bits
    // would not stop root. The file has to go first, as Mkdir cannot create a folder over it.
    wxFileName::Mkdir(queue, 0755);
    wxTEST_DIALOG(OpenWindow(),
                  ExpectMessage("The picture list " + queue +
                                    " could not be read (a folder has its name). It is left as it "
                                    "is and is only replaced if you change the pictures.",
                                wxID_OK));
    EXPECT_EQ(4, m_frame->m_lvFolders->GetItemCount());
    EXPECT_EQ(0u, m_frame->m_lbxFiles->GetCount());
    EXPECT_EQ("0 / 0", m_frame->m_lblCounter->GetLabel());
    CloseWindow();
    EXPECT_TRUE(wxDirExists(queue));
    EXPECT_TRUE(m_log->m_errors.empty());
}

TEST_F(MainWindowTest, AbortedSearchKeepsTheFolderWithWhatWasFound)
{
    std::vector<wxString> names;
    // Enough files to keep the search running until the cancel press arrives. How many are found
    // by then depends on timing, so the test checks bounds and not a number.
    for (int i = 0; i < 6000; ++i)
        names.push_back(wxString::Format("p%05d.jpg", i));
    const wxString folder = MakeFolder("Huge", names);
    ProbeFrame* frame = OpenWindow();

    {
        // Must exist before the click, because the search and its dialog run inside that click.
        CancelProgress cancel;
        wxTEST_DIALOG(frame->ClickTool(GUIFrame::idToolAdd), wxExpectModal<wxDirDialog>(folder),
                      ExpectMessage("Do you want to include subfolders?", wxID_NO),
                      ExpectMessage("Abort?", wxID_YES));
        EXPECT_TRUE(cancel.m_done);
    }
    ASSERT_EQ(1, frame->m_lvFolders->GetItemCount());
    // If the cell held no number, found would stay -1 and fail the next check.
    long found = -1;
    frame->m_lvFolders->GetItemText(0, 1).ToLong(&found);
    EXPECT_GT(found, 0);
    EXPECT_LT(found, 6000);
    EXPECT_EQ(static_cast<unsigned>(found), frame->m_lbxFiles->GetCount());
}

TEST_F(MainWindowTest, RemovingThreeFoldersTakesTheirPicturesWithoutAQuestion)
{
    MakeLibrary();
    ProbeFrame* frame = OpenWindow();
    // The rows are not all adjacent, so a removal that ignores how rows move up after each
    // deletion would take the wrong folder.
    for (long row : {0, 2, 3})
        frame->m_lvFolders->Select(row);
    {
        GTestModalHook noDialog(__FILE__, __LINE__, "remove"); // any dialog fails the test
        frame->ClickTool(GUIFrame::idToolRemove);
    }
    ASSERT_EQ(1, frame->m_lvFolders->GetItemCount());
    EXPECT_EQ(m_folders[1], frame->m_lvFolders->GetItemText(0));
    ASSERT_EQ(2u, frame->m_lbxFiles->GetCount());
    EXPECT_TRUE(frame->m_lbxFiles->GetString(0).EndsWith("Folder2/a.png"));
    // Folder1's a.png, selected at start, went with its folder, and no other picture takes over
    // the selection.
    EXPECT_EQ(wxNOT_FOUND, frame->m_lbxFiles->GetSelection());
    EXPECT_EQ("0 / 2", frame->m_lblCounter->GetLabel());

    frame->SaveAll();
    wxString text;
    wxFFile(m_dataDir + "/folders.dat").ReadAll(&text);
    // The folder keeps id 2 although it is now the first row; its queue lines refer to it by that
    // id.
    EXPECT_EQ(wxString::Format("2 | 2 | %s\r\n", m_folders[1]), text);
}

TEST_F(MainWindowTest, UpAndDownMoveOneSelectedFolderAndAreDisabledForSeveral)
{
    MakeLibrary();
    ProbeFrame* frame = OpenWindow();
    // Clears whatever the window selected at start, so that exactly one row is selected below.
    frame->m_lvFolders->Select(0, false);
    for (long row = 0; row < 4; ++row)
        frame->m_lvFolders->Select(row, false);

    frame->m_lvFolders->Select(1);
    // Pending events have to run before the tools show whether they are enabled.
    Pump();
    EXPECT_TRUE(frame->m_toolBar->GetToolEnabled(GUIFrame::idToolUp));
    frame->ClickTool(GUIFrame::idToolUp);
    EXPECT_EQ(m_folders[1], frame->m_lvFolders->GetItemText(0));
    EXPECT_EQ(0, frame->m_lvFolders->GetFirstSelected());
    frame->ClickTool(GUIFrame::idToolUp); // already on top
    EXPECT_EQ(m_folders[1], frame->m_lvFolders->GetItemText(0));
    // The folder goes from row 0 to 1, 2 and 3; the fourth click finds no row below and must
    // change nothing.
    frame->ClickTool(GUIFrame::idToolDown);
    frame->ClickTool(GUIFrame::idToolDown);
    frame->ClickTool(GUIFrame::idToolDown);
    frame->ClickTool(GUIFrame::idToolDown); // already at the bottom
    EXPECT_EQ(m_folders[1], frame->m_lvFolders->GetItemText(3));
    EXPECT_EQ(3, frame->m_lvFolders->GetFirstSelected());

    // Row 3 is still selected from the moves, so this makes two selected rows.
    frame->m_lvFolders->Select(1);
    Pump();
    EXPECT_FALSE(frame->m_toolBar->GetToolEnabled(GUIFrame::idToolUp));
    EXPECT_FALSE(frame->m_toolBar->GetToolEnabled(GUIFrame::idToolDown));
    frame->m_lvFolders->Select(3, false);
    frame->m_lvFolders->Select(1, false);
    frame->m_lvFolders->Select(2);
    Pump();
    EXPECT_TRUE(frame->m_toolBar->GetToolEnabled(GUIFrame::idToolDown));
}

TEST_F(MainWindowTest, SetAsWallpaperSavesAndStartsTheChangerOnTheSelectedLine)
{
    MakeLibrary();
    ProbeFrame* frame = OpenWindow();

    frame->m_lbxFiles->SetSelection(wxNOT_FOUND);
    frame->Click(frame->m_btnSetWallpaper);
    // Something that must not happen cannot be waited for, so a longer pump gives a wrongly
    // started program time to leave its line.
    Pump(300);
    wxString unsaved;
    EXPECT_FALSE(ReadStored(stored_key::kShowPreferences, unsaved)) << "nothing is saved without a selection";
    EXPECT_TRUE(StandinLines(0).empty()) << "nothing is started without a selection";

    const struct
    {
        int line;
        long index;
    } cases[] = {{0, -1}, {5, 4}};
    size_t started = 0;
    for (const auto& c : cases)
    {
        frame->m_lbxFiles->SetSelection(c.line);
        frame->Click(frame->m_btnSetWallpaper);
        // Each click adds two lines, and those of earlier rounds stay, so only the last two are
        // compared.
        started += 2;
        EXPECT_EQ(c.index, ReadStoredLong(stored_key::kWallpaperIndex));
        const std::vector<wxString> lines = StandinLines(started);
        ASSERT_EQ(started, lines.size());
        // The agent comes from the save, the changer after it; both start asynchronously.
        std::vector<wxString> last(lines.end() - 2, lines.end());
        std::sort(last.begin(), last.end());
        EXPECT_EQ((std::vector<wxString>{"LMRAgent", "LMRChanger --next"}), last);
    }
}

TEST_F(MainWindowTest, StepButtonsSaveTheChangedQueueFirst)
{
    MakeLibrary();
    // A value other than -1, so that the reset below can be seen. After a shuffle the old position
    // means nothing; -1 lets --next begin with the first picture of the new order.
    StoreValue(stored_key::kWallpaperIndex, 3L);
    ProbeFrame* frame = OpenWindow();
    frame->ClickTool(GUIFrame::idToolShuffle);
    frame->Click(frame->m_btnNext);
    EXPECT_EQ(-1, ReadStoredLong(stored_key::kWallpaperIndex));
    std::vector<wxString> lines = StandinLines(2);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ((std::vector<wxString>{"LMRAgent", "LMRChanger --next"}), lines);
}

TEST_F(MainWindowTest, ThumbnailFollowsTheWallpaperFileReplacedUnderTheSameName)
{
    const wxString wallpaper = m_root + "/LMRWallpaper.png";
    SavePicture(wallpaper, wxColour(200, 0, 0));
    // The window takes the wallpaper's path from the desktop's settings, so this has to be set
    // before it opens.
    ASSERT_TRUE(platform::SetDesktopValue(platform::DesktopKey::Desktop, stored_key::kWallpaper, wallpaper));
    ProbeFrame* frame = OpenWindow();
    ASSERT_TRUE(frame->m_bmpCurrentWallpaper->GetBitmap().IsOk());
    EXPECT_EQ(wxColour(200, 0, 0), CentrePixel(frame->m_bmpCurrentWallpaper));
    const wxSize box = frame->m_bmpCurrentWallpaper->GetSize();
    EXPECT_EQ(box, frame->m_bmpCurrentWallpaper->GetBitmap().GetSize());

    // Same name, same size, same second: the changer writes a new file and renames it over the old.
    const wxString next = m_root + "/next.png";
    SavePicture(next, wxColour(0, 0, 200));
    // A window that compared only name, dimensions or a time in whole seconds would take the file
    // for unchanged and keep the red thumbnail.
    ASSERT_TRUE(wxRenameFile(next, wallpaper, true));
    frame->UpdateCurrentWallpaper();
    EXPECT_EQ(wxColour(0, 0, 200), CentrePixel(frame->m_bmpCurrentWallpaper));

    // A file that cannot be read leaves the thumbnail as it was, without a message.
    wxFFile(wallpaper, "w").Write(wxString("broken"));
    // The temporary wxFFile is closed at the end of its statement, so the broken content is on
    // disk before this call reads it.
    frame->UpdateCurrentWallpaper();
    EXPECT_EQ(wxColour(0, 0, 200), CentrePixel(frame->m_bmpCurrentWallpaper));
    EXPECT_TRUE(m_log->m_errors.empty());
}
