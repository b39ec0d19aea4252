/*
 * Finds the program whose desktop window lies over the X root window, where a wallpaper painted on
 * the root would stay hidden. FindCoveringDesktopWindow() settles which display to use and swaps
 * the X error handler around the search in FindOnDisplay(). That search gathers candidate windows
 * and takes the first that has the desktop type, is viewable and covers most of a monitor by
 * CoversAnyArea(). The owner's names come from another program's properties, so they are filtered
 * before Describe() puts them into messages.
 */
#include "linux/DesktopWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdlib>
#include <memory>
#include <utility>
#include <wx/translation.h>

#include "base/Rectangles.h"
#include "linux/DisplayMonitors.h"

namespace platform
{

namespace
{

// Three quarters of a monitor: most of it.
constexpr std::pair<long long, long long> kCoveredShare(3, 4);

// Windows come and go while they are looked at; one destroyed in between only drops out.
int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Empty when the property is missing, of another type or unreadable, so callers need no separate
// error path.
std::vector<Window> ReadWindowList(Display* display, Window window, Atom property)
{
    std::vector<Window> windows;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 65536, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data)
    {
        if (type == XA_WINDOW && format == 32)
        {
            // Xlib hands out format 32 data as an array of long, 64 bits wide on most 64-bit
            // systems; reading it as 32-bit integers would split the ids.
            const auto* ids = reinterpret_cast<const unsigned long*>(data);
            windows.assign(ids, ids + count);
        }
        XFree(data);
    }
    return windows;
}

// 0 stands for a property that is missing or of another type.
long ReadCardinal(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data)
    {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            value = static_cast<long>(*reinterpret_cast<const unsigned long*>(data));
        XFree(data);
    }
    return value;
}

bool IsDesktopType(Display* display, Window window, Atom typeProperty, Atom desktopType)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool desktop = false;
    if (XGetWindowProperty(display, window, typeProperty, 0, 32, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data)
    {
        if (type == XA_ATOM && format == 32)
        {
            const auto* atoms = reinterpret_cast<const unsigned long*>(data);
            // A window may list several types in order of preference; the desktop type counts at
            // any place among them.
            for (unsigned long i = 0; i < count; ++i)
                desktop = desktop || atoms[i] == desktopType;
        }
        XFree(data);
    }
    return desktop;
}

// WM_CLASS is set by another program: only its printable characters, and not too many of them.
wxString Printable(const wxString& text)
{
    wxString clean;
    for (const wxUniChar c : text)
    {
        // The limit counts characters kept, not characters read.
        if (clean.length() >= 64)
            break;
        if (c >= 0x20 && c != 0x7f)
            clean += c;
    }
    return clean;
}

std::optional<DesktopWindowOwner> FindOnDisplay(Display* display)
{
    const Window root = DefaultRootWindow(display);
    const Atom typeProperty = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom desktopType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DESKTOP", False);

    // Managed windows may sit inside the window manager's frames; the list names the clients.
    std::vector<Window> candidates =
        ReadWindowList(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False));
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned childCount = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &childCount) && children)
    {
        // Children of the root add windows that the client list leaves out, or all of them where
        // no window manager keeps that list.
        candidates.insert(candidates.end(), children, children + childCount);
        XFree(children);
    }

    std::vector<wxRect> areas;
    std::vector<Monitor> monitors;
    // When no monitor is read, areas stays empty and no window can count as covering.
    ReadX11Monitors(display, monitors);
    for (const Monitor& monitor : monitors)
        areas.push_back(monitor.m_area);

    for (const Window window : candidates)
    {
        if (!IsDesktopType(display, window, typeProperty, desktopType))
            continue;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
            continue;
        int x = 0, y = 0;
        Window child = 0;
        // The position in the attributes is relative to the parent, which may be a frame, so the
        // origin is translated to root coordinates. That origin lies inside the border: at 0,0
        // with a border of 2, a 1920x1080 window covers 1924x1084 from -2,-2.
        if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
            continue;
        // What it covers includes its border.
        const int border = attributes.border_width;
        if (!CoversAnyArea(
                wxRect(x - border, y - border, attributes.width + 2 * border, attributes.height + 2 * border),
                areas))
            continue;
        DesktopWindowOwner owner;
        XClassHint hint{};
        if (XGetClassHint(display, window, &hint))
        {
            owner.m_instance = Printable(wxString::FromUTF8(hint.res_name ? hint.res_name : ""));
            owner.m_class = Printable(wxString::FromUTF8(hint.res_class ? hint.res_class : ""));
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        // Stays 0 when the window does not state its process.
        owner.m_pid = ReadCardinal(display, window, XInternAtom(display, "_NET_WM_PID", False));
        return owner;
    }
    return std::nullopt;
}

} // namespace

wxString DesktopWindowOwner::Describe() const
{
    if (!m_class.empty())
        return m_class;
    if (!m_instance.empty())
        return m_instance;
    return _("an unknown program");
}

// One monitor covered is enough; the shares of several are not added up.
bool CoversAnyArea(const wxRect& window, const std::vector<wxRect>& areas)
{
    // A desktop program may size its window to the work area, short of a panel, or a row short of the
    // monitor; a wallpaper drawn beneath shows at most along its edge either way.
    for (const wxRect& area : areas)
    {
        const wxRect covered = RectIntersection(window, area);
        const long long coveredPixels = static_cast<long long>(covered.width) * covered.height;
        const long long areaPixels = static_cast<long long>(area.width) * area.height;
        // Cross-multiplied to stay in whole numbers: on 1920x1080, a 1920x1040 window gives
        // 7987200 against 6220800 and covers, while a half-width one gives 4147200 and does not.
        // An empty area would pass as 0 >= 0 without the first test.
        if (areaPixels > 0 && coveredPixels * kCoveredShare.second >= areaPixels * kCoveredShare.first)
            return true;
    }
    return false;
}

// A display passed in stays the caller's and open; with null, one is opened from DISPLAY and
// closed on return.
std::optional<DesktopWindowOwner> FindCoveringDesktopWindow(Display* display)
{
    std::unique_ptr<Display, int (*)(Display*)> own(nullptr, XCloseDisplay);
    if (!display)
    {
        const char* name = std::getenv("DISPLAY");
        if (!name || !name[0])
            return std::nullopt;
        own.reset(XOpenDisplay(nullptr));
        display = own.get();
    }
    if (!display)
        return std::nullopt;
    // Xlib's default handler ends the process on an error such as BadWindow. The handler is shared
    // by the whole process, so the previous one is put back.
    const auto previous = XSetErrorHandler(&IgnoreXErrors);
    std::optional<DesktopWindowOwner> owner = FindOnDisplay(display);
    // Errors still on their way must arrive while the ignoring handler is in place; False keeps
    // queued events for the display's owner.
    XSync(display, False);
    XSetErrorHandler(previous);
    return owner;
}

} // namespace platform
