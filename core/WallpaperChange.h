// One wallpaper change from end to end: settings, queue step, picture, fitting, bitmap, desktop.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "core/WallpaperQueue.h"

/// What one change came to.
class ChangeOutcome
{
public:
    enum class Kind
    {
        Changed,     ///< the desktop shows the next picture
        NothingToDo, ///< the queue is empty or absent; nothing was touched
        Failed       ///< see the message; the desktop and its recorded "Wallpaper" are as they were
    };

    static ChangeOutcome Changed(const wxString& picturePath);
    static ChangeOutcome NothingToDo();
    static ChangeOutcome Failed(const wxString& message);

    Kind GetKind() const { return m_kind; }
    bool IsFailure() const { return m_kind == Kind::Failed; }
    /// For a failure, what went wrong, for the person.
    const wxString& GetMessage() const { return m_message; }
    /// For a change, the picture that is now the wallpaper.
    const wxString& GetPicturePath() const { return m_picturePath; }

private:
    ChangeOutcome(Kind kind, const wxString& message, const wxString& picturePath);

    Kind m_kind;
    wxString m_message;
    wxString m_picturePath;
};

/// Steps the queue of the data folder in the direction and makes the picture there the desktop
/// wallpaper, fitted to a primary screen of screenSize physical pixels, with the stored settings.
/// Nothing is touched for an empty queue, nor when the desktop cannot take a wallpaper at all; the
/// position moves on for a picture that turns out unusable, so that the next change passes it.
ChangeOutcome ChangeWallpaper(StepDirection direction, const wxString& dataDir, const wxSize& screenSize);

/// The process exit status for the outcome: 0 for a change or nothing to do, 1 for a failure.
int ExitStatusFor(const ChangeOutcome& outcome);
