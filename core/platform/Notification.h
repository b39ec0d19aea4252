// Telling the person of a failure when a program has no terminal and no window to show it in.
#pragma once

#include <wx/string.h>

namespace platform
{

/// Shows the failure's message as a desktop notification when standard error is not a terminal (a
/// program started by the tray agent, by a button or at log-on). The same message is not shown again
/// within an hour, so that a failing interval change cannot flood the screen. Without a notification
/// service nothing happens: the message has gone to standard error anyway. On Windows the
/// framework's error log is the channel, and this does nothing.
void NotifyFailure(const wxString& message);

} // namespace platform
