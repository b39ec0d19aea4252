#include "desktop/Notification.h"

namespace platform
{

void NotifyFailure(const wxString&, FailureKind)
{
    // The framework's error log already reaches the person on Windows.
}

} // namespace platform
