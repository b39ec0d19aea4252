// Plain X11: the wallpaper is the root window's background pixmap, published through
// _XROOTPMAP_ID and ESETROOT_PMAP_ID so that terminals and docks can use it for transparency.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdlib>
#include <wx/image.h>
#include <wx/log.h>

#include "core/platform/linux/DesktopBackends.h"

namespace platform
{

namespace
{

int s_xErrorCount = 0;

int CountXError(Display*, XErrorEvent*)
{
    ++s_xErrorCount;
    return 0;
}

// Xlib's default error handler ends the process; a stale pixmap id must not end the changer.
class XErrorTrap
{
public:
    explicit XErrorTrap(Display* display) : m_display(display)
    {
        s_xErrorCount = 0;
        m_previous = XSetErrorHandler(CountXError);
    }
    ~XErrorTrap()
    {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    int Errors() const
    {
        XSync(m_display, False);
        return s_xErrorCount;
    }

private:
    Display* m_display;
    XErrorHandler m_previous;
};

class XConnection
{
public:
    XConnection() : m_display(XOpenDisplay(nullptr)) {}
    ~XConnection()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    Display* Get() const { return m_display; }

private:
    Display* m_display;
};

Pixmap ReadPixmapAtom(Display* display, Window root, Atom atom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Pixmap pixmap = None;
    if (XGetWindowProperty(display, root, atom, 0, 1, False, XA_PIXMAP, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1 && data)
    {
        pixmap = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data)
        XFree(data);
    return pixmap;
}

// Channel value 0..255 placed into a TrueColor mask.
unsigned long ToMask(unsigned value, unsigned long mask)
{
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    int bits = 0;
    while ((mask >> (shift + bits)) & 1)
        ++bits;
    const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                           : static_cast<unsigned long>(value) >> (8 - bits);
    return (scaled << shift) & mask;
}

class PixelFormat
{
public:
    explicit PixelFormat(const Visual* visual)
        : m_red(visual->red_mask), m_green(visual->green_mask), m_blue(visual->blue_mask)
    {
    }
    unsigned long Pixel(unsigned char r, unsigned char g, unsigned char b) const
    {
        return ToMask(r, m_red) | ToMask(g, m_green) | ToMask(b, m_blue);
    }

private:
    unsigned long m_red, m_green, m_blue;
};

// The picture laid out over the whole screen on the colour, as the desktop shows it.
bool ComposeScreen(XImage* target, const wxImage& source, Arrangement arrangement,
                   const wxColour& colour, const PixelFormat& format)
{
    const int width = target->width;
    const int height = target->height;
    const unsigned long background = format.Pixel(colour.Red(), colour.Green(), colour.Blue());

    wxImage picture = source;
    if (picture.IsOk() && arrangement == Arrangement::Stretch)
        picture = source.Scale(width, height, wxIMAGE_QUALITY_BILINEAR);
    if (!picture.IsOk() || picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                XPutPixel(target, x, y, background);
        return true;
    }

    const int pw = picture.GetWidth();
    const int ph = picture.GetHeight();
    const unsigned char* rgb = picture.GetData();
    const unsigned char* alpha = picture.HasAlpha() ? picture.GetAlpha() : nullptr;
    // Negative offsets crop a picture larger than the screen around its centre.
    const int left = arrangement == Arrangement::Centre ? (width - pw) / 2 : 0;
    const int top = arrangement == Arrangement::Centre ? (height - ph) / 2 : 0;

    for (int y = 0; y < height; ++y)
    {
        int sy = arrangement == Arrangement::Tile ? y % ph : y - top;
        for (int x = 0; x < width; ++x)
        {
            int sx = arrangement == Arrangement::Tile ? x % pw : x - left;
            if (sx < 0 || sy < 0 || sx >= pw || sy >= ph)
            {
                XPutPixel(target, x, y, background);
                continue;
            }
            const size_t at = static_cast<size_t>(sy) * pw + sx;
            unsigned r = rgb[at * 3], g = rgb[at * 3 + 1], b = rgb[at * 3 + 2];
            if (alpha)
            {
                const unsigned a = alpha[at];
                r = (r * a + colour.Red() * (255 - a) + 127) / 255;
                g = (g * a + colour.Green() * (255 - a) + 127) / 255;
                b = (b * a + colour.Blue() * (255 - a) + 127) / 255;
            }
            XPutPixel(target, x, y,
                      format.Pixel(static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                   static_cast<unsigned char>(b)));
        }
    }
    return true;
}

bool IsTrueColour(const Visual* visual)
{
    return visual->c_class == TrueColor || visual->c_class == DirectColor;
}

} // namespace

bool SetX11Wallpaper(const wxString& bitmapPath, Arrangement arrangement, const wxColour& colour)
{
    wxImage picture;
    if (!picture.LoadFile(bitmapPath, wxBITMAP_TYPE_ANY))
        wxLogError("Cannot read the wallpaper \"%s\"; the desktop shows the colour only.", bitmapPath);

    XConnection connection;
    Display* display = connection.Get();
    if (!display)
    {
        wxLogError("Cannot open the X display to set the wallpaper.");
        return false;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    if (!IsTrueColour(visual))
    {
        wxLogError("The X display's colour model is not supported for wallpapers.");
        return false;
    }

    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image)
    {
        wxLogError("Not enough memory for a %dx%d wallpaper.", width, height);
        return false;
    }
    image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * height));
    if (!image->data)
    {
        XDestroyImage(image);
        wxLogError("Not enough memory for a %dx%d wallpaper.", width, height);
        return false;
    }
    ComposeScreen(image, picture, arrangement, colour, PixelFormat(visual));

    XErrorTrap trap(display);
    const Atom rootAtom = XInternAtom(display, "_XROOTPMAP_ID", False);
    const Atom esetrootAtom = XInternAtom(display, "ESETROOT_PMAP_ID", False);

    const Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), static_cast<unsigned>(depth));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    XFreeGC(display, gc);
    XDestroyImage(image);

    // The previous setter kept its pixmap alive after it ended; when both atoms name it, it was
    // left for the next setter to free, so this does not leak a screen-sized pixmap per change.
    const Pixmap previousRoot = ReadPixmapAtom(display, root, rootAtom);
    const Pixmap previousEsetroot = ReadPixmapAtom(display, root, esetrootAtom);
    if (previousRoot != None && previousRoot == previousEsetroot)
        XKillClient(display, previousRoot);

    const unsigned long id = pixmap;
    XChangeProperty(display, root, rootAtom, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&id), 1);
    XChangeProperty(display, root, esetrootAtom, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&id), 1);
    // Seen directly when no compositor or desktop window draws the background.
    XSetWindowBackgroundPixmap(display, root, pixmap);
    XClearWindow(display, root);
    // The pixmap must outlive this connection, which closes when the changer ends.
    XSetCloseDownMode(display, RetainPermanent);
    if (trap.Errors() > 0)
    {
        wxLogError("The X server refused part of setting the wallpaper.");
        return false;
    }
    return true;
}

bool SetX11Colour(const wxColour& colour)
{
    XConnection connection;
    Display* display = connection.Get();
    if (!display)
    {
        wxLogError("Cannot open the X display to set the desktop colour.");
        return false;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    // A published wallpaper covers the whole screen; the colour shows with the next wallpaper.
    if (ReadPixmapAtom(display, root, XInternAtom(display, "_XROOTPMAP_ID", False)) != None)
        return true;
    if (!IsTrueColour(visual))
        return false;
    XErrorTrap trap(display);
    XSetWindowBackground(display, root,
                         PixelFormat(visual).Pixel(colour.Red(), colour.Green(), colour.Blue()));
    XClearWindow(display, root);
    return trap.Errors() == 0;
}

} // namespace platform
