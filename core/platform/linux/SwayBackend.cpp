// sway: "output * bg <file> <mode> <colour>" through swaymsg.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <wx/log.h>

#include "core/platform/linux/DesktopBackends.h"

namespace platform
{

namespace
{

// sway splits its command at ';' and ',', strips quotes, replaces $variables, removes
// backslashes and finally runs the file name through wordexp(), which would even run `commands`.
// No quoting survives all of that reliably, so sway only ever sees a name made of these.
bool IsInertForSway(const wxString& path)
{
    if (path.empty() || path[0] != '/')
        return false;
    for (const wxUniChar c : path)
    {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
        if (!ok)
            return false;
    }
    return true;
}

// A symbolic link with a plain name in the private runtime folder, for a data folder whose path
// sway could misread.
wxString InertLinkTo(const wxString& bitmapPath)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/')
        return wxString();
    const wxString linkPath = wxString::FromUTF8(runtime) + "/Lumora-wallpaper.bmp";
    if (!IsInertForSway(linkPath))
        return wxString();
    const wxString temporary = linkPath + wxString::Format(".%d", static_cast<int>(getpid()));
    unlink(temporary.utf8_str());
    if (symlink(bitmapPath.utf8_str(), temporary.utf8_str()) != 0 ||
        rename(temporary.utf8_str(), linkPath.utf8_str()) != 0)
    {
        wxLogError("Cannot link the wallpaper into \"%s\": %s", wxString::FromUTF8(runtime),
                   std::strerror(errno));
        unlink(temporary.utf8_str());
        return wxString();
    }
    return linkPath;
}

const char* SwayMode(Arrangement arrangement)
{
    switch (arrangement)
    {
    case Arrangement::Tile:
        return "tile";
    case Arrangement::Stretch:
        return "stretch";
    case Arrangement::Centre:
        break;
    }
    return "center";
}

} // namespace

std::vector<wxString> BuildSwayArguments(const wxString& bitmapPath, Arrangement arrangement,
                                         const wxColour& colour)
{
    wxString file = bitmapPath;
    if (!IsInertForSway(file))
        file = InertLinkTo(bitmapPath);
    if (file.empty())
        return {};
    // "--" ends swaymsg's own options; everything after it is the command.
    return {"swaymsg", "--", "output", "*", "bg", file, SwayMode(arrangement), HexColour(colour)};
}

Result SetSwayWallpaper(const wxString& bitmapPath, Arrangement arrangement, const wxColour& colour)
{
    const std::vector<wxString> argv = BuildSwayArguments(bitmapPath, arrangement, colour);
    if (argv.empty())
        return Result::Fail(wxString::Format(
            "the wallpaper \"%s\" cannot be handed to it under a name it reads safely", bitmapPath));
    // swaymsg exits with 1 when sway refuses the command, printing sway's reason.
    return RunHelperProgram(argv);
}

} // namespace platform
