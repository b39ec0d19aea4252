// The picture list in the main window: the pictures list box shows the PictureList line for line,
// with the preview of the selected picture, its status bar text and the position counter.
#pragma once

#include <wx/listbox.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/string.h>
#include <wx/window.h>

#include "base/Result.h"
#include "library/PictureList.h"

class FolderManager;

/// The main window's controls that show the picture list.
struct PictureControls
{
    wxListBox* m_files = nullptr;
    wxStaticBitmap* m_preview = nullptr;
    wxStatusBar* m_statusBar = nullptr;
    wxStaticText* m_counter = nullptr;
};

class FileManager
{
public:
    /// frame is the parent of the search dialog and the messages; folders selects a picture's folder.
    FileManager(wxWindow* frame, FolderManager& folders, const PictureControls& controls,
                const wxString& dataDir);

    /// Reads wallpapers.dat into the list and the list box. Fails (with the message for the person)
    /// when the file exists but cannot be read; it is then kept until the user changes the pictures.
    Result LoadWallpapers();

    /// Writes wallpapers.dat when the list changed and resets "WallpaperIndex".
    Result SaveWallpapers();
    Result WriteWallpaperIndex(int index);

    /// Searches the folder and appends its pictures; returns how many were found.
    int AddFolderFiles(const wxString& path, int folderId, bool includeSubfolders);

    /// Removes every picture of that folder; returns the number of pictures left.
    int RemoveFolderFiles(int folderId);

    void Refresh();
    void Shuffle();
    void SelectOwnerFolder(int index);

    /// Selects the next picture whose name contains text (PictureList::FindNext) and its folder.
    void Find(const wxString& text);

    void UpdatePreview();

    const PictureList& GetList() const { return m_list; }

private:
    void UpdateFilesListbox();
    void RemoveItem(int index);
    void UpdateCounter();

    wxWindow* m_frame;
    FolderManager& m_folderManager;
    PictureControls m_controls;
    wxSize m_previewSize;
    PictureList m_list;
};
