#include "toolkit/Resources.h"

#include <wx/log.h>

namespace platform
{

wxIcon LoadIconResource(const char* name, int size)
{
    // LoadImage picks the image of the group that matches the size, so each size gets the picture
    // drawn for it rather than a scaled one. A missing resource is the caller's to handle; the
    // framework's own report of it is not for the user.
    wxLogNull quiet;
    wxIcon icon;
    if (!icon.LoadFile(wxString::FromAscii(name), wxBITMAP_TYPE_ICO_RESOURCE, size, size))
        return wxIcon();
    return icon;
}

} // namespace platform
