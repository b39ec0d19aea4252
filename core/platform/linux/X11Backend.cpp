// Plain X11: the wallpaper is the root window's background pixmap, published through
// _XROOTPMAP_ID and ESETROOT_PMAP_ID so that terminals and docks can use it for transparency.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>
#include <wx/image.h>
#include <wx/log.h>

#include "core/PixelLimits.h"
#include "core/platform/MonitorPlacement.h"
#include "core/platform/linux/DesktopBackends.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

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
        XSync(m_display, False);
        s_xErrorCount = 0;
        m_previous = XSetErrorHandler(CountXError);
    }
    ~XErrorTrap()
    {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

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
    if (XGetWindowProperty(display, root, atom, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1 && data)
    {
        pixmap = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data)
        XFree(data);
    return pixmap;
}

// Places 8-bit channels into the bit fields of a TrueColor visual's masks.
class PixelFormat
{
public:
    explicit PixelFormat(const Visual* visual)
        : m_red(visual->red_mask), m_green(visual->green_mask), m_blue(visual->blue_mask)
    {
    }
    unsigned long Pixel(unsigned r, unsigned g, unsigned b) const
    {
        return m_red.Place(r) | m_green.Place(g) | m_blue.Place(b);
    }

private:
    struct Field
    {
        explicit Field(unsigned long mask) : m_mask(mask)
        {
            while (mask && !((mask >> m_shift) & 1))
                ++m_shift;
            while (mask && ((mask >> (m_shift + m_bits)) & 1))
                ++m_bits;
        }
        unsigned long Place(unsigned value) const
        {
            const unsigned long scaled = m_bits >= 8 ? static_cast<unsigned long>(value) << (m_bits - 8)
                                                     : static_cast<unsigned long>(value) >> (8 - m_bits);
            return (scaled << m_shift) & m_mask;
        }
        unsigned long m_mask;
        int m_shift = 0;
        int m_bits = 0;
    };
    Field m_red, m_green, m_blue;
};

// The picture's pixels wherever they are: a framework image (RGB rows, top down, maybe alpha)
// or the rows of a plain 24-bit BMP file (BGR, usually bottom up) read without conversion.
struct Source
{
    const unsigned char* data = nullptr;
    const unsigned char* alpha = nullptr;
    int width = 0;
    int height = 0;
    size_t rowSize = 0;
    bool bgr = false;
    bool bottomUp = false;

    bool IsEmpty() const { return !data || width <= 0 || height <= 0; }
    const unsigned char* Row(int y) const
    {
        return data + rowSize * static_cast<size_t>(bottomUp ? height - 1 - y : y);
    }
};

Source FromImage(const wxImage& image)
{
    Source source;
    if (!image.IsOk())
        return source;
    source.data = image.GetData();
    source.alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    source.width = image.GetWidth();
    source.height = image.GetHeight();
    source.rowSize = static_cast<size_t>(source.width) * 3;
    return source;
}

uint32_t Le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The changer's own bitmaps are plain 24-bit BMP files; reading those directly is many times
// faster than the framework's stream-based reader on a screen-sized picture. False for any other
// form, which then goes to the framework.
bool ReadPlainBmp(const wxString& path, std::vector<unsigned char>& bytes, Source& source)
{
    std::FILE* file = std::fopen(path.utf8_str(), "rb");
    if (!file)
        return false;
    bool read = std::fseek(file, 0, SEEK_END) == 0;
    const long size = read ? std::ftell(file) : -1;
    read = size >= 54 && std::fseek(file, 0, SEEK_SET) == 0;
    if (read)
    {
        bytes.resize(static_cast<size_t>(size));
        read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!read || bytes[0] != 'B' || bytes[1] != 'M' || Le32(&bytes[14]) < 40)
        return false;

    const uint32_t offset = Le32(&bytes[10]);
    const int32_t width = static_cast<int32_t>(Le32(&bytes[18]));
    const int32_t height = static_cast<int32_t>(Le32(&bytes[22]));
    const unsigned bitsPerPixel = bytes[28] | (bytes[29] << 8);
    // Any shape the change writes: a line of a panorama may be millions of pixels long.
    const long long rows = height < 0 ? -static_cast<long long>(height) : height;
    if (bitsPerPixel != 24 || Le32(&bytes[30]) != 0 /* BI_RGB */ || width <= 0 || rows == 0 ||
        width * rows > kMaxPicturePixels)
        return false;
    source.width = width;
    source.height = height > 0 ? height : -height;
    source.bottomUp = height > 0;
    source.rowSize = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    if (offset > bytes.size() ||
        (bytes.size() - offset) / source.rowSize < static_cast<size_t>(source.height))
        return false;
    source.data = bytes.data() + offset;
    source.bgr = true;
    return true;
}

// Writes pixels straight into 32-bit images in the host's byte order, the usual 24-bit TrueColor
// layout; other layouts go through XPutPixel, which is several times slower on big screens.
class PixelWriter
{
public:
    PixelWriter(XImage* target, const PixelFormat& format) : m_target(target), m_format(format)
    {
        const int one = 1;
        const bool hostLsb = *reinterpret_cast<const char*>(&one) == 1;
        m_direct = target->bits_per_pixel == 32 && (target->byte_order == LSBFirst) == hostLsb;
    }
    void Put(int x, int y, unsigned long pixel)
    {
        if (m_direct)
            reinterpret_cast<uint32_t*>(m_target->data +
                                        static_cast<size_t>(y) * m_target->bytes_per_line)[x] =
                static_cast<uint32_t>(pixel);
        else
            XPutPixel(m_target, x, y, pixel);
    }
    unsigned long Pixel(unsigned r, unsigned g, unsigned b) const { return m_format.Pixel(r, g, b); }

private:
    XImage* m_target;
    const PixelFormat& m_format;
    bool m_direct;
};

// One pixel of the picture at (sx, sy), blended onto the colour where the picture is transparent.
inline unsigned long PicturePixel(const PixelWriter& out, const Source& picture, const unsigned char* row,
                                  const unsigned char* alphaRow, int sx, const wxColour& colour)
{
    const unsigned char* p = row + static_cast<size_t>(sx) * 3;
    unsigned r = p[picture.bgr ? 2 : 0], g = p[1], b = p[picture.bgr ? 0 : 2];
    if (alphaRow)
    {
        const unsigned a = alphaRow[sx];
        r = (r * a + colour.Red() * (255 - a) + 127) / 255;
        g = (g * a + colour.Green() * (255 - a) + 127) / 255;
        b = (b * a + colour.Blue() * (255 - a) + 127) / 255;
    }
    return out.Pixel(r, g, b);
}

const unsigned char* AlphaRow(const Source& picture, int sy)
{
    return picture.alpha ? picture.alpha + static_cast<size_t>(sy) * picture.width : nullptr;
}

void FillArea(PixelWriter& out, const wxRect& area, unsigned long pixel)
{
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        for (int x = area.x; x < area.GetRight() + 1; ++x)
            out.Put(x, y, pixel);
}

// The picture repeated over the whole root window from its top-left corner, across all monitors.
void TileScreen(PixelWriter& out, int width, int height, const Source& picture, const wxColour& colour)
{
    for (int y = 0; y < height; ++y)
    {
        const int sy = y % picture.height;
        const unsigned char* row = picture.Row(sy);
        const unsigned char* alphaRow = AlphaRow(picture, sy);
        for (int x = 0; x < width; ++x)
            out.Put(x, y, PicturePixel(out, picture, row, alphaRow, x % picture.width, colour));
    }
}

// The part of the picture that falls into the visible area, with its top-left corner at origin.
void PutPicture(PixelWriter& out, const Source& picture, const wxPoint& origin, const wxRect& visible,
                const wxColour& colour)
{
    for (int y = visible.y; y < visible.GetBottom() + 1; ++y)
    {
        const int sy = y - origin.y;
        const unsigned char* row = picture.Row(sy);
        const unsigned char* alphaRow = AlphaRow(picture, sy);
        for (int x = visible.x; x < visible.GetRight() + 1; ++x)
            out.Put(x, y, PicturePixel(out, picture, row, alphaRow, x - origin.x, colour));
    }
}

// The picture as a framework image, for scaling a plain BMP read without the framework.
wxImage ToImage(const Source& source)
{
    wxImage image(source.width, source.height, false);
    // Without the memory the image is empty, which the caller reports.
    unsigned char* rgb = image.IsOk() ? image.GetData() : nullptr;
    if (!rgb)
        return wxImage();
    for (int y = 0; y < source.height; ++y)
    {
        const unsigned char* p = source.Row(y);
        for (int x = 0; x < source.width; ++x, p += 3, rgb += 3)
        {
            rgb[0] = p[source.bgr ? 2 : 0];
            rgb[1] = p[1];
            rgb[2] = p[source.bgr ? 0 : 2];
        }
    }
    if (source.alpha)
        image.SetAlpha(const_cast<unsigned char*>(source.alpha), true);
    return image;
}

// What each monitor shows: the bitmap itself, the bitmap stretched to the monitor, or the picture
// fitted anew to the monitor's own size. Monitors of the same size share one picture.
class MonitorPictures
{
public:
    MonitorPictures(const Source& bitmap, Arrangement arrangement, const MonitorFitter& fitter,
                    const wxSize& primarySize)
        : m_bitmap(bitmap), m_arrangement(arrangement), m_fitter(fitter), m_primarySize(primarySize)
    {
    }

    Source For(const wxSize& monitorSize)
    {
        if (m_bitmap.IsEmpty())
            return m_bitmap;
        if (m_arrangement == Arrangement::Stretch)
        {
            if (monitorSize == wxSize(m_bitmap.width, m_bitmap.height))
                return m_bitmap;
            return Made(monitorSize, [this, monitorSize]
                        { return Original().Scale(monitorSize.x, monitorSize.y, wxIMAGE_QUALITY_BILINEAR); });
        }
        // The bitmap was fitted to the primary monitor; a monitor of another size gets its own fit.
        if (!m_fitter || monitorSize == m_primarySize)
            return m_bitmap;
        return Made(monitorSize, [this, monitorSize] { return m_fitter(monitorSize); });
    }

private:
    template <typename Make> Source Made(const wxSize& size, Make make)
    {
        for (const auto& made : m_made)
            if (made.first == size)
                return made.second.IsOk() ? FromImage(made.second) : m_bitmap;
        m_made.emplace_back(size, make());
        const wxImage& image = m_made.back().second;
        if (!image.IsOk())
        {
            wxLogError("Cannot fit the wallpaper to a %dx%d monitor; it shows the primary monitor's picture.",
                       size.x, size.y);
            return m_bitmap;
        }
        return FromImage(image);
    }

    const wxImage& Original()
    {
        if (!m_original.IsOk())
            m_original = ToImage(m_bitmap);
        return m_original;
    }

    Source m_bitmap;
    Arrangement m_arrangement;
    const MonitorFitter& m_fitter;
    wxSize m_primarySize;
    wxImage m_original;
    // A list, not a map: a handful of monitors, and the images must not move once handed out.
    std::list<std::pair<wxSize, wxImage>> m_made;
};

// The root window as the desktop shows it: the picture arranged on each monitor on the colour, or
// tiled across all of them. The primary monitor is painted last, so it wins where monitors overlap.
void ComposeScreen(XImage* target, const Source& bitmap, Arrangement arrangement, const wxColour& colour,
                   const PixelFormat& format, const std::vector<Monitor>& monitors,
                   const MonitorFitter& fitter)
{
    const wxSize screen(target->width, target->height);
    PixelWriter out(target, format);
    const unsigned long background = out.Pixel(colour.Red(), colour.Green(), colour.Blue());
    if (arrangement == Arrangement::Tile && !bitmap.IsEmpty())
    {
        TileScreen(out, screen.x, screen.y, bitmap, colour);
        return;
    }
    FillArea(out, wxRect(screen), background);
    if (bitmap.IsEmpty())
        return;

    std::vector<wxRect> areas;
    for (const Monitor& monitor : monitors)
        areas.push_back(monitor.m_area);
    if (areas.empty())
        areas.push_back(wxRect(screen));
    MonitorPictures pictures(bitmap, arrangement, fitter, areas.front().GetSize());
    for (auto area = areas.rbegin(); area != areas.rend(); ++area)
    {
        // A monitor that overlaps one painted before (a mirror of another size) shows only its own.
        if (area != areas.rbegin())
            FillArea(out, area->Intersect(wxRect(screen)), background);
        const Source picture = pictures.For(area->GetSize());
        const MonitorPlacement placement =
            PlaceOnMonitor(*area, wxSize(picture.width, picture.height), screen);
        if (!placement.m_visible.IsEmpty())
            PutPicture(out, picture, placement.m_origin, placement.m_visible, colour);
    }
}

bool IsTrueColour(const Visual* visual)
{
    return visual->c_class == TrueColor || visual->c_class == DirectColor;
}

// The screen-sized image and its transfer into the pixmap: through shared memory where the
// server offers it (a local server), which saves copying tens of megabytes through the socket.
class ScreenImage
{
public:
    ScreenImage(Display* display, Visual* visual, int depth, int width, int height) : m_display(display)
    {
        if (XShmQueryExtension(display))
            CreateShared(visual, depth, width, height);
        if (!m_image)
        {
            m_image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
            if (m_image)
            {
                m_image->data =
                    static_cast<char*>(std::malloc(static_cast<size_t>(m_image->bytes_per_line) * height));
                if (!m_image->data)
                {
                    XDestroyImage(m_image);
                    m_image = nullptr;
                }
            }
        }
    }
    ~ScreenImage()
    {
        if (m_shared)
        {
            XShmDetach(m_display, &m_segment);
            XSync(m_display, False);
            m_image->data = nullptr;
            XDestroyImage(m_image);
            shmdt(m_segment.shmaddr);
        }
        else if (m_image)
            XDestroyImage(m_image);
    }
    ScreenImage(const ScreenImage&) = delete;
    ScreenImage& operator=(const ScreenImage&) = delete;

    XImage* Get() const { return m_image; }

    void PutInto(Drawable target)
    {
        GC gc = XCreateGC(m_display, target, 0, nullptr);
        if (m_shared)
            XShmPutImage(m_display, target, gc, m_image, 0, 0, 0, 0, static_cast<unsigned>(m_image->width),
                         static_cast<unsigned>(m_image->height), False);
        else
            XPutImage(m_display, target, gc, m_image, 0, 0, 0, 0, static_cast<unsigned>(m_image->width),
                      static_cast<unsigned>(m_image->height));
        XFreeGC(m_display, gc);
        // The segment may only go once the server has read it.
        XSync(m_display, False);
    }

private:
    void CreateShared(Visual* visual, int depth, int width, int height)
    {
        XImage* image =
            XShmCreateImage(m_display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &m_segment,
                            static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!image)
            return;
        m_segment.shmid =
            shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
        if (m_segment.shmid < 0)
        {
            XDestroyImage(image);
            return;
        }
        m_segment.shmaddr = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
        // Marked for removal at once: it goes away with the last detach, even after a crash.
        shmctl(m_segment.shmid, IPC_RMID, nullptr);
        if (m_segment.shmaddr == reinterpret_cast<char*>(-1))
        {
            XDestroyImage(image);
            return;
        }
        m_segment.readOnly = True;
        image->data = m_segment.shmaddr;
        bool attached;
        {
            // A remote server cannot attach and says so with an error.
            XErrorTrap trap(m_display);
            attached = XShmAttach(m_display, &m_segment) && trap.Errors() == 0;
        }
        if (!attached)
        {
            image->data = nullptr;
            XDestroyImage(image);
            shmdt(m_segment.shmaddr);
            return;
        }
        m_image = image;
        m_shared = true;
    }

    Display* m_display;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_segment{};
    bool m_shared = false;
};

wxString NoDisplayMessage()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !name[0])
        return "there is no X display (DISPLAY is not set)";
    return wxString::Format("the X display \"%s\" cannot be opened", wxString::FromUTF8(name));
}

} // namespace

Result SetX11Wallpaper(const wxString& bitmapPath, Arrangement arrangement, const wxColour& colour,
                       const std::vector<Monitor>& monitors, const MonitorFitter& fitter)
{
    std::vector<unsigned char> bytes;
    Source source;
    wxImage picture;
    if (!ReadPlainBmp(bitmapPath, bytes, source))
    {
        bytes.clear();
        source = Source();
        wxLogNull quiet; // the reason is returned below
        if (!picture.LoadFile(bitmapPath, wxBITMAP_TYPE_ANY))
            return Result::Fail(wxString::Format("the bitmap \"%s\" cannot be read", bitmapPath));
        source = FromImage(picture);
    }

    XConnection connection;
    Display* display = connection.Get();
    if (!display)
    {
        return Result::Fail(NoDisplayMessage());
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    if (!IsTrueColour(visual))
    {
        return Result::Fail("the X display's colour model is not supported");
    }

    ScreenImage image(display, visual, depth, width, height);
    if (!image.Get())
    {
        return Result::Fail(
            wxString::Format("there is not enough memory for a %dx%d wallpaper", width, height));
    }
    ComposeScreen(image.Get(), source, arrangement, colour, PixelFormat(visual), monitors, fitter);

    // The pixmap belongs to a connection of its own that is closed at once with its resources kept:
    // the next setter frees it by killing that client (XKillClient), which must never hit the
    // connection of a changer that is still at work, as it would when several changers overlap.
    Pixmap pixmap = None;
    {
        XConnection owner;
        if (!owner.Get())
            return Result::Fail(NoDisplayMessage());
        pixmap = XCreatePixmap(owner.Get(), root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                               static_cast<unsigned>(depth));
        XSetCloseDownMode(owner.Get(), RetainPermanent);
    }

    XErrorTrap trap(display);
    image.PutInto(pixmap);
    if (trap.Errors() > 0)
    {
        XKillClient(display, pixmap);
        XSync(display, False);
        return Result::Fail("the X server refused the wallpaper's pixels");
    }
    const Atom rootAtom = XInternAtom(display, "_XROOTPMAP_ID", False);
    const Atom esetrootAtom = XInternAtom(display, "ESETROOT_PMAP_ID", False);
    // Read, free and publish as one step, so that two changers never both free the same pixmap
    // or leave one of theirs behind unnamed.
    XGrabServer(display);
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
    XUngrabServer(display);
    XSync(display, False);
    if (trap.Errors() > 0)
        return Result::Fail("the X server refused part of setting the wallpaper");
    return Result::Ok();
}

Result SetX11Colour(const wxColour& colour)
{
    XConnection connection;
    Display* display = connection.Get();
    if (!display)
    {
        return Result::Fail(NoDisplayMessage());
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    // A published wallpaper covers the whole screen; the colour shows with the next wallpaper.
    if (ReadPixmapAtom(display, root, XInternAtom(display, "_XROOTPMAP_ID", False)) != None)
        return Result::Ok();
    if (!IsTrueColour(visual))
        return Result::Fail("the X display's colour model is not supported");
    XErrorTrap trap(display);
    XSetWindowBackground(display, root,
                         PixelFormat(visual).Pixel(colour.Red(), colour.Green(), colour.Blue()));
    XClearWindow(display, root);
    if (trap.Errors() > 0)
        return Result::Fail("the X server refused the colour");
    return Result::Ok();
}

} // namespace platform
