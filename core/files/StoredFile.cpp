/*
 * Words the reason for an oversized file; the shift turns 268435456 bytes into 256.
 */
#include "files/StoredFile.h"

#include <wx/translation.h>

namespace platform
{

wxString TooLargeReason(wxFileOffset maxSize)
{
    return wxString::Format(_("it is larger than %lld MB, more than such a file ever holds"),
                            static_cast<long long>(maxSize >> 20));
}

} // namespace platform
