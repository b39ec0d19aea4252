/*
 * Tests the main window's layout without the program logic behind it: controls, menus, tools,
 * event wiring and resizing. The fixture shows a new probe for each of its tests, and the probe's
 * handlers do nothing but count their calls. Events are built by hand and sent to the window's
 * handler, while size changes go through the window system and have to be waited for. The two
 * tests at the end need no fixture: one asks for the built-in icons, the other sends an event
 * through a layout without counting handlers.
 */
#include <gtest/gtest.h>
#include <map>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/toolbar.h>

#include "config/GUIFrame.h"
#include "resources/tools/ToolIcons.h"
#include "tests/config/ConfigTestSupport.h"

namespace
{

// The layout with its controls opened to the tests and every handler counting its calls.
class LayoutProbe : public GUIFrame
{
public:
    LayoutProbe() : GUIFrame(nullptr) {}

    using GUIFrame::m_bmpCurrentWallpaper;
    using GUIFrame::m_bmpPreview;
    using GUIFrame::m_btnFind;
    using GUIFrame::m_btnNext;
    using GUIFrame::m_btnPrevious;
    using GUIFrame::m_btnSetWallpaper;
    using GUIFrame::m_chkEvery;
    using GUIFrame::m_chkOnStartUp;
    using GUIFrame::m_chkSmartCover;
    using GUIFrame::m_chkTileSmallPictures;
    using GUIFrame::m_choBackground;
    using GUIFrame::m_choInterval;
    using GUIFrame::m_choResizeMethod;
    using GUIFrame::m_choStyle;
    using GUIFrame::m_clrBackground;
    using GUIFrame::m_lblCounter;
    using GUIFrame::m_lblCurrentWallpaper;
    using GUIFrame::m_lblFind;
    using GUIFrame::m_lblFolders;
    using GUIFrame::m_lblMin;
    using GUIFrame::m_lblPictures;
    using GUIFrame::m_lblPreferences;
    using GUIFrame::m_lblPreview;
    using GUIFrame::m_lbxFiles;
    using GUIFrame::m_lvFolders;
    using GUIFrame::m_menubar;
    using GUIFrame::m_menuFile;
    using GUIFrame::m_menuHelp;
    using GUIFrame::m_pnlFind;
    using GUIFrame::m_pnlMain;
    using GUIFrame::m_pnlPreferences;
    using GUIFrame::m_statusBar;
    using GUIFrame::m_toolBar;
    using GUIFrame::m_txtFind;

    // Keyed by handler name. The first call creates the entry and raises it from 0 to 1, so a
    // handler that never ran has no entry at all.
    std::map<std::string, int> m_calls;

protected:
    // The overrides do not call Skip, so an event ends here as handled. This also means that Quit
    // leaves the frame open and a test can go on sending events.
    void OnQuit(wxCommandEvent&) override { ++m_calls["OnQuit"]; }
    void OnAbout(wxCommandEvent&) override { ++m_calls["OnAbout"]; }
    void OnToolAdd(wxCommandEvent&) override { ++m_calls["OnToolAdd"]; }
    void OnToolRemove(wxCommandEvent&) override { ++m_calls["OnToolRemove"]; }
    void OnToolUp(wxCommandEvent&) override { ++m_calls["OnToolUp"]; }
    void OnToolDown(wxCommandEvent&) override { ++m_calls["OnToolDown"]; }
    void OnToolRefresh(wxCommandEvent&) override { ++m_calls["OnToolRefresh"]; }
    void OnToolShuffle(wxCommandEvent&) override { ++m_calls["OnToolShuffle"]; }
    void OnToolFind(wxCommandEvent&) override { ++m_calls["OnToolFind"]; }
    void OnToolPreferences(wxCommandEvent&) override { ++m_calls["OnToolPreferences"]; }
    void OnBtnPrevious(wxCommandEvent&) override { ++m_calls["OnBtnPrevious"]; }
    void OnBtnNext(wxCommandEvent&) override { ++m_calls["OnBtnNext"]; }
    void OnBtnSetWallpaper(wxCommandEvent&) override { ++m_calls["OnBtnSetWallpaper"]; }
    void OnLbxFiles(wxCommandEvent&) override { ++m_calls["OnLbxFiles"]; }
    void OnTxtFind(wxCommandEvent&) override { ++m_calls["OnTxtFind"]; }
    void OnTxtFindEnter(wxCommandEvent&) override { ++m_calls["OnTxtFindEnter"]; }
    void OnBtnFind(wxCommandEvent&) override { ++m_calls["OnBtnFind"]; }
    void OnChoBackground(wxCommandEvent&) override { ++m_calls["OnChoBackground"]; }
    void OnClrBackground(wxColourPickerEvent&) override { ++m_calls["OnClrBackground"]; }
};

// A frame of the plain layout lets every event go on.
class PlainLayout : public GUIFrame
{
public:
    // With no overrides, events reach the handlers that GUIFrame itself provides.
    PlainLayout() : GUIFrame(nullptr) {}
};

// Each test gets its own frame, so counts, texts and sizes never carry over from one test to the
// next.
class GUIFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Made on the heap because Destroy deletes the frame later.
        m_frame = new LayoutProbe;
        m_frame->Show();
        Pump();
    }
    void TearDown() override
    {
        m_frame->Destroy();
        // The deletion is only scheduled by Destroy; running the events here completes it before
        // the next test opens its frame.
        Pump();
    }

    // Waits for the window system to apply a new frame size.
    void Resize(const wxSize& size)
    {
        // The new size is a request to the window system and may take effect later, so the loop
        // polls for it. With 100 rounds of 10 ms and a 50 ms Pump it gives up after about six
        // seconds without reporting anything; the caller's size checks then fail.
        m_frame->SetSize(size);
        for (int i = 0; i < 100 && m_frame->GetSize() != size; ++i)
        {
            wxMilliSleep(10);
            Pump();
        }
        // Forces the sizers to run, so that the controls are measured at their final places.
        m_frame->Layout();
        Pump();
    }

    // Sends the event a control would send, without touching the control's own state: a list box
    // event, for instance, selects nothing.
    void Command(wxWindow* source, wxEventType type)
    {
        wxCommandEvent event(type, source->GetId());
        event.SetEventObject(source);
        // Going through GetEventHandler includes handlers pushed onto the window, which a direct
        // call to the window would pass by.
        source->GetEventHandler()->ProcessEvent(event);
    }

    // Serves menu items and tools alike, because wxEVT_TOOL is the same event type as wxEVT_MENU.
    void Menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
    }

    LayoutProbe* m_frame = nullptr;
};

// Turns the entries into a vector, so that one comparison covers their number, texts and order.
std::vector<wxString> Entries(const wxChoice* choice)
{
    const wxArrayString strings = choice->GetStrings();
    return std::vector<wxString>(strings.begin(), strings.end());
}

TEST_F(GUIFrameTest, HasEveryControlWithItsTextAndParent)
{
    const struct
    {
        wxWindow* control;
        wxWindow* parent;
        const char* label;
    } labels[] = {
        {m_frame->m_lblCurrentWallpaper, m_frame->m_pnlMain, "Current Wallpaper"},
        {m_frame->m_btnPrevious, m_frame->m_pnlMain, "< Previous"},
        {m_frame->m_btnNext, m_frame->m_pnlMain, "Next >"},
        {m_frame->m_lblFolders, m_frame->m_pnlMain, "Folders"},
        {m_frame->m_lblPreview, m_frame->m_pnlMain, "Preview"},
        {m_frame->m_lblCounter, m_frame->m_pnlMain, "0 / 0"},
        {m_frame->m_btnSetWallpaper, m_frame->m_pnlMain, "Set as Wallpaper"},
        {m_frame->m_lblPictures, m_frame->m_pnlMain, "Pictures"},
        {m_frame->m_lblFind, m_frame->m_pnlFind, "Find :"},
        {m_frame->m_lblPreferences, m_frame->m_pnlPreferences, "Preferences"},
        {m_frame->m_chkOnStartUp, m_frame->m_pnlPreferences, "On Start Up"},
        {m_frame->m_chkEvery, m_frame->m_pnlPreferences, "Every"},
        {m_frame->m_lblMin, m_frame->m_pnlPreferences, "min"},
        {m_frame->m_chkTileSmallPictures, m_frame->m_pnlPreferences, "Tile Small Pictures"},
        {m_frame->m_chkSmartCover, m_frame->m_pnlPreferences, "Smart Cover"},
    };
    for (const auto& l : labels)
    {
        // The rows share the same checks, so the trace tells which control a failure belongs to.
        SCOPED_TRACE(l.label);
        // Stops before the calls below would go through a null pointer.
        ASSERT_NE(nullptr, l.control);
        EXPECT_EQ(l.label, l.control->GetLabel());
        EXPECT_EQ(l.parent, l.control->GetParent());
    }
    EXPECT_EQ(m_frame, m_frame->m_pnlMain->GetParent());
    // Find and Preferences have panels of their own inside the main panel, so hiding such a panel
    // hides its controls with it.
    EXPECT_EQ(m_frame->m_pnlMain, m_frame->m_pnlFind->GetParent());
    EXPECT_EQ(m_frame->m_pnlMain, m_frame->m_pnlPreferences->GetParent());
    EXPECT_EQ(m_frame->m_pnlFind, m_frame->m_txtFind->GetParent());
    EXPECT_EQ(m_frame->m_pnlFind, m_frame->m_btnFind->GetParent());
    EXPECT_EQ("", m_frame->m_txtFind->GetValue());
    EXPECT_EQ(180, m_frame->m_txtFind->GetMinSize().x);
    // Without this style the field does not send wxEVT_TEXT_ENTER, and the handler for Enter would
    // never run.
    EXPECT_TRUE(m_frame->m_txtFind->HasFlag(wxTE_PROCESS_ENTER));
    EXPECT_TRUE(m_frame->m_btnFind->GetBitmap().IsOk());
    EXPECT_EQ(0u, m_frame->m_lbxFiles->GetCount());
    EXPECT_TRUE(m_frame->m_lbxFiles->HasFlag(wxLB_SINGLE));
    EXPECT_TRUE(m_frame->m_lvFolders->InReportView());
    // The layout adds no columns. A report view shows its rows only under columns, so the code
    // that fills the list has to add them.
    EXPECT_EQ(0, m_frame->m_lvFolders->GetColumnCount());
    EXPECT_FALSE(m_frame->m_chkOnStartUp->GetValue());
    EXPECT_FALSE(m_frame->m_chkEvery->GetValue());
    EXPECT_FALSE(m_frame->m_chkTileSmallPictures->GetValue());
    EXPECT_FALSE(m_frame->m_chkSmartCover->GetValue());
    EXPECT_EQ(wxSize(160, 120), m_frame->m_bmpPreview->GetSize());
    EXPECT_EQ(wxSize(160, 120), m_frame->m_bmpCurrentWallpaper->GetSize());
    EXPECT_EQ(wxSystemSettings::GetColour(wxSYS_COLOUR_BACKGROUND), m_frame->m_clrBackground->GetColour());

    const wxFont heading = m_frame->m_lblFolders->GetFont();
    EXPECT_EQ(wxFONTWEIGHT_BOLD, heading.GetWeight());
    // Headings differ from normal text by weight alone, not by size.
    EXPECT_EQ(wxNORMAL_FONT->GetPointSize(), heading.GetPointSize());
    EXPECT_EQ(wxFONTWEIGHT_NORMAL, m_frame->m_lblFind->GetFont().GetWeight());

    // The five group frames of the preferences column.
    std::vector<wxString> boxes;
    // The group frames are children of the panel next to the controls, so the cast picks them out.
    // Children are listed in the order of their creation, which the comparison below relies on.
    for (wxWindow* child : m_frame->m_pnlPreferences->GetChildren())
        if (auto* box = dynamic_cast<wxStaticBox*>(child))
            boxes.push_back(box->GetLabel());
    EXPECT_EQ((std::vector<wxString>{"Change Wallpaper", "Wallpaper Style", "Style A.I.", "Resize Method",
                                     "Background Color"}),
              boxes);
}

TEST_F(GUIFrameTest, ChoicesOfferTheirEntriesWithTheDefaultSelected)
{
    EXPECT_EQ((std::vector<wxString>{"1", "2", "3", "4", "5", "10", "15", "20", "25", "30", "35", "40", "45",
                                     "50", "55", "60"}),
              Entries(m_frame->m_choInterval));
    // Selections are positions, not values: 0 stands for the entry "1" here, and 4 in the style
    // list is "Cover".
    EXPECT_EQ(0, m_frame->m_choInterval->GetSelection());
    EXPECT_EQ((std::vector<wxString>{"Center", "Tile", "Stretch", "Scale", "Cover"}),
              Entries(m_frame->m_choStyle));
    EXPECT_EQ(4, m_frame->m_choStyle->GetSelection());
    EXPECT_EQ((std::vector<wxString>{"High Quality", "Low Quality"}), Entries(m_frame->m_choResizeMethod));
    EXPECT_EQ(0, m_frame->m_choResizeMethod->GetSelection());
    EXPECT_EQ((std::vector<wxString>{"Solid Color"}), Entries(m_frame->m_choBackground));
    EXPECT_EQ(0, m_frame->m_choBackground->GetSelection());
}

TEST_F(GUIFrameTest, MenusToolsAndStatusBar)
{
    EXPECT_EQ(m_frame->m_menubar, m_frame->GetMenuBar());
    ASSERT_EQ(2u, m_frame->m_menubar->GetMenuCount());
    EXPECT_EQ("&File", m_frame->m_menubar->GetMenuLabel(0));
    EXPECT_EQ("&Help", m_frame->m_menubar->GetMenuLabel(1));
    wxMenuItem* quit = m_frame->m_menuFile->FindItem(GUIFrame::idMenuQuit);
    ASSERT_NE(nullptr, quit);
    // The number is written out so that a renumbering of the ids is noticed; the tool table below
    // does the same.
    EXPECT_EQ(1000, GUIFrame::idMenuQuit);
    // The text after the tab is the keyboard shortcut, which the framework reads from the label
    // itself.
    EXPECT_EQ("&Quit\tAlt+F4", quit->GetItemLabel());
    EXPECT_EQ("Quit the application", quit->GetHelp());
    wxMenuItem* about = m_frame->m_menuHelp->FindItem(GUIFrame::idMenuAbout);
    ASSERT_NE(nullptr, about);
    EXPECT_EQ("&About\tF1", about->GetItemLabel());
    EXPECT_EQ("Show info about this application", about->GetHelp());

    const struct
    {
        // The rows follow the tool bar from left to right. The -1 of a separator only fills its
        // place and is never compared.
        int id;
        const char* label;
        wxItemKind kind;
    } tools[] = {{1002, "Add", wxITEM_NORMAL},     {1003, "Remove", wxITEM_NORMAL},
                 {1004, "Up", wxITEM_NORMAL},      {1005, "Down", wxITEM_NORMAL},
                 {-1, "", wxITEM_SEPARATOR},       {1006, "Refresh", wxITEM_NORMAL},
                 {1007, "Shuffle", wxITEM_NORMAL}, {-1, "", wxITEM_SEPARATOR},
                 {1008, "Find", wxITEM_NORMAL},    {1009, "Preferences", wxITEM_CHECK},
                 {1001, "About", wxITEM_NORMAL}};
    wxToolBar* bar = m_frame->m_toolBar;
    EXPECT_EQ(bar, m_frame->GetToolBar());
    EXPECT_TRUE(bar->HasFlag(wxTB_TEXT));
    EXPECT_EQ(wxSize(24, 24), bar->GetToolBitmapSize());
    // The loop looks tools up by position and uses them unchecked, so a different count must end
    // the test here.
    ASSERT_EQ(WXSIZEOF(tools), static_cast<size_t>(bar->GetToolsCount()));
    for (size_t i = 0; i < WXSIZEOF(tools); ++i)
    {
        const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
        SCOPED_TRACE(tools[i].label);
        // Compared for each row, so a separator in the wrong place is found from either side; the
        // checks after it only make sense for real tools.
        EXPECT_EQ(tools[i].kind == wxITEM_SEPARATOR, tool->IsSeparator());
        if (tools[i].kind == wxITEM_SEPARATOR)
            continue;
        EXPECT_EQ(tools[i].kind, tool->GetKind());
        EXPECT_EQ(tools[i].id, tool->GetId());
        EXPECT_EQ(tools[i].label, tool->GetLabel());
        EXPECT_EQ(wxSize(24, 24), tool->GetNormalBitmap().GetSize());
        EXPECT_EQ("", tool->GetShortHelp());
        EXPECT_EQ("", tool->GetLongHelp());
    }
    // Preferences is the one check tool in the table, and it starts unpressed.
    EXPECT_FALSE(bar->GetToolState(GUIFrame::idToolPreferences));
    // All nine tools fit the smallest window, none hidden in the overflow menu.
    EXPECT_LE(bar->GetBestSize().x, 780);

    EXPECT_EQ(m_frame->m_statusBar, m_frame->GetStatusBar());
    EXPECT_EQ(2, m_frame->m_statusBar->GetFieldsCount());
}

TEST_F(GUIFrameTest, EveryActionReachesItsHandler)
{
    Menu(GUIFrame::idMenuQuit);
    // The menu item and the tool share the id 1001, so one event covers both. The loop below must
    // leave it out, or the count would be 2.
    Menu(GUIFrame::idMenuAbout);
    // Relies on the ids being consecutive: from Add to Preferences they run from 1002 to 1009,
    // which makes eight events for eight handlers.
    for (int id = GUIFrame::idToolAdd; id <= GUIFrame::idToolPreferences; ++id)
        Menu(id);
    Command(m_frame->m_btnPrevious, wxEVT_BUTTON);
    Command(m_frame->m_btnNext, wxEVT_BUTTON);
    Command(m_frame->m_btnSetWallpaper, wxEVT_BUTTON);
    Command(m_frame->m_lbxFiles, wxEVT_LISTBOX);
    // SetValue and AppendText each send a text event by themselves, which is why OnTxtFind is
    // expected twice. ChangeValue would send none.
    m_frame->m_txtFind->SetValue("sea");
    m_frame->m_txtFind->AppendText("s");
    Command(m_frame->m_txtFind, wxEVT_TEXT_ENTER);
    Command(m_frame->m_btnFind, wxEVT_BUTTON);
    Command(m_frame->m_choBackground, wxEVT_CHOICE);
    // The colour picker has an event class of its own that carries the colour, so Command cannot
    // build it.
    wxColourPickerEvent picked(m_frame->m_clrBackground, m_frame->m_clrBackground->GetId(), *wxRED);
    m_frame->m_clrBackground->GetEventHandler()->ProcessEvent(picked);

    const std::map<std::string, int> expected = {{"OnQuit", 1},
                                                 {"OnAbout", 1},
                                                 {"OnToolAdd", 1},
                                                 {"OnToolRemove", 1},
                                                 {"OnToolUp", 1},
                                                 {"OnToolDown", 1},
                                                 {"OnToolRefresh", 1},
                                                 {"OnToolShuffle", 1},
                                                 {"OnToolFind", 1},
                                                 {"OnToolPreferences", 1},
                                                 {"OnBtnPrevious", 1},
                                                 {"OnBtnNext", 1},
                                                 {"OnBtnSetWallpaper", 1},
                                                 {"OnLbxFiles", 1},
                                                 {"OnTxtFind", 2},
                                                 {"OnTxtFindEnter", 1},
                                                 {"OnBtnFind", 1},
                                                 {"OnChoBackground", 1},
                                                 {"OnClrBackground", 1}};
    // Comparing the complete maps finds a lost event, a handler connected twice and an event that
    // reached the wrong handler.
    EXPECT_EQ(expected, m_frame->m_calls);
}

TEST_F(GUIFrameTest, OpensAt780By550CentredAndCannotBeMadeSmaller)
{
    EXPECT_EQ(wxSize(780, 550), m_frame->GetSize());
    EXPECT_EQ(wxSize(780, 550), m_frame->GetMinSize());
    // The client area leaves out space taken by desktop panels. If it starts at 0 and is 1280
    // wide, the frame belongs at (1280 - 780) / 2 = 250; the tolerance of 2 allows for rounding
    // and small shifts.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxRect frame = m_frame->GetRect();
    EXPECT_NEAR(screen.x + (screen.width - frame.width) / 2, frame.x, 2);
    EXPECT_NEAR(screen.y + (screen.height - frame.height) / 2, frame.y, 2);

    // This request is below the minimum in both directions. Ignoring it or raising it to the
    // minimum are both fine, so only lower bounds are checked.
    m_frame->SetSize(wxSize(300, 200));
    Pump();
    EXPECT_GE(m_frame->GetSize().x, 780);
    EXPECT_GE(m_frame->GetSize().y, 550);
}

TEST_F(GUIFrameTest, ExtraWidthGoesToTheListsAndExtraHeightToThePictureList)
{
    // Settles the layout at a known size first, so that the differences measured below come from
    // the later resizes alone.
    Resize(wxSize(780, 550));
    const auto size = [](wxWindow* w) { return w->GetSize(); };
    const wxSize folders = size(m_frame->m_lvFolders), files = size(m_frame->m_lbxFiles);
    const wxSize current = size(m_frame->m_bmpCurrentWallpaper), preview = size(m_frame->m_bmpPreview);
    const wxSize preferences = size(m_frame->m_pnlPreferences);
    // Positions are relative to the preferences panel. The first and last control stand for the
    // whole column.
    const wxPoint firstPreference = m_frame->m_chkOnStartUp->GetPosition();
    const wxPoint lastPreference = m_frame->m_clrBackground->GetPosition();

    // 400 pixels wider at the same height. Both lists gain the full 400 rather than a share of it,
    // while the pictures and the preferences column keep their widths.
    Resize(wxSize(1180, 550));
    EXPECT_EQ(folders.x + 400, size(m_frame->m_lvFolders).x);
    EXPECT_EQ(files.x + 400, size(m_frame->m_lbxFiles).x);
    EXPECT_EQ(current, size(m_frame->m_bmpCurrentWallpaper));
    EXPECT_EQ(preview, size(m_frame->m_bmpPreview));
    EXPECT_EQ(preferences.x, size(m_frame->m_pnlPreferences).x);
    EXPECT_EQ(folders.y, size(m_frame->m_lvFolders).y);

    // Now 200 pixels taller at the same width. The picture list takes all of it and the folder
    // list keeps its height. The preferences panel stretches as well, but its controls must stay
    // where they were, so the extra space falls below them instead of spreading them out.
    Resize(wxSize(1180, 750));
    EXPECT_EQ(files.y + 200, size(m_frame->m_lbxFiles).y);
    EXPECT_EQ(folders.y, size(m_frame->m_lvFolders).y);
    EXPECT_EQ(preferences.y + 200, size(m_frame->m_pnlPreferences).y);
    EXPECT_EQ(firstPreference, m_frame->m_chkOnStartUp->GetPosition());
    EXPECT_EQ(lastPreference, m_frame->m_clrBackground->GetPosition());
}

TEST(ToolIconTest, EveryToolHasBuiltInArtwork)
{
    // One name for each of the nine tools, written as in the freedesktop icon naming scheme.
    for (const char* name : {"list-add", "list-remove", "go-up", "go-down", "view-refresh",
                             "media-playlist-shuffle", "edit-find", "preferences-system", "help-about"})
    {
        SCOPED_TRACE(name);
        const wxBitmap icon = GetToolIconFallback(name);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(wxSize(24, 24), icon.GetSize());
        // With an alpha channel the icon blends into whatever background the tool bar has.
        EXPECT_TRUE(icon.ConvertToImage().HasAlpha());
    }
    // An unknown name gives an invalid bitmap, so a caller can test the result with IsOk.
    EXPECT_FALSE(GetToolIconFallback("no-such-icon").IsOk());
}

TEST(GUIFrameLayoutTest, ThePlainLayoutLetsEventsGoOnAndComesApartCleanly)
{
    PlainLayout* frame = new PlainLayout;
    // Sent without a click, so the frame need not be shown. ProcessEvent returns true only if a
    // handler took the event and did not skip it.
    wxCommandEvent event(wxEVT_MENU, GUIFrame::idToolRefresh);
    event.SetEventObject(frame);
    // Nothing handles it for good: the framework's default processing goes on.
    EXPECT_FALSE(frame->GetEventHandler()->ProcessEvent(event));
    frame->Destroy();
    Pump();
}

} // namespace
