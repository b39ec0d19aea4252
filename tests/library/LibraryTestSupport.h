// The window tests of the picture library: a frame holding the controls that FolderManager and
// FileManager bind to, laid out like the main window's.
#pragma once

#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/string.h>

#include "library/FileManager.h"

class ControlsFrame : public wxFrame
{
public:
    ControlsFrame();

    /// The controls that FileManager binds to.
    PictureControls Pictures() const;

    wxListView* m_lvFolders;
    wxListBox* m_lbxFiles;
    wxStaticBitmap* m_bmpPreview;
    wxStatusBar* m_statusBar;
    wxStaticText* m_lblCounter;
};

/// Lets pending events run.
void Pump();

/// Writes a picture of the given size as PNG.
void WritePicture(const wxString& path, int width, int height);
