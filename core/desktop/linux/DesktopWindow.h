// A desktop program's own window over the X root window. Desktop programs (pcmanfm-qt, pcmanfm,
// xfdesktop, caja, ...) draw the wallpaper into a full-screen window of type
// _NET_WM_WINDOW_TYPE_DESKTOP, so a picture painted into the root window underneath never shows.
#pragma once

#include <optional>
#include <vector>
#include <wx/gdicmn.h>
#include <wx/string.h>

typedef struct _XDisplay Display;

namespace platform
{

/// The program behind a desktop window, from its WM_CLASS.
struct DesktopWindowOwner
{
    wxString m_instance; ///< WM_CLASS instance name ("pcmanfm-qt"); may be empty
    wxString m_class;    ///< WM_CLASS class name ("pcmanfm-qt"); may be empty
    long m_pid = 0;      ///< from _NET_WM_PID; 0 when the window does not say

    /// For messages: the class, else the instance, else "an unknown program"; made printable.
    wxString Describe() const;
};

/// The owner of a viewable desktop window on the X display named by DISPLAY that covers most of a
/// monitor (or of the whole root window where there are no monitors; see CoversAnyArea). Nothing
/// when there is none or no display to ask. Asked on the connection given, else on one of its own.
std::optional<DesktopWindowOwner> FindCoveringDesktopWindow(Display* display = nullptr);

/// True when a window at this place covers at least three quarters of one of these areas: a desktop
/// window that large hides a wallpaper drawn beneath it, whether it is a row short of the monitor
/// or leaves room for a panel.
bool CoversAnyArea(const wxRect& window, const std::vector<wxRect>& areas);

} // namespace platform
