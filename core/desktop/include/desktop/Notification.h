// Telling the person of a failure when a program has no terminal and no window to show it in.
#pragma once

#include <wx/string.h>

#include "base/Result.h"

namespace platform
{

/// Shows the failure's message as a desktop notification when standard error is not a terminal (a
/// program started by the tray agent, by a button or at log-on). A failure of the same kind is not
/// shown again within an hour, however its message differs (each names its own picture), so that a
/// failing interval change cannot flood the screen; a failure of another kind is shown at once.
/// Without a notification service nothing happens: the message has gone to standard error anyway.
/// On Windows the framework's error log is the channel, and this does nothing.
void NotifyFailure(const wxString& message, FailureKind kind);

} // namespace platform
