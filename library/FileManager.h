// The picture list: the wallpaper queue in the main window's pictures list box, with the search,
// shuffle, find, the preview of the selected picture and the position counter.
#pragma once

#include <vector>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/string.h>
#include <wx/window.h>

#include "core/WallpaperQueue.h"

class FolderManager;

class FileManager
{
public:
    FileManager(wxWindow* frame, FolderManager* folders, wxListView* folderView, wxListBox* files,
                wxStaticBitmap* preview, wxStatusBar* statusBar, wxStaticText* counter,
                const wxString& dataDir);

    void LoadWallpapers();

    /// Writes wallpapers.dat when the list changed and resets "WallpaperIndex". False when the write
    /// failed: the old file is left as it was, the user is told, and the list stays marked as changed.
    bool SaveWallpapers();
    void WriteWallpaperIndex(int index);

    /// Searches the folder and appends its pictures; returns how many were found.
    int AddFolderFiles(const wxString& path, int folderId, bool includeSubfolders);

    /// Removes every picture of that folder; returns the number of pictures left.
    int RemoveFolderFiles(int folderId);

    void Refresh();
    void Shuffle();
    void UpdateFilesListbox();
    void SelectOwnerFolder(int index);
    void RemoveItem(int index);

    /// Selects the next picture that matches the find box's text (see FindNext) and its folder.
    void Find(const wxString& text);

    /// Index of the next picture whose file name (without folder and extension) contains text,
    /// letter case ignored, starting after the selected line and wrapping around; -1 if none.
    int FindNext(const wxString& text) const;

    void UpdatePreview();
    void UpdateCounter();

    /// The list box text of a picture: "C:\...\Summer\beach.jpg", or "/.../Summer/beach.jpg" for a
    /// path without a volume.
    static wxString GetDisplayName(const wxString& path, wxChar separator);
    static wxString GetDisplayName(const wxString& path);

    const std::vector<FileItem>& GetItems() const { return m_items; }
    bool IsModified() const { return m_modified; }
    const wxString& GetFilePath() const { return m_filePath; }

private:
    wxWindow* m_frame;
    FolderManager* m_folderManager;
    wxListView* m_folderView;
    wxListBox* m_listBox;
    wxStaticBitmap* m_previewBitmap;
    wxStatusBar* m_statusBar;
    wxStaticText* m_counter;
    int m_previewWidth;
    int m_previewHeight;
    std::vector<FileItem> m_items;
    wxString m_filePath;
    bool m_modified;
};
