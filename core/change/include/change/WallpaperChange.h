// One wallpaper change from end to end: settings, queue step, picture, fitting, bitmap, desktop.
#pragma once

#include <vector>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "base/Result.h"
#include "desktop/Desktop.h"
#include "storage/WallpaperQueue.h"

/// What one change came to.
class ChangeOutcome
{
public:
    enum class Kind
    {
        Changed,     ///< the desktop shows the next picture (after a refresh: the current one)
        NothingToDo, ///< the queue is empty or absent; nothing was touched
        Failed       ///< see the message; the desktop and its recorded "Wallpaper" are as they were
    };

    static ChangeOutcome Changed(const wxString& picturePath);
    static ChangeOutcome NothingToDo();
    static ChangeOutcome Failed(const wxString& message, FailureKind kind);
    /// The failure of a step, with its message and kind.
    static ChangeOutcome Failed(const Result& failure);

    Kind GetKind() const { return m_kind; }
    bool IsFailure() const { return m_kind == Kind::Failed; }
    /// For a failure, what went wrong, for the person.
    const wxString& GetMessage() const { return m_message; }
    /// For a failure, what it is about: the person is told of each kind once an hour.
    FailureKind GetFailureKind() const { return m_failureKind; }
    /// For a change, the picture that is now the wallpaper.
    const wxString& GetPicturePath() const { return m_picturePath; }

private:
    ChangeOutcome(Kind kind, const wxString& message, const wxString& picturePath,
                  FailureKind failureKind = FailureKind::Other);

    Kind m_kind;
    FailureKind m_failureKind;
    wxString m_message;
    wxString m_picturePath;
};

/// Steps the queue of the data folder in the direction and makes the picture there the desktop
/// wallpaper, fitted to a primary screen of screenSize physical pixels, with the stored settings.
/// Nothing is touched for an empty queue, nor when the desktop cannot take a wallpaper at all; the
/// position moves on for a picture that turns out unusable, so that the next change passes it.
ChangeOutcome ChangeWallpaper(StepDirection direction, const wxString& dataDir, const wxSize& screenSize);

/// As above on a desktop of several monitors, given by their sizes in physical pixels, the primary
/// one first. The style is decided and the bitmap made for the primary monitor; the picture is
/// decoded large enough for every monitor, and desktops that draw each monitor themselves get it
/// fitted to each one's own size.
ChangeOutcome ChangeWallpaper(StepDirection direction, const wxString& dataDir,
                              const std::vector<wxSize>& monitorSizes);

/// As above with the session's desktop of the caller, whose display connection, monitors and choice
/// of desktop serve the whole change.
ChangeOutcome ChangeWallpaper(StepDirection direction, const wxString& dataDir,
                              const std::vector<wxSize>& monitorSizes, platform::DesktopSession& session);

/// Shows the current wallpaper again for the present monitors, after they changed: the picture at
/// the stored queue position fitted anew as a change would fit it, the position untouched. When
/// there is no such picture (no change since the queue was written, or it can no longer be used),
/// the bitmap the desktop shows is drawn again with its recorded arrangement. Nothing to do when
/// there is neither.
ChangeOutcome RefreshWallpaper(const wxString& dataDir, const std::vector<wxSize>& monitorSizes);
ChangeOutcome RefreshWallpaper(const wxString& dataDir, const std::vector<wxSize>& monitorSizes,
                               platform::DesktopSession& session);

/// The process exit status for the outcome: 0 for a change or nothing to do, 1 for a failure.
int ExitStatusFor(const ChangeOutcome& outcome);
