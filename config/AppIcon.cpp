#include "config/AppIcon.h"

#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "storage/Paths.h"
#include "toolkit/Resources.h"

namespace
{
const char* const kIconName = "lumora";
const char* const kIconResource = "IDI_AAAA";

wxIcon IconFromImage(wxImage image, int size)
{
    if (image.GetWidth() != size || image.GetHeight() != size)
        image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}
} // namespace

wxIcon GetAppIcon(int size)
{
    // Windows: the icon group built into the executable, the one the shell shows for the file too.
    wxIcon builtIn = platform::LoadIconResource(kIconResource, size);
    if (builtIn.IsOk())
        return builtIn;

    // The theme knows the icon once the package is installed system-wide or per user.
    wxIcon themed = wxArtProvider::GetIcon(kIconName, wxART_OTHER, wxSize(size, size));
    if (themed.IsOk())
        return themed;

    // A staging prefix or the build tree: share/icons sits next to bin/.
    wxFileName base(platform::GetExecutableDir(), wxEmptyString);
    base.RemoveLastDir();
    const int sizes[] = {size, 48, 64, 128, 256, 32, 24, 16};
    for (int candidate : sizes)
    {
        wxFileName file(base.GetPath(), wxString(kIconName) + ".png");
        file.AppendDir("share");
        file.AppendDir("icons");
        file.AppendDir("hicolor");
        file.AppendDir(wxString::Format("%dx%d", candidate, candidate));
        file.AppendDir("apps");
        if (!file.FileExists())
            continue;
        wxImage image;
        if (image.LoadFile(file.GetFullPath(), wxBITMAP_TYPE_PNG))
            return IconFromImage(image, size);
    }
    return wxIcon();
}
