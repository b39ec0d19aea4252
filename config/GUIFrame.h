// Layout of the configuration program's main window: it builds the controls and declares handlers
// whose own bodies let the event go on. The behaviour lives in the class derived from it.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

// Splits the window in two: this base holds the controls as protected pointers and offers a
// virtual handler for each reaction, and WallpaperConfigFrame overrides the handlers and fills the
// controls. The controls must exist once this constructor returns, because the derived constructor
// passes several of them to its managers straight away. A handler left without an override just
// skips its event, so wxWidgets goes on looking for another one.
class GUIFrame : public wxFrame
{
public:
    // Values run on from 1000, so idToolPreferences is 1009, below the range wxWidgets keeps for
    // its own ids. The derived class uses the tool ids to enable buttons and read toggle states.
    enum
    {
        idMenuQuit = 1000,
        idMenuAbout,
        idToolAdd,
        idToolRemove,
        idToolUp,
        idToolDown,
        idToolRefresh,
        idToolShuffle,
        idToolFind,
        idToolPreferences
    };

    GUIFrame(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(780, 550),
             long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~GUIFrame() override;

protected:
    // Plain pointers, because wxWidgets parents delete their child windows; deleting one by hand
    // as well would free it twice.
    wxMenuBar* m_menubar;
    wxMenu* m_menuFile;
    wxMenu* m_menuHelp;
    wxToolBar* m_toolBar;
    wxStatusBar* m_statusBar;
    wxPanel* m_pnlMain;
    wxStaticText* m_lblCurrentWallpaper;
    wxStaticBitmap* m_bmpCurrentWallpaper;
    wxButton* m_btnPrevious;
    wxButton* m_btnNext;
    wxStaticText* m_lblFolders;
    wxListView* m_lvFolders;
    wxStaticText* m_lblPreview;
    wxStaticBitmap* m_bmpPreview;
    wxStaticText* m_lblCounter;
    wxButton* m_btnSetWallpaper;
    wxStaticText* m_lblPictures;
    wxListBox* m_lbxFiles;
    wxPanel* m_pnlFind;
    wxStaticText* m_lblFind;
    wxTextCtrl* m_txtFind;
    wxBitmapButton* m_btnFind;
    wxPanel* m_pnlPreferences;
    wxStaticText* m_lblPreferences;
    wxCheckBox* m_chkOnStartUp;
    wxCheckBox* m_chkEvery;
    // Entries must read as plain whole numbers: loading looks up the stored interval by its text,
    // and saving parses the selected text back.
    wxChoice* m_choInterval;
    wxStaticText* m_lblMin;
    // The entry's index is what gets stored as the style, so reordering the entries would change
    // the meaning of saved settings.
    wxChoice* m_choStyle;
    wxCheckBox* m_chkTileSmallPictures;
    wxCheckBox* m_chkSmartCover;
    // Entry 0 stands for high-quality resampling; saving treats any other selection as off.
    wxChoice* m_choResizeMethod;
    // Entry 0 must exist, since its text is overwritten with the current colour.
    wxChoice* m_choBackground;
    wxColourPickerCtrl* m_clrBackground;
    // The row of the main area and the preferences column, and that column, which is shown and
    // hidden as a whole.
    wxBoxSizer* m_szrMainRow;
    wxBoxSizer* m_szrPreferences;

    // Skipping here leaves the closing to the default handler of wxWidgets, which destroys the
    // frame; an override that doesn't skip must call Destroy() itself.
    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnQuit(wxCommandEvent& event) { event.Skip(); }
    virtual void OnAbout(wxCommandEvent& event) { event.Skip(); }
    virtual void OnToolAdd(wxCommandEvent& event) { event.Skip(); }
    virtual void OnToolRemove(wxCommandEvent& event) { event.Skip(); }
    virtual void OnToolUp(wxCommandEvent& event) { event.Skip(); }
    virtual void OnToolDown(wxCommandEvent& event) { event.Skip(); }
    virtual void OnToolRefresh(wxCommandEvent& event) { event.Skip(); }
    virtual void OnToolShuffle(wxCommandEvent& event) { event.Skip(); }
    virtual void OnToolFind(wxCommandEvent& event) { event.Skip(); }
    virtual void OnToolPreferences(wxCommandEvent& event) { event.Skip(); }
    virtual void OnBtnPrevious(wxCommandEvent& event) { event.Skip(); }
    virtual void OnBtnNext(wxCommandEvent& event) { event.Skip(); }
    virtual void OnBtnSetWallpaper(wxCommandEvent& event) { event.Skip(); }
    virtual void OnLbxFiles(wxCommandEvent& event) { event.Skip(); }
    virtual void OnTxtFind(wxCommandEvent& event) { event.Skip(); }
    virtual void OnTxtFindEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void OnBtnFind(wxCommandEvent& event) { event.Skip(); }
    virtual void OnChoBackground(wxCommandEvent& event) { event.Skip(); }
    virtual void OnClrBackground(wxColourPickerEvent& event) { event.Skip(); }

private:
    void ConnectEvents();
    void DisconnectEvents();
};
