// The preferences panel against the settings store and the log-on entries.
#include "ConfigTestSupport.h"

#include "storage/Paths.h"
#include "system/Autostart.h"

namespace
{
// Checks the preferences panel in both directions: stored values must appear in the controls when
// the window opens, and changed controls must reach the store when it saves. Values are therefore
// stored before OpenWindow and read back after SavePreferences, SaveAll or CloseWindow. Closing
// also brings the log-on entries up to date and starts the agent. Setting a control from code
// sends no event, so tests of a handler send the event themselves. The path built here is the one
// a log-on entry must name, beside the running executable.
wxString ProgramBeside(const char* name)
{
    return platform::GetExecutableDir() + platform::PathSeparator() + platform::ProgramFileName(name);
}
} // namespace

TEST_F(ConfigTest, FirstStartShowsEveryDefaultAndClosingStoresThem)
{
    ProbeFrame* frame = OpenWindow();

    EXPECT_TRUE(frame->m_toolBar->GetToolState(GUIFrame::idToolPreferences));
    EXPECT_TRUE(frame->m_pnlPreferences->IsShown());
    EXPECT_TRUE(frame->m_chkOnStartUp->GetValue());
    EXPECT_TRUE(frame->m_chkEvery->GetValue());
    EXPECT_EQ("5", frame->m_choInterval->GetStringSelection());
    EXPECT_EQ("Cover", frame->m_choStyle->GetStringSelection());
    EXPECT_TRUE(frame->m_chkTileSmallPictures->GetValue());
    EXPECT_TRUE(frame->m_chkSmartCover->GetValue());
    EXPECT_EQ("High Quality", frame->m_choResizeMethod->GetStringSelection());
    EXPECT_EQ(0, frame->m_choBackground->GetSelection());
    EXPECT_EQ("#000000", frame->m_choBackground->GetString(0));
    EXPECT_EQ(*wxBLACK, frame->m_clrBackground->GetColour());
    EXPECT_TRUE(frame->m_clrBackground->IsShown());

    CloseWindow();

    // Compared as text, so the stored form is checked along with the value. The style is stored as
    // its zero-based position in the list, which is 4 for "Cover".
    const struct
    {
        const char* key;
        const char* text;
    } stored[] = {{stored_key::kShowPreferences, "1"},   {stored_key::kChangeOnStartup, "1"},
                  {stored_key::kChangeAtInterval, "1"},  {stored_key::kInterval, "5"},
                  {stored_key::kWallpaperStyle, "4"},    {stored_key::kAutoBackground, "0"},
                  {stored_key::kBackground, "#000000"},  {stored_key::kHQResampling, "1"},
                  {stored_key::kTileSmallPictures, "1"}, {stored_key::kSmallPicturesMass, "25"},
                  {stored_key::kSmartCover, "1"}};
    for (const auto& value : stored)
    {
        wxString text;
        // EXPECT and not ASSERT, so that one missing key does not hide the results of the others;
        // the key is printed with the failure.
        EXPECT_TRUE(ReadStored(value.key, text)) << value.key;
        EXPECT_EQ(value.text, text) << value.key;
    }

    const ResultOr<std::vector<wxString>> changer = platform::GetAutostartEntry("LMRChanger");
    // Stops the test when there is no entry, because the line after it dereferences the result.
    ASSERT_TRUE(changer) << changer.GetMessage();
    EXPECT_EQ((std::vector<wxString>{ProgramBeside("LMRChanger"), "--next"}), *changer);
    const ResultOr<std::vector<wxString>> agent = platform::GetAutostartEntry("LMRAgent");
    ASSERT_TRUE(agent) << agent.GetMessage();
    EXPECT_EQ((std::vector<wxString>{ProgramBeside("LMRAgent")}), *agent);

    // Closing starts the tray agent (without arguments) and nothing else.
    EXPECT_EQ((std::vector<wxString>{"LMRAgent"}), StandinLines(1));
    EXPECT_TRUE(m_log->m_errors.empty());
}

// A stored value the controls cannot show leaves them as the layout made them; the next save
// replaces it with what they show.
TEST_F(ConfigTest, StoredValuesOutsideTheListsAreReplacedAtTheNextSave)
{
    // The interval 7 is not in the list, so the control stays at the layout's 1, which is not the
    // first-start default of 5. The styles -1 and 9 lie outside the list and give 4. The values 15
    // and 1 are valid and must survive, which shows that only unusable values are replaced.
    const struct
    {
        const char* key;
        long stored;
        long saved;
    } cases[] = {{stored_key::kInterval, 7, 1},
                 {stored_key::kInterval, 15, 15},
                 {stored_key::kWallpaperStyle, -1, 4},
                 {stored_key::kWallpaperStyle, 9, 4},
                 {stored_key::kWallpaperStyle, 1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(wxString::Format("%s %ld", c.key, c.stored).ToStdString());
        StoreValue(c.key, c.stored);
        ProbeFrame* frame = OpenWindow();
        // The interval is stored as the number the list shows, the style as a position in its
        // list, so each is compared in its own way.
        if (wxString(c.key) == stored_key::kInterval)
            EXPECT_EQ(wxString::Format("%ld", c.saved), frame->m_choInterval->GetStringSelection());
        else
            EXPECT_EQ(c.saved, frame->m_choStyle->GetSelection());
        ASSERT_TRUE(frame->SavePreferences());
        EXPECT_EQ(c.saved, ReadStoredLong(c.key));
        DiscardWindow();
    }
}

TEST_F(ConfigTest, LowerCaseBackgroundIsShownAndSavedInUpperCase)
{
    StoreValue(stored_key::kBackground, wxString("#ff8000"));
    ProbeFrame* frame = OpenWindow();
    // The hex pairs ff, 80 and 00 are 255, 128 and 0. Letter case plays no part in reading, but
    // the saved text is upper case whatever was stored.
    EXPECT_EQ(wxColour(255, 128, 0), frame->m_clrBackground->GetColour());
    EXPECT_EQ("#FF8000", frame->m_choBackground->GetString(0));
    EXPECT_EQ(0, frame->m_choBackground->GetSelection());
    ASSERT_TRUE(frame->SavePreferences());
    wxString text;
    ReadStored(stored_key::kBackground, text);
    EXPECT_EQ("#FF8000", text);
}

TEST_F(ConfigTest, UnreadableBackgroundShowsBlack)
{
    StoreValue(stored_key::kBackground, wxString("not a colour"));
    ProbeFrame* frame = OpenWindow();
    // Picker and list entry must both fall back, so that they still name the same colour.
    EXPECT_EQ(*wxBLACK, frame->m_clrBackground->GetColour());
    EXPECT_EQ("#000000", frame->m_choBackground->GetString(0));
}

TEST_F(ConfigTest, AutomaticBackgroundHidesThePickerUntilTheSolidColourIsChosen)
{
    StoreValue(stored_key::kAutoBackground, 1L);
    ProbeFrame* frame = OpenWindow();
    EXPECT_FALSE(frame->m_clrBackground->IsShown());
    // In automatic mode entry 0, the solid colour, must not look chosen.
    EXPECT_EQ(wxNOT_FOUND, frame->m_choBackground->GetSelection());

    ASSERT_TRUE(frame->SavePreferences());
    EXPECT_EQ(0, ReadStoredLong(stored_key::kAutoBackground));

    frame->m_choBackground->SetSelection(0);
    wxCommandEvent choose(wxEVT_CHOICE, frame->m_choBackground->GetId());
    choose.SetEventObject(frame->m_choBackground);
    choose.SetInt(0);
    frame->m_choBackground->ProcessWindowEvent(choose);
    // Sizers pass over hidden windows, so showing the picker is not enough: the panel must be laid
    // out again before the position checked below is right.
    EXPECT_TRUE(frame->m_clrBackground->IsShown());
    // Placed in its row, not left at the panel's corner.
    EXPECT_GT(frame->m_clrBackground->GetPosition().x, frame->m_choBackground->GetPosition().x);
}

TEST_F(ConfigTest, PickingAColourSelectsItsText)
{
    ProbeFrame* frame = OpenWindow();
    // Cleared first, so that the selection found at the end can only come from the handling of the
    // pick.
    frame->m_choBackground->SetSelection(wxNOT_FOUND);
    wxColourPickerEvent picked(frame->m_clrBackground, frame->m_clrBackground->GetId(), wxColour(18, 52, 86));
    // In a real pick the control already has the new colour when its event arrives, hence this
    // order. In hex, 18, 52 and 86 are 12, 34 and 56.
    frame->m_clrBackground->SetColour(wxColour(18, 52, 86));
    frame->m_clrBackground->ProcessWindowEvent(picked);
    EXPECT_EQ("#123456", frame->m_choBackground->GetString(0));
    EXPECT_EQ(0, frame->m_choBackground->GetSelection());
    ASSERT_TRUE(frame->SavePreferences());
    wxString text;
    ReadStored(stored_key::kBackground, text);
    EXPECT_EQ("#123456", text);
}

TEST_F(ConfigTest, UncheckingOnStartUpRemovesOnlyTheChangersEntry)
{
    ProbeFrame* frame = OpenWindow();
    // Saved once with the box still checked, so that the entry exists; its absence later would
    // otherwise prove nothing.
    frame->SaveAll();
    ASSERT_TRUE(platform::GetAutostartEntry("LMRChanger"));

    frame->m_chkOnStartUp->SetValue(false);
    CloseWindow();
    EXPECT_FALSE(platform::GetAutostartEntry("LMRChanger"));
    EXPECT_TRUE(platform::GetAutostartEntry("LMRAgent"));
    EXPECT_EQ(0, ReadStoredLong(stored_key::kChangeOnStartup));
}

// Both entries fail; the person learns of it in one box, and the rest of the save still happens.
TEST_F(ConfigTest, LogOnEntriesThatCannotBeWrittenAreShownInOneBox)
{
    // A plain file takes the name of the folder that both entries need, so both writes fail for
    // the same reason.
    const wxString autostart = m_home->PathWx("config/autostart");
    testing_support::WriteFile(autostart.utf8_string(), "in the way");
    ProbeFrame* frame = OpenWindow();
    // Differs from the default 5, so finding 45 in the store shows that the save went on after the
    // failures.
    frame->m_choInterval->SetStringSelection("45");
    const wxString reason = " cannot be created (a file has its name).";
    wxTEST_DIALOG(CloseWindow(),
                  ExpectMessage("Cannot write the autostart entry \"LMRChanger\": the folder \"" + autostart +
                                    "\"" + reason +
                                    "\n\nCannot write the autostart entry \"LMRAgent\": the folder \"" +
                                    autostart + "\"" + reason,
                                wxID_OK));
    EXPECT_EQ(45, ReadStoredLong(stored_key::kInterval));
    EXPECT_EQ(1u, StandinLines(1).size()) << "the agent is started all the same";
    // The box is the only report; the same failure must not be logged as an error as well.
    EXPECT_TRUE(m_log->m_errors.empty());
}

TEST_F(ConfigTest, PreferencesToolHidesThePanelAndTheNextStartRemembersIt)
{
    ProbeFrame* frame = OpenWindow();
    const int widthWithPanel = frame->m_lbxFiles->GetSize().x;
    // ToggleTool changes the button's state without sending an event, so the state is set first
    // and ClickTool then makes the window act on it.
    frame->m_toolBar->ToggleTool(GUIFrame::idToolPreferences, false);
    frame->ClickTool(GUIFrame::idToolPreferences);
    EXPECT_FALSE(frame->m_pnlPreferences->IsShown());
    EXPECT_GT(frame->m_lbxFiles->GetSize().x, widthWithPanel);
    CloseWindow();

    // The first window is gone after CloseWindow, so the pointer has to be taken anew.
    frame = OpenWindow();
    EXPECT_FALSE(frame->m_pnlPreferences->IsShown());
    EXPECT_FALSE(frame->m_toolBar->GetToolState(GUIFrame::idToolPreferences));
    frame->m_toolBar->ToggleTool(GUIFrame::idToolPreferences, true);
    frame->ClickTool(GUIFrame::idToolPreferences);
    EXPECT_TRUE(frame->m_pnlPreferences->IsShown());
}

TEST_F(ConfigTest, ChangedControlsReachTheStoreAtTheNextSave)
{
    ProbeFrame* frame = OpenWindow();
    // Each control gets a value other than its first-start default, so a control that was not
    // saved would show up below.
    frame->m_chkEvery->SetValue(false);
    frame->m_choInterval->SetStringSelection("45");
    frame->m_choStyle->SetSelection(1);
    // Entry 1 is stored as 0, while "High Quality" is stored as 1: the setting says whether high
    // quality is chosen and is not the list position.
    frame->m_choResizeMethod->SetSelection(1);
    frame->m_chkTileSmallPictures->SetValue(false);
    frame->m_chkSmartCover->SetValue(false);
    wxString unsaved;
    // The key must be missing altogether, since opening the window writes no defaults.
    EXPECT_FALSE(ReadStored(stored_key::kInterval, unsaved)) << "controls reach the store only when saved";
    frame->SaveAll();
    EXPECT_EQ(0, ReadStoredLong(stored_key::kChangeAtInterval));
    EXPECT_EQ(45, ReadStoredLong(stored_key::kInterval));
    EXPECT_EQ(1, ReadStoredLong(stored_key::kWallpaperStyle));
    EXPECT_EQ(0, ReadStoredLong(stored_key::kHQResampling));
    EXPECT_EQ(0, ReadStoredLong(stored_key::kTileSmallPictures));
    EXPECT_EQ(0, ReadStoredLong(stored_key::kSmartCover));
}
