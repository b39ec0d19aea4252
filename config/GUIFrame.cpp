/*
 * Builds the main window: menu, tool bar, status bar and one panel holding the wallpaper, folder,
 * picture and preferences groups. The constructor creates the controls from top to bottom and
 * nests their sizers, then measures how much room the translated labels and the tools need and
 * makes that the smallest window size. Events are connected only after that, when the controls
 * they are bound to exist, and are disconnected in the destructor before wxWidgets destroys those
 * controls. The handlers named in the two event lists decide what a click or a change does; this
 * code only routes to them.
 */
#include "config/GUIFrame.h"

#include <algorithm>
#include <wx/artprov.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/translation.h>

#include "resources/tools/ToolIcons.h"
#include "toolkit/Controls.h"
#include "toolkit/Resources.h"

namespace
{

// Used both to ask for the pictures and to scale those that come in another size, so the tools
// stay uniform.
const wxSize kToolIconSize(24, 24);
// The window's size in English; it is also the smallest it can be made.
const wxSize kSmallestSize(780, 550);

// A tool picture has two names: its icon resource, built into the executable on Windows, and its
// freedesktop name. Elsewhere the desktop's icon theme gives the tools the look of the user's other
// programs, and our own artwork, compiled into the program, stands in where the theme lacks one.
wxBitmap LoadToolBitmap(const char* resourceName, const char* themeName)
{
    // Each source is tried only while the bitmap is still invalid, so the first one that delivers
    // wins: resource, theme, own artwork.
    wxBitmap bitmap;
    const wxIcon builtIn = platform::LoadIconResource(resourceName, kToolIconSize.x);
    if (builtIn.IsOk())
        bitmap.CopyFromIcon(builtIn);
    if (!bitmap.IsOk())
        bitmap = wxArtProvider::GetBitmap(wxString::FromAscii(themeName), wxART_TOOLBAR, kToolIconSize);
    // The last source is looked up by the theme name, not by the resource name.
    if (!bitmap.IsOk())
        bitmap = GetToolIconFallback(themeName);
    // A theme may answer with another size than the one asked for: a 32 x 32 picture is scaled
    // down to 24 x 24 here. Width and height are set separately, so a picture that is not square
    // loses its proportions.
    if (bitmap.IsOk() && bitmap.GetSize() != kToolIconSize)
    {
        wxImage image = bitmap.ConvertToImage();
        image.Rescale(kToolIconSize.x, kToolIconSize.y, wxIMAGE_QUALITY_HIGH);
        bitmap = wxBitmap(image);
    }
    // Still invalid if none of the sources had a picture.
    return bitmap;
}

// Takes its size from the desktop's normal font, so headings grow with the user's setting; only
// the weight and the face are fixed.
wxFont HeadingFont()
{
    return wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD,
                  false, wxT("Verdana"));
}

// The parent window owns the new label; the caller only has to place it in a sizer.
wxStaticText* NewHeading(wxWindow* parent, const wxString& label)
{
    wxStaticText* heading = new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0);
    // -1 switches wrapping off, so a long translated heading widens its column instead of breaking
    // into lines.
    heading->Wrap(-1);
    heading->SetFont(HeadingFont());
    return heading;
}

} // namespace

GUIFrame::GUIFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                   const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style)
{
    // A provisional limit; the end of the constructor replaces it once the room needed by the
    // labels is known.
    SetSizeHints(kSmallestSize, wxDefaultSize);

    // Menu bar.
    m_menubar = new wxMenuBar(0);
    m_menuFile = new wxMenu();
    // The text after the tab is the keyboard shortcut. It is joined on outside the translated
    // string, so a translation cannot change or lose it.
    m_menuFile->Append(new wxMenuItem(m_menuFile, idMenuQuit,
                                      _("&Quit") + wxString(wxT("\t")) + wxT("Alt+F4"),
                                      _("Quit the application"), wxITEM_NORMAL));
    m_menubar->Append(m_menuFile, _("&File"));
    m_menuHelp = new wxMenu();
    m_menuHelp->Append(new wxMenuItem(m_menuHelp, idMenuAbout, _("&About") + wxString(wxT("\t")) + wxT("F1"),
                                      _("Show info about this application"), wxITEM_NORMAL));
    m_menubar->Append(m_menuHelp, _("&Help"));
    SetMenuBar(m_menubar);

    // Tool bar.
    m_toolBar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT, wxID_ANY);
    // Has to be known before Realize lays out the tools.
    m_toolBar->SetToolBitmapSize(kToolIconSize);
    m_toolBar->AddTool(idToolAdd, _("Add"), LoadToolBitmap("IDI_ADD_FOLDER", "list-add"), wxNullBitmap,
                       wxITEM_NORMAL, wxEmptyString, wxEmptyString);
    m_toolBar->AddTool(idToolRemove, _("Remove"), LoadToolBitmap("IDI_REMOVE_FOLDER", "list-remove"),
                       wxNullBitmap, wxITEM_NORMAL, wxEmptyString, wxEmptyString);
    // TRANSLATORS: Tool bar buttons that move the selected picture folder up or down the list.
    m_toolBar->AddTool(idToolUp, _("Up"), LoadToolBitmap("IDI_ARROW_UP", "go-up"), wxNullBitmap,
                       wxITEM_NORMAL, wxEmptyString, wxEmptyString);
    m_toolBar->AddTool(idToolDown, _("Down"), LoadToolBitmap("IDI_ARROW_DOWN", "go-down"), wxNullBitmap,
                       wxITEM_NORMAL, wxEmptyString, wxEmptyString);
    m_toolBar->AddSeparator();
    // TRANSLATORS: Searches the folders for pictures again.
    m_toolBar->AddTool(idToolRefresh, _("Refresh"), LoadToolBitmap("IDI_REFRESH", "view-refresh"),
                       wxNullBitmap, wxITEM_NORMAL, wxEmptyString, wxEmptyString);
    // TRANSLATORS: Puts the pictures of the queue in a random order.
    m_toolBar->AddTool(idToolShuffle, _("Shuffle"), LoadToolBitmap("IDI_SHUFFLE", "media-playlist-shuffle"),
                       wxNullBitmap, wxITEM_NORMAL, wxEmptyString, wxEmptyString);
    m_toolBar->AddSeparator();
    m_toolBar->AddTool(idToolFind, _("Find"), LoadToolBitmap("IDI_FIND", "edit-find"), wxNullBitmap,
                       wxITEM_NORMAL, wxEmptyString, wxEmptyString);
    // A check tool stays pressed until it is clicked again, so the button itself shows an on or
    // off state, unlike the other tools.
    m_toolBar->AddTool(idToolPreferences, _("Preferences"),
                       LoadToolBitmap("IDI_HAMMER", "preferences-system"), wxNullBitmap, wxITEM_CHECK,
                       wxEmptyString, wxEmptyString);
    // Has the id of the Help menu's item, so the menu, its F1 shortcut and this button all end in
    // OnAbout.
    m_toolBar->AddTool(idMenuAbout, _("About"), LoadToolBitmap("IDI_HELP", "help-about"), wxNullBitmap,
                       wxITEM_NORMAL, wxEmptyString, wxEmptyString);
    // Makes the added tools appear, so it has to follow the last AddTool; a tool added later needs
    // another call.
    m_toolBar->Realize();
    platform::FitToolsToLabels(m_toolBar);

    m_statusBar = CreateStatusBar(2, wxST_SIZEGRIP, wxID_ANY);

    // The controls sit on a panel rather than directly on the frame, which gives them the usual
    // dialog background and lets the Tab key move between them.
    m_pnlMain = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* mainSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* outerRow = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* mainArea = new wxBoxSizer(wxVERTICAL);

    // Upper row: the current wallpaper with its buttons, and the folders.
    wxBoxSizer* upperRow = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* currentColumn = new wxBoxSizer(wxVERTICAL);
    m_lblCurrentWallpaper = NewHeading(m_pnlMain, _("Current Wallpaper"));
    currentColumn->Add(m_lblCurrentWallpaper, 0, wxLEFT, 5);
    // The fixed size keeps the 160 x 120 frame in place while there is no picture to show.
    m_bmpCurrentWallpaper = new wxStaticBitmap(m_pnlMain, wxID_ANY, wxNullBitmap, wxDefaultPosition,
                                               wxSize(160, 120), wxSTATIC_BORDER);
    currentColumn->Add(m_bmpCurrentWallpaper, 0, wxALL, 5);
    wxBoxSizer* stepButtons = new wxBoxSizer(wxHORIZONTAL);
    m_btnPrevious = new wxButton(m_pnlMain, wxID_ANY, _("< Previous"), wxDefaultPosition, wxDefaultSize, 0);
    stepButtons->Add(m_btnPrevious, 0, wxALL, 5);
    m_btnNext = new wxButton(m_pnlMain, wxID_ANY, _("Next >"), wxDefaultPosition, wxDefaultSize, 0);
    stepButtons->Add(m_btnNext, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Proportion 1 in a vertical sizer: the button row takes the height left over in this column,
    // so the heading and picture stay at the top.
    currentColumn->Add(stepButtons, 1, wxEXPAND, 5);
    upperRow->Add(currentColumn, 0, wxEXPAND, 5);

    wxBoxSizer* foldersColumn = new wxBoxSizer(wxVERTICAL);
    m_lblFolders = NewHeading(m_pnlMain, _("Folders"));
    foldersColumn->Add(m_lblFolders, 0, wxLEFT, 5);
    wxBoxSizer* foldersBox = new wxBoxSizer(wxHORIZONTAL);
    m_lvFolders = new wxListView(m_pnlMain, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    foldersBox->Add(m_lvFolders, 1, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 5);
    foldersColumn->Add(foldersBox, 1, wxEXPAND, 5);
    // The folder column takes the extra width of the row, since the column with the current
    // wallpaper was added with proportion 0.
    upperRow->Add(foldersColumn, 1, wxEXPAND, 5);
    // With proportion 0 the upper row keeps its natural height; a taller window gives the extra
    // height to the lower row, added with 1.
    mainArea->Add(upperRow, 0, wxEXPAND, 5);

    mainArea->Add(0, 20, 0, wxEXPAND, 5);

    // Lower row: the preview column and the pictures with the find row.
    wxBoxSizer* lowerRow = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* previewColumn = new wxBoxSizer(wxVERTICAL);
    m_lblPreview = NewHeading(m_pnlMain, _("Preview"));
    previewColumn->Add(m_lblPreview, 0, wxLEFT, 5);
    m_bmpPreview = new wxStaticBitmap(m_pnlMain, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxSize(160, 120),
                                      wxSTATIC_BORDER);
    previewColumn->Add(m_bmpPreview, 0, wxALL, 5);
    // Without automatic resizing the label keeps the column's full width when its text changes,
    // for example from "0 / 0" to "12 / 340", so the text stays centred under the picture.
    m_lblCounter = new wxStaticText(m_pnlMain, wxID_ANY, wxT("0 / 0"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_CENTRE | wxST_NO_AUTORESIZE);
    m_lblCounter->Wrap(-1);
    previewColumn->Add(m_lblCounter, 0, wxALL | wxEXPAND, 5);
    m_btnSetWallpaper =
        new wxButton(m_pnlMain, wxID_ANY, _("Set as Wallpaper"), wxDefaultPosition, wxDefaultSize, 0);
    previewColumn->Add(m_btnSetWallpaper, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    lowerRow->Add(previewColumn, 0, wxEXPAND, 5);

    lowerRow->Add(5, 0, 0, wxEXPAND, 5);

    wxBoxSizer* picturesColumn = new wxBoxSizer(wxVERTICAL);
    m_lblPictures = NewHeading(m_pnlMain, _("Pictures"));
    picturesColumn->Add(m_lblPictures, 0, wxLEFT, 5);
    wxBoxSizer* picturesBox = new wxBoxSizer(wxHORIZONTAL);
    m_lbxFiles =
        new wxListBox(m_pnlMain, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    picturesBox->Add(m_lbxFiles, 1, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 5);
    picturesColumn->Add(picturesBox, 1, wxEXPAND, 5);

    // The find controls have a panel of their own, so the whole row can be shown or hidden through
    // one window.
    m_pnlFind = new wxPanel(m_pnlMain, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* findRow = new wxBoxSizer(wxHORIZONTAL);
    // TRANSLATORS: Label before the box that finds a picture in the list by its name.
    m_lblFind = new wxStaticText(m_pnlFind, wxID_ANY, _("Find :"), wxDefaultPosition, wxDefaultSize, 0);
    m_lblFind->Wrap(-1);
    findRow->Add(m_lblFind, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Without wxTE_PROCESS_ENTER the box sends no wxEVT_TEXT_ENTER, and OnTxtFindEnter would not
    // be called.
    m_txtFind = new wxTextCtrl(m_pnlFind, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_PROCESS_ENTER);
    // Keeps the box usable in a narrow window; -1 leaves the height to the font. Proportion 1
    // below lets it grow wider.
    m_txtFind->SetMinSize(wxSize(180, -1));
    findRow->Add(m_txtFind, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_btnFind = new wxBitmapButton(m_pnlFind, wxID_ANY, LoadToolBitmap("IDI_FIND", "edit-find"),
                                   wxDefaultPosition, wxDefaultSize, 0);
    findRow->Add(m_btnFind, 0, wxALL | wxEXPAND, 5);
    // From here the panel owns the sizer and deletes it together with itself.
    m_pnlFind->SetSizer(findRow);
    m_pnlFind->Layout();
    findRow->Fit(m_pnlFind);
    picturesColumn->Add(m_pnlFind, 0, wxEXPAND | wxALL, 5);
    lowerRow->Add(picturesColumn, 1, wxEXPAND, 5);
    mainArea->Add(lowerRow, 1, wxEXPAND, 5);

    outerRow->Add(mainArea, 1, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 5);

    // Preferences column.
    wxBoxSizer* preferencesColumn = new wxBoxSizer(wxVERTICAL);
    // The preferences are children of this panel, not of the main one, so hiding it hides the
    // whole group.
    m_pnlPreferences = new wxPanel(m_pnlMain, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* preferencesSizer = new wxBoxSizer(wxVERTICAL);
    m_lblPreferences = NewHeading(m_pnlPreferences, _("Preferences"));
    preferencesSizer->Add(m_lblPreferences, 0, wxLEFT, 5);

    // The static box is created before the controls it surrounds. They are its siblings, and
    // wxWidgets needs this order for them to be stacked correctly.
    wxStaticBoxSizer* changeBox =
        new wxStaticBoxSizer(new wxStaticBox(m_pnlPreferences, wxID_ANY, _("Change Wallpaper")), wxVERTICAL);
    m_chkOnStartUp =
        new wxCheckBox(m_pnlPreferences, wxID_ANY, _("On Start Up"), wxDefaultPosition, wxDefaultSize, 0);
    changeBox->Add(m_chkOnStartUp, 0, wxALL, 5);
    wxBoxSizer* intervalRow = new wxBoxSizer(wxHORIZONTAL);
    m_chkEvery = new wxCheckBox(m_pnlPreferences, wxID_ANY,
                                // TRANSLATORS: "Every" [number] "min": change the wallpaper every so
                                // many minutes.
                                _("Every"), wxDefaultPosition, wxDefaultSize, 0);
    intervalRow->Add(m_chkEvery, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // The position in the list is not the number of minutes. Positions 0 to 4 stand for 1 to 5;
    // from position 5 on the minutes are 5 * (position - 3), so 5 gives 10, 6 gives 15 and the
    // last, 15, gives 60. Code that turns a selection into minutes has to follow a change to this
    // list.
    const wxString intervals[] = {wxT("1"),  wxT("2"),  wxT("3"),  wxT("4"),  wxT("5"),  wxT("10"),
                                  wxT("15"), wxT("20"), wxT("25"), wxT("30"), wxT("35"), wxT("40"),
                                  wxT("45"), wxT("50"), wxT("55"), wxT("60")};
    m_choInterval = new wxChoice(m_pnlPreferences, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 WXSIZEOF(intervals), intervals, 0);
    // Selects "1", so the box is not blank at first. Setting a selection from code sends no event.
    m_choInterval->SetSelection(0);
    intervalRow->Add(m_choInterval, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // TRANSLATORS: Short for minutes, after a number chosen from a list (1 to 60).
    m_lblMin = new wxStaticText(m_pnlPreferences, wxID_ANY, _("min"), wxDefaultPosition, wxDefaultSize, 0);
    m_lblMin->Wrap(-1);
    intervalRow->Add(m_lblMin, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    changeBox->Add(intervalRow, 0, wxEXPAND, 5);
    preferencesSizer->Add(changeBox, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* styleBox =
        new wxStaticBoxSizer(new wxStaticBox(m_pnlPreferences, wxID_ANY, _("Wallpaper Style")), wxVERTICAL);
    // TRANSLATORS: How a picture is fitted to the screen: in the centre, repeated, stretched,
    // scaled to fit inside, scaled to cover.
    const wxString styles[] = {_("Center"), _("Tile"), _("Stretch"), _("Scale"), _("Cover")};
    m_choStyle = new wxChoice(m_pnlPreferences, wxID_ANY, wxDefaultPosition, wxDefaultSize, WXSIZEOF(styles),
                              styles, 0);
    // Position 4 is "Cover". The texts change with the language but the positions do not, so a new
    // style placed before it would shift this default.
    m_choStyle->SetSelection(4);
    styleBox->Add(m_choStyle, 0, wxALL, 5);
    preferencesSizer->Add(styleBox, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* aiBox =
        // TRANSLATORS: Rules that choose a better style for a picture on their own.
        new wxStaticBoxSizer(new wxStaticBox(m_pnlPreferences, wxID_ANY, _("Style A.I.")), wxVERTICAL);
    m_chkTileSmallPictures = new wxCheckBox(m_pnlPreferences, wxID_ANY, _("Tile Small Pictures"),
                                            wxDefaultPosition, wxDefaultSize, 0);
    aiBox->Add(m_chkTileSmallPictures, 0, wxALL, 5);
    m_chkSmartCover =
        new wxCheckBox(m_pnlPreferences, wxID_ANY, _("Smart Cover"), wxDefaultPosition, wxDefaultSize, 0);
    aiBox->Add(m_chkSmartCover, 0, wxALL, 5);
    preferencesSizer->Add(aiBox, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* resizeBox =
        new wxStaticBoxSizer(new wxStaticBox(m_pnlPreferences, wxID_ANY, _("Resize Method")), wxVERTICAL);
    const wxString qualities[] = {_("High Quality"), _("Low Quality")};
    m_choResizeMethod = new wxChoice(m_pnlPreferences, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     WXSIZEOF(qualities), qualities, 0);
    // Position 0 is "High Quality".
    m_choResizeMethod->SetSelection(0);
    resizeBox->Add(m_choResizeMethod, 0, wxALL, 5);
    preferencesSizer->Add(resizeBox, 0, wxEXPAND | wxALL, 5);

    wxStaticBoxSizer* backgroundBox =
        new wxStaticBoxSizer(new wxStaticBox(m_pnlPreferences, wxID_ANY, _("Background Color")), wxVERTICAL);
    wxBoxSizer* backgroundRow = new wxBoxSizer(wxHORIZONTAL);
    const wxString backgrounds[] = {_("Solid Color")};
    m_choBackground = new wxChoice(m_pnlPreferences, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   WXSIZEOF(backgrounds), backgrounds, 0);
    m_choBackground->SetSelection(0);
    backgroundRow->Add(m_choBackground, 0, wxALL, 5);
    // Starts with the desktop's own background colour, as reported by the system.
    m_clrBackground = new wxColourPickerCtrl(m_pnlPreferences, wxID_ANY,
                                             wxSystemSettings::GetColour(wxSYS_COLOUR_BACKGROUND),
                                             wxDefaultPosition, wxDefaultSize, wxCLRP_DEFAULT_STYLE);
    backgroundRow->Add(m_clrBackground, 0, wxALL, 5);
    backgroundBox->Add(backgroundRow, 0, wxEXPAND, 5);
    preferencesSizer->Add(backgroundBox, 0, wxEXPAND | wxALL, 5);

    // Room below the last group where there is some; none is needed.
    preferencesSizer->Add(0, 0, 1, wxEXPAND, 5);
    m_pnlPreferences->SetSizer(preferencesSizer);
    m_pnlPreferences->Layout();
    preferencesSizer->Fit(m_pnlPreferences);
    preferencesColumn->Add(m_pnlPreferences, 1, wxEXPAND | wxBOTTOM | wxRIGHT | wxLEFT, 5);
    outerRow->Add(preferencesColumn, 0, wxEXPAND | wxTOP | wxLEFT, 5);
    // Kept for later access to the row and its preferences column. Both sizers belong to the main
    // panel through mainSizer, so these pointers must not be deleted and are good only as long as
    // the panel keeps that sizer.
    m_szrMainRow = outerRow;
    m_szrPreferences = preferencesColumn;

    mainSizer->Add(outerRow, 1, wxEXPAND | wxTOP, 5);
    // Set only now that the nested sizers are filled, so that Layout and Fit below count all of
    // the controls.
    m_pnlMain->SetSizer(mainSizer);
    m_pnlMain->Layout();
    mainSizer->Fit(m_pnlMain);

    wxBoxSizer* frameSizer = new wxBoxSizer(wxVERTICAL);
    // The panel is the sizer's only item and, with proportion 1 and wxEXPAND, fills the client
    // area at whatever size the window has.
    frameSizer->Add(m_pnlMain, 1, wxEXPAND, 0);
    SetSizer(frameSizer);
    // Another language's longer labels, or a script drawn taller, may need more than the English
    // window: it then opens (and stays at least) as large as its labels and every tool need. The two
    // lists give up room down to a few lines, so they do not count.
    for (wxWindow* list : {static_cast<wxWindow*>(m_lvFolders), static_cast<wxWindow*>(m_lbxFiles)})
        list->SetMinSize(wxSize(50, 50));
    // Measured while the lists are held to 50 x 50, since their own preferred sizes would
    // otherwise count. The sizer knows only the client area, so the borders and bars around it are
    // added by the conversion.
    wxSize needed = ClientToWindowSize(frameSizer->GetMinSize());
    // Takes the temporary limit off again; the lists go back to their own preferred minimum.
    for (wxWindow* list : {static_cast<wxWindow*>(m_lvFolders), static_cast<wxWindow*>(m_lbxFiles)})
        list->SetMinSize(wxDefaultSize);
    // The tool bar is not in the frame's sizer, so its width is compared separately. The
    // difference between window and client width is the border: with a window of 800, a client
    // area of 790 and tools needing 900, the window has to be at least 910 wide.
    needed.x = std::max(needed.x, GetSize().x - GetClientSize().x + m_toolBar->GetBestSize().x);
    // Raises width and height independently: 910 x 500 becomes 910 x 550.
    needed.IncTo(kSmallestSize);
    SetSizeHints(needed, wxDefaultSize);
    // Starts from the size the frame has now, which is only ever enlarged: 800 x 600 against a
    // need of 910 x 550 opens at 910 x 600.
    wxSize opening = GetSize();
    opening.IncTo(needed);
    SetSize(opening);
    // Arranges the contents even if SetSize changed nothing and so caused no size event.
    Layout();
    Centre(wxBOTH);

    // Comes last because the controls must exist before handlers can be bound to them, and so that
    // nothing set while building reaches a handler.
    ConnectEvents();
}

GUIFrame::~GUIFrame()
{
    // Has to run in this destructor's body, as the lists, buttons and boxes are still alive here;
    // the base class destroys them afterwards.
    DisconnectEvents();
}

// Menu and tool events rise to the frame and are told apart there by their fixed ids. The buttons,
// lists and boxes were created with wxID_ANY and have no fixed id, so their handlers are bound to
// the controls themselves.
void GUIFrame::ConnectEvents()
{
    Bind(wxEVT_CLOSE_WINDOW, &GUIFrame::OnClose, this);
    Bind(wxEVT_MENU, &GUIFrame::OnQuit, this, idMenuQuit);
    Bind(wxEVT_MENU, &GUIFrame::OnAbout, this, idMenuAbout);
    Bind(wxEVT_TOOL, &GUIFrame::OnToolAdd, this, idToolAdd);
    Bind(wxEVT_TOOL, &GUIFrame::OnToolRemove, this, idToolRemove);
    Bind(wxEVT_TOOL, &GUIFrame::OnToolUp, this, idToolUp);
    Bind(wxEVT_TOOL, &GUIFrame::OnToolDown, this, idToolDown);
    Bind(wxEVT_TOOL, &GUIFrame::OnToolRefresh, this, idToolRefresh);
    Bind(wxEVT_TOOL, &GUIFrame::OnToolShuffle, this, idToolShuffle);
    Bind(wxEVT_TOOL, &GUIFrame::OnToolFind, this, idToolFind);
    Bind(wxEVT_TOOL, &GUIFrame::OnToolPreferences, this, idToolPreferences);
    Bind(wxEVT_TOOL, &GUIFrame::OnAbout, this, idMenuAbout);
    m_btnPrevious->Bind(wxEVT_BUTTON, &GUIFrame::OnBtnPrevious, this);
    m_btnNext->Bind(wxEVT_BUTTON, &GUIFrame::OnBtnNext, this);
    m_btnSetWallpaper->Bind(wxEVT_BUTTON, &GUIFrame::OnBtnSetWallpaper, this);
    m_lbxFiles->Bind(wxEVT_LISTBOX, &GUIFrame::OnLbxFiles, this);
    // Sent for each change of the text, so the handler runs while the user is still typing; a
    // SetValue from code triggers it too.
    m_txtFind->Bind(wxEVT_TEXT, &GUIFrame::OnTxtFind, this);
    m_txtFind->Bind(wxEVT_TEXT_ENTER, &GUIFrame::OnTxtFindEnter, this);
    m_btnFind->Bind(wxEVT_BUTTON, &GUIFrame::OnBtnFind, this);
    m_choBackground->Bind(wxEVT_CHOICE, &GUIFrame::OnChoBackground, this);
    m_clrBackground->Bind(wxEVT_COLOURPICKER_CHANGED, &GUIFrame::OnClrBackground, this);
}

// Mirrors ConnectEvents line by line. Unbind finds a handler only if event type, method, object
// and id are the same as in the Bind call, so a binding added or changed there has to be added or
// changed here as well.
void GUIFrame::DisconnectEvents()
{
    Unbind(wxEVT_CLOSE_WINDOW, &GUIFrame::OnClose, this);
    Unbind(wxEVT_MENU, &GUIFrame::OnQuit, this, idMenuQuit);
    Unbind(wxEVT_MENU, &GUIFrame::OnAbout, this, idMenuAbout);
    Unbind(wxEVT_TOOL, &GUIFrame::OnToolAdd, this, idToolAdd);
    Unbind(wxEVT_TOOL, &GUIFrame::OnToolRemove, this, idToolRemove);
    Unbind(wxEVT_TOOL, &GUIFrame::OnToolUp, this, idToolUp);
    Unbind(wxEVT_TOOL, &GUIFrame::OnToolDown, this, idToolDown);
    Unbind(wxEVT_TOOL, &GUIFrame::OnToolRefresh, this, idToolRefresh);
    Unbind(wxEVT_TOOL, &GUIFrame::OnToolShuffle, this, idToolShuffle);
    Unbind(wxEVT_TOOL, &GUIFrame::OnToolFind, this, idToolFind);
    Unbind(wxEVT_TOOL, &GUIFrame::OnToolPreferences, this, idToolPreferences);
    Unbind(wxEVT_TOOL, &GUIFrame::OnAbout, this, idMenuAbout);
    m_btnPrevious->Unbind(wxEVT_BUTTON, &GUIFrame::OnBtnPrevious, this);
    m_btnNext->Unbind(wxEVT_BUTTON, &GUIFrame::OnBtnNext, this);
    m_btnSetWallpaper->Unbind(wxEVT_BUTTON, &GUIFrame::OnBtnSetWallpaper, this);
    m_lbxFiles->Unbind(wxEVT_LISTBOX, &GUIFrame::OnLbxFiles, this);
    m_txtFind->Unbind(wxEVT_TEXT, &GUIFrame::OnTxtFind, this);
    m_txtFind->Unbind(wxEVT_TEXT_ENTER, &GUIFrame::OnTxtFindEnter, this);
    m_btnFind->Unbind(wxEVT_BUTTON, &GUIFrame::OnBtnFind, this);
    m_choBackground->Unbind(wxEVT_CHOICE, &GUIFrame::OnChoBackground, this);
    m_clrBackground->Unbind(wxEVT_COLOURPICKER_CHANGED, &GUIFrame::OnClrBackground, this);
}
