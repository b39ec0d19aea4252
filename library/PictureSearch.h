// The picture search: collects the picture files of a folder (and, if asked, of its subfolders).
// It reports its progress to, and asks about a cancel through, a SearchProgress; SearchDialog.h
// puts that on the progress dialog.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

/// What the search reports to, and asks of, the dialog that shows its progress.
class SearchProgress
{
public:
    virtual ~SearchProgress() = default;

    /// A picture was found in folder; false when the user has asked to cancel.
    virtual bool Update(const wxString& folder) = 0;

    /// Called between entries that are no pictures, so the dialog stays responsive in long stretches
    /// without any; changes no text. False when the user has asked to cancel.
    virtual bool Poll() = 0;

    /// Asks whether to abort after a cancel; true to abort.
    virtual bool ConfirmAbort() = 0;

    /// Lets the cancel button work again after the user chose to go on.
    virtual void Resume() = 0;
};

/// True for a picture's file name: "*.bmp", "*.png", "*.jpg" (with "*.jpeg") or "*.gif", letter case
/// ignored. Returns the pattern's position in that order through group.
bool IsPictureName(const wxString& name, int& group);

/// Walks one folder: per folder all BMP, then PNG, JPEG and GIF files, each group in listing order,
/// then the subfolders depth-first. Hidden files and folders are left out; a folder reached again
/// through a symbolic link is not searched twice. False when the user confirmed an abort.
bool SearchPictures(const wxString& folder, wxArrayString& list, bool includeSubfolders,
                    SearchProgress& progress);
