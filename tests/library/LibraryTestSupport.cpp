/*
 * Builds a frame with the real controls the library's managers work on, and offers helpers that
 * run pending events and write a one-colour PNG. The controls are children of the frame and are
 * deleted with it, so the pointers handed out by Pictures() hold only as long as the frame does.
 */
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/sizer.h>

ControlsFrame::ControlsFrame()
    : wxFrame(nullptr, wxID_ANY, "library test", wxDefaultPosition, wxSize(780, 550))
{
    m_statusBar = CreateStatusBar(2);
    m_lvFolders = new wxListView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    m_lvFolders->InsertColumn(0, "Folders", wxLIST_FORMAT_LEFT, 165);
    m_lvFolders->InsertColumn(1, "Files", wxLIST_FORMAT_RIGHT, 70);
    m_lvFolders->InsertColumn(2, "Subfolders", wxLIST_FORMAT_CENTRE, 70);
    m_lbxFiles = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    m_bmpPreview = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxSize(160, 120),
                                      wxSTATIC_BORDER);
    m_lblCounter = new wxStaticText(this, wxID_ANY, "0 / 0", wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_CENTRE | wxST_NO_AUTORESIZE);
    wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_lvFolders, 1, wxEXPAND);
    sizer->Add(m_bmpPreview, 0);
    sizer->Add(m_lblCounter, 0);
    sizer->Add(m_lbxFiles, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
}

PictureControls ControlsFrame::Pictures() const
{
    PictureControls controls;
    controls.m_files = m_lbxFiles;
    controls.m_preview = m_bmpPreview;
    controls.m_statusBar = m_statusBar;
    controls.m_counter = m_lblCounter;
    return controls;
}

void Pump()
{
    // Handling an event can queue further ones, so one round may not be enough. With true, a call
    // made during another yield returns quietly.
    for (int i = 0; i < 5; ++i)
        wxTheApp->Yield(true);
}

void WritePicture(const wxString& path, int width, int height)
{
    wxImage picture(width, height);
    picture.SetRGB(wxRect(0, 0, width, height), 200, 30, 30);
    // A failure is reported but ends this function only; the calling test goes on.
    ASSERT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
}
