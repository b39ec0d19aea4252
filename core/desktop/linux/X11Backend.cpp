// Plain X11: the wallpaper is the root window's background pixmap, published through
// _XROOTPMAP_ID and ESETROOT_PMAP_ID so that terminals and docks can use it for transparency.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <list>
#include <memory>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/translation.h>

#include "base/VectorClones.h"
#include "desktop/MonitorPlacement.h"
#include "linux/DesktopBackends.h"
#include "picture/Fitting.h"
#include "picture/PictureFile.h"
#include "picture/PixelLimits.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace platform
{

X11Connection::~X11Connection()
{
    if (m_display)
        XCloseDisplay(m_display);
}

Display* X11Connection::Get()
{
    if (!m_display && !m_tried)
    {
        m_tried = true;
        const char* name = std::getenv("DISPLAY");
        if (name && name[0])
            m_display = XOpenDisplay(nullptr);
    }
    return m_display;
}

Display* X11Connection::Release()
{
    Display* display = Get();
    m_display = nullptr;
    m_tried = false;
    return display;
}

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

    /// Errors so far are not this caller's to count.
    void Forget()
    {
        XSync(m_display, False);
        s_xErrorCount = 0;
    }

private:
    Display* m_display;
    XErrorHandler m_previous;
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

// The picture's pixels wherever they are: the change's own picture in memory or a framework image
// (RGB rows, top down), or the rows of a plain 24-bit BMP file (BGR, usually bottom up) read without
// conversion. Transparency plays no part: every monitor shows the colour values, as the bitmap, which
// has none, shows them on the primary one.
struct Source
{
    const unsigned char* data = nullptr;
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

Source FromImage(const PixelImage& image)
{
    Source source;
    if (!image.IsOk())
        return source;
    source.data = image.GetData();
    source.width = image.GetWidth();
    source.height = image.GetHeight();
    source.rowSize = static_cast<size_t>(source.width) * 3;
    return source;
}

Source FromPixels(const WallpaperPixels& pixels)
{
    Source source;
    if (pixels.IsEmpty() || pixels.m_stride < static_cast<size_t>(pixels.m_width) * 3)
        return source;
    source.data = pixels.m_rgb;
    source.width = pixels.m_width;
    source.height = pixels.m_height;
    source.rowSize = pixels.m_stride;
    return source;
}

uint32_t Le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The whole file, for a redraw of a bitmap without its picture in memory. Read, not mapped: a file
// cut short by another program while it is drawn must not end the process.
bool ReadWholeFile(const wxString& path, std::vector<unsigned char>& bytes)
{
    // Without waiting: a named pipe in the bitmap's place is refused below, not waited on.
    const int fd = open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    bool read = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
    if (read)
    {
        bytes.resize(static_cast<size_t>(status.st_size));
        size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        bytes.resize(done);
    }
    close(fd);
    return read;
}

// The changer's own bitmaps are plain 24-bit BMP files; reading those directly is many times
// faster than the framework's stream-based reader on a screen-sized picture. False for any other
// form, which then goes to the framework.
bool ReadPlainBmp(const std::vector<unsigned char>& file, Source& source)
{
    const unsigned char* bytes = file.data();
    if (file.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || Le32(&bytes[14]) < 40)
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
    if (offset > file.size() || (file.size() - offset) / source.rowSize < static_cast<size_t>(source.height))
        return false;
    source.data = bytes + offset;
    source.bgr = true;
    return true;
}

// Pixels of three bytes, red first or blue first, made 32-bit pixels 0x00RRGGBB: loops the vectoriser
// turns into byte shuffles.
LUMORA_VECTOR_CLONES void PackPlainRow(const unsigned char* __restrict p, uint32_t* __restrict out, int count,
                                       bool bgr)
{
    if (bgr)
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<uint32_t>(p[3 * i + 2]) << 16 | static_cast<uint32_t>(p[3 * i + 1]) << 8 |
                     p[3 * i];
    else
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<uint32_t>(p[3 * i]) << 16 | static_cast<uint32_t>(p[3 * i + 1]) << 8 |
                     p[3 * i + 2];
}

// One band of rows of the root window, from row top down, in an image as tall as the band or
// taller. Pixels go straight into 32-bit images in the host's byte order, the usual 24-bit TrueColor
// layout; other layouts go through XPutPixel, which is several times slower on big screens.
class BandWriter
{
public:
    BandWriter(XImage* target, int top, int rows, const PixelFormat& format)
        : m_target(target), m_top(top), m_rows(rows), m_format(format)
    {
        const int one = 1;
        const bool hostLsb = *reinterpret_cast<const char*>(&one) == 1;
        m_direct = target->bits_per_pixel == 32 && (target->byte_order == LSBFirst) == hostLsb;
        // The common layout takes the three bytes as they are, without the general bit placing.
        m_plain = m_direct && format.Pixel(0x12, 0x34, 0x56) == 0x123456;
    }

    /// The band's rows across the whole width.
    wxRect Area() const { return wxRect(0, m_top, m_target->width, m_rows); }

    unsigned long Pixel(unsigned r, unsigned g, unsigned b) const { return m_format.Pixel(r, g, b); }

    void Fill(const wxRect& area, unsigned long pixel)
    {
        const wxRect clipped = RectIntersection(area, Area());
        if (clipped.IsEmpty())
            return;
        for (int y = clipped.y; y < clipped.GetBottom() + 1; ++y)
        {
            if (m_direct)
                std::fill_n(Row32(y) + clipped.x, clipped.width, static_cast<uint32_t>(pixel));
            else
                for (int x = clipped.x; x < clipped.GetRight() + 1; ++x)
                    XPutPixel(m_target, x, y - m_top, pixel);
        }
    }

    // count pixels of the picture's row sy from column sx, at (x, y).
    void PutRow(int x, int y, int count, const Source& picture, int sy, int sx)
    {
        const unsigned char* p = picture.Row(sy) + static_cast<size_t>(sx) * 3;
        if (m_plain)
        {
            PackPlainRow(p, Row32(y) + x, count, picture.bgr);
            return;
        }
        const int red = picture.bgr ? 2 : 0, blue = picture.bgr ? 0 : 2;
        for (int i = 0; i < count; ++i, p += 3)
            Put(x + i, y, m_format.Pixel(p[red], p[1], p[blue]));
    }

private:
    uint32_t* Row32(int y) const
    {
        return reinterpret_cast<uint32_t*>(m_target->data +
                                           static_cast<size_t>(y - m_top) * m_target->bytes_per_line);
    }
    void Put(int x, int y, unsigned long pixel)
    {
        if (m_direct)
            Row32(y)[x] = static_cast<uint32_t>(pixel);
        else
            XPutPixel(m_target, x, y - m_top, pixel);
    }

    XImage* m_target;
    int m_top;
    int m_rows;
    const PixelFormat& m_format;
    bool m_direct;
    bool m_plain;
};

// The picture repeated over the band from the root window's top-left corner, across all monitors.
void TileBand(BandWriter& out, const Source& picture)
{
    const wxRect band = out.Area();
    for (int y = band.y; y < band.GetBottom() + 1; ++y)
        for (int x = 0; x < band.width; x += picture.width)
            out.PutRow(x, y, std::min(picture.width, band.width - x), picture, y % picture.height, 0);
}

// The part of the picture that falls into the visible area and the band, with its top-left corner
// at origin.
void PutPicture(BandWriter& out, const Source& picture, const wxPoint& origin, const wxRect& visible)
{
    const wxRect area = RectIntersection(visible, out.Area());
    if (area.IsEmpty())
        return;
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        out.PutRow(area.x, y, area.width, picture, y - origin.y, area.x - origin.x);
}

// The picture as an image of its own, for stretching a picture that is not one.
PixelImage ToImage(const Source& source)
{
    PixelImage image;
    // Without the memory the image is empty, which the caller reports.
    if (!image.Create(source.width, source.height))
        return PixelImage();
    unsigned char* rgb = image.GetData();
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
    return image;
}

// What each monitor shows: the bitmap itself, the bitmap stretched to the monitor, or the picture
// fitted anew to the monitor's own size. Monitors of the same size share one picture.
class MonitorPictures
{
public:
    MonitorPictures(const Source& bitmap, Arrangement arrangement, const MonitorFitter& fitter,
                    const wxSize& primarySize, std::vector<DesktopNotice>* notices)
        : m_bitmap(bitmap), m_arrangement(arrangement), m_fitter(fitter), m_primarySize(primarySize),
          m_notices(notices)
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
            return Made(monitorSize,
                        [this, monitorSize]() -> ResultOr<PixelImage>
                        {
                            PixelImage stretched = Original();
                            const Result stretchedOk = StretchImage(stretched, monitorSize.x, monitorSize.y);
                            if (!stretchedOk)
                                return stretchedOk;
                            return stretched;
                        });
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
        const ResultOr<PixelImage> made = make();
        m_made.emplace_back(size, made && made->IsOk() ? *made : PixelImage());
        const PixelImage& image = m_made.back().second;
        if (!image.IsOk())
        {
            if (m_notices)
                m_notices->push_back(
                    {DesktopNotice::Level::Error,
                     wxString::Format(_("Cannot fit the wallpaper to a %dx%d monitor; it shows the primary "
                                        "monitor's picture."),
                                      size.x, size.y)});
            return m_bitmap;
        }
        return FromImage(image);
    }

    const PixelImage& Original()
    {
        if (!m_original.IsOk())
            m_original = ToImage(m_bitmap);
        return m_original;
    }

    Source m_bitmap;
    Arrangement m_arrangement;
    const MonitorFitter& m_fitter;
    wxSize m_primarySize;
    std::vector<DesktopNotice>* m_notices;
    PixelImage m_original;
    // A list, not a map: a handful of monitors, and the images must not move once handed out.
    std::list<std::pair<wxSize, PixelImage>> m_made;
};

// The root window as the desktop shows it, one band of rows at a time: the picture arranged on each
// monitor on the colour, or tiled across all of them. The primary monitor is painted last, so it wins
// where monitors overlap.
class ScreenComposer
{
public:
    ScreenComposer(const Source& bitmap, Arrangement arrangement, const RgbColour& colour,
                   const PixelFormat& format, const wxSize& screen, const std::vector<Monitor>& monitors,
                   const MonitorFitter& fitter, std::vector<DesktopNotice>* notices)
        : m_bitmap(bitmap), m_arrangement(arrangement), m_colour(colour), m_format(format), m_screen(screen),
          m_pictures(bitmap, arrangement, fitter,
                     monitors.empty() ? screen : monitors.front().m_area.GetSize(), notices)
    {
        for (const Monitor& monitor : monitors)
            m_areas.push_back(monitor.m_area);
        if (m_areas.empty())
            m_areas.push_back(wxRect(screen));
        // Every monitor but the one painted first shows only what lies on the screen.
        for (size_t i = 0; i + 1 < m_areas.size(); ++i)
            m_areas[i] = RectIntersection(m_areas[i], wxRect(screen));
    }

    void ComposeBand(XImage* target, int top, int rows)
    {
        BandWriter out(target, top, rows, m_format);
        if (m_arrangement == Arrangement::Tile && !m_bitmap.IsEmpty())
        {
            TileBand(out, m_bitmap);
            return;
        }
        const unsigned long background = out.Pixel(m_colour.Red(), m_colour.Green(), m_colour.Blue());
        if (m_bitmap.IsEmpty())
        {
            out.Fill(out.Area(), background);
            return;
        }
        // The primary monitor's picture is painted last over all of its visible part, so the colour
        // goes only around it: under Cover that is nowhere.
        FillAround(out, Placement(m_areas.front()).m_visible, background);
        for (auto area = m_areas.rbegin(); area != m_areas.rend(); ++area)
        {
            // A monitor that overlaps one painted before (a mirror of another size) shows only its own.
            if (area != m_areas.rbegin())
                out.Fill(*area, background);
            const MonitorPlacement placement = Placement(*area);
            if (!placement.m_visible.IsEmpty())
                PutPicture(out, m_pictures.For(area->GetSize()), placement.m_origin, placement.m_visible);
        }
    }

private:
    MonitorPlacement Placement(const wxRect& area)
    {
        const Source picture = m_pictures.For(area.GetSize());
        return PlaceOnMonitor(area, wxSize(picture.width, picture.height), m_screen);
    }

    // The band's rows above, below, left and right of the area.
    static void FillAround(BandWriter& out, const wxRect& area, unsigned long pixel)
    {
        const wxRect band = out.Area();
        if (area.IsEmpty())
        {
            out.Fill(band, pixel);
            return;
        }
        out.Fill(wxRect(0, band.y, band.width, area.y - band.y), pixel);
        out.Fill(wxRect(0, area.GetBottom() + 1, band.width, band.GetBottom() - area.GetBottom()), pixel);
        out.Fill(wxRect(0, area.y, area.x, area.height), pixel);
        out.Fill(wxRect(area.GetRight() + 1, area.y, band.width - area.GetRight() - 1, area.height), pixel);
    }

    Source m_bitmap;
    Arrangement m_arrangement;
    RgbColour m_colour;
    const PixelFormat& m_format;
    wxSize m_screen;
    MonitorPictures m_pictures;
    std::vector<wxRect> m_areas;
};

bool IsTrueColour(const Visual* visual)
{
    return visual->c_class == TrueColor || visual->c_class == DirectColor;
}

// One band of the screen and its transfer into the pixmap: through shared memory where the server
// offers it (a local server), which saves copying the pixels through the socket.
class BandImage
{
public:
    BandImage(Display* display, Visual* visual, int depth, int width, int height, bool shared)
        : m_display(display)
    {
        if (shared)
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
    ~BandImage()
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
    BandImage(const BandImage&) = delete;
    BandImage& operator=(const BandImage&) = delete;

    XImage* Get() const { return m_image; }
    bool IsShared() const { return m_shared; }

    /// Sends the band's first rows to row top of the target. From shared memory the server reads the
    /// pixels later: the band may be written again only after a round trip.
    void PutInto(Drawable target, GC gc, int top, int rows)
    {
        if (m_shared)
            XShmPutImage(m_display, target, gc, m_image, 0, 0, 0, top, static_cast<unsigned>(m_image->width),
                         static_cast<unsigned>(rows), False);
        else
            XPutImage(m_display, target, gc, m_image, 0, 0, 0, top, static_cast<unsigned>(m_image->width),
                      static_cast<unsigned>(rows));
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

// Bytes of one band: two bands in memory instead of a screen. Bands of 2 MB took no less time than
// these (a band costs one round trip) and 3 MB more at the peak of a 1920x1080 change.
constexpr size_t kBandBytes = 512u << 10;

// The screen composed and sent into the pixmap band by band. With shared memory two bands take
// turns, so that the server copies one while the next is composed. False when there is not even
// memory for one band.
bool PaintPixmap(Display* display, Visual* visual, int depth, const wxSize& screen, Pixmap pixmap,
                 ScreenComposer& composer)
{
    const size_t rowBytes = static_cast<size_t>(screen.x) * 4;
    const int bandRows =
        static_cast<int>(std::min<size_t>(screen.y, std::max<size_t>(1, kBandBytes / rowBytes)));
    const bool shared = XShmQueryExtension(display);
    std::unique_ptr<BandImage> bands[2];
    bands[0] = std::make_unique<BandImage>(display, visual, depth, screen.x, bandRows, shared);
    if (!bands[0]->Get())
        return false;
    if (bands[0]->IsShared() && bandRows < screen.y)
    {
        bands[1] = std::make_unique<BandImage>(display, visual, depth, screen.x, bandRows, true);
        if (!bands[1]->Get() || !bands[1]->IsShared())
            bands[1].reset();
    }
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    int turn = 0;
    for (int top = 0; top < screen.y; top += bandRows, turn ^= 1)
    {
        BandImage& band = bands[1] ? *bands[turn] : *bands[0];
        const int rows = std::min(bandRows, screen.y - top);
        composer.ComposeBand(band.Get(), top, rows);
        // The server has taken every band sent before this one, so the one composed next is free.
        if (band.IsShared())
            XSync(display, False);
        band.PutInto(pixmap, gc, top, rows);
        XFlush(display);
    }
    XFreeGC(display, gc);
    // The segments may only go once the server has read them.
    XSync(display, False);
    return true;
}

wxString NoDisplayMessage()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !name[0])
        // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
        return _("there is no X display (DISPLAY is not set)");
    // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
    return wxString::Format(_("the X display \"%s\" cannot be opened"), wxString::FromUTF8(name));
}

// The display's root window and the way its pixels are laid out, asked once for both the colour and
// the wallpaper.
struct Root
{
    explicit Root(Display* display)
        : m_screen(DefaultScreen(display)), m_root(RootWindow(display, m_screen)),
          m_visual(DefaultVisual(display, m_screen)), m_depth(DefaultDepth(display, m_screen)),
          m_size(DisplayWidth(display, m_screen), DisplayHeight(display, m_screen))
    {
    }

    int m_screen;
    Window m_root;
    Visual* m_visual;
    int m_depth;
    wxSize m_size;
};

// The change's own connection, or one of this call's own when it has none.
Display* OpenDisplay(X11Connection* connection)
{
    if (connection)
        return connection->Release();
    X11Connection own;
    return own.Release();
}

} // namespace

Result SetX11Wallpaper(const wxString& bitmapPath, Arrangement arrangement, const RgbColour& colour,
                       const std::vector<Monitor>& monitors, const MonitorFitter& fitter,
                       const WallpaperPixels& pixels, X11Connection* connection,
                       std::vector<DesktopNotice>* notices)
{
    // The pixels the change holds are the bitmap's own: the file is written for the record only.
    Source source = FromPixels(pixels);
    std::vector<unsigned char> file;
    PixelImage picture;
    if (source.IsEmpty())
    {
        if (!ReadWholeFile(bitmapPath, file) || !ReadPlainBmp(file, source))
        {
            file.clear();
            source = Source();
            if (!LoadPictureFile(bitmapPath, wxSize(), picture))
                // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
                return Result::Fail(wxString::Format(_("the bitmap \"%s\" cannot be read"), bitmapPath));
            source = FromImage(picture);
        }
    }

    // The pixmap belongs to the connection that made it, which stays open until the pixmap is
    // published and is then closed with its resources kept: the next setter frees the pixmap by
    // killing that client (XKillClient). That client must never be a changer still at work, as it
    // would be when several changers overlap; so the connection is closed while it still holds the
    // server grab under which it published the pixmap, and no other client can see the pixmap before
    // it is gone. Until then the connection keeps the default close-down mode, so a changer killed
    // meanwhile leaves no screen-sized pixmap behind in the server.
    Display* display = OpenDisplay(connection);
    if (!display)
        return Result::Fail(NoDisplayMessage());
    std::unique_ptr<Display, int (*)(Display*)> owner(display, XCloseDisplay);
    const Root root(display);
    if (!IsTrueColour(root.m_visual))
        // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
        return Result::Fail(_("the X display's colour model is not supported"));
    const wxSize size = root.m_size;
    const PixelFormat format(root.m_visual);
    ScreenComposer composer(source, arrangement, colour, format, size, monitors, fitter, notices);
    XErrorTrap trap(display);
    const Pixmap pixmap = XCreatePixmap(display, root.m_root, static_cast<unsigned>(size.x),
                                        static_cast<unsigned>(size.y), static_cast<unsigned>(root.m_depth));
    const bool painted = PaintPixmap(display, root.m_visual, root.m_depth, size, pixmap, composer);
    if (!painted || trap.Errors() > 0)
    {
        // In the default close-down mode the pixmap goes with the connection.
        if (!painted)
            return Result::Fail(
                // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
                wxString::Format(_("there is not enough memory for a %dx%d wallpaper"), size.x, size.y));
        // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
        return Result::Fail(_("the X server refused the wallpaper's pixels"));
    }
    const Atom rootAtom = XInternAtom(display, "_XROOTPMAP_ID", False);
    const Atom esetrootAtom = XInternAtom(display, "ESETROOT_PMAP_ID", False);
    // Read, free and publish as one step, so that two changers never both free the same pixmap
    // or leave one of theirs behind unnamed.
    XGrabServer(display);
    // Kept past the connection from before anything names it: a changer killed after publishing
    // it must leave a pixmap that the next setter can free, never a name of one already gone.
    XSetCloseDownMode(display, RetainPermanent);
    // The previous setter kept its pixmap alive after it ended; when both atoms name it, it was
    // left for the next setter to free, so this does not leak a screen-sized pixmap per change.
    const Pixmap previousRoot = ReadPixmapAtom(display, root.m_root, rootAtom);
    const Pixmap previousEsetroot = ReadPixmapAtom(display, root.m_root, esetrootAtom);
    if (previousRoot != None && previousRoot == previousEsetroot)
    {
        XKillClient(display, previousRoot);
        // Names left by a setter that was killed before it could publish its own may stand for a
        // client that is gone already: there is nothing to free, and no failure of this change.
        trap.Forget();
    }

    const unsigned long id = pixmap;
    XChangeProperty(display, root.m_root, rootAtom, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&id), 1);
    XChangeProperty(display, root.m_root, esetrootAtom, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&id), 1);
    // Seen directly when no compositor or desktop window draws the background.
    XSetWindowBackgroundPixmap(display, root.m_root, pixmap);
    XClearWindow(display, root.m_root);
    if (trap.Errors() > 0)
    {
        // Nothing names a pixmap that goes with the connection.
        XDeleteProperty(display, root.m_root, rootAtom);
        XDeleteProperty(display, root.m_root, esetrootAtom);
        XSetCloseDownMode(display, DestroyAll);
        // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
        return Result::Fail(_("the X server refused part of setting the wallpaper"));
    }
    // Closing the connection ends the grab.
    return Result::Ok();
}

Result SetX11Colour(const RgbColour& colour, X11Connection* connection)
{
    X11Connection own;
    Display* display = (connection ? *connection : own).Get();
    if (!display)
        return Result::Fail(NoDisplayMessage());
    const Root root(display);
    // A published wallpaper covers the whole screen; the colour shows with the next wallpaper.
    if (ReadPixmapAtom(display, root.m_root, XInternAtom(display, "_XROOTPMAP_ID", False)) != None)
        return Result::Ok();
    if (!IsTrueColour(root.m_visual))
        // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
        return Result::Fail(_("the X display's colour model is not supported"));
    XErrorTrap trap(display);
    XSetWindowBackground(display, root.m_root,
                         PixelFormat(root.m_visual).Pixel(colour.Red(), colour.Green(), colour.Blue()));
    XClearWindow(display, root.m_root);
    if (trap.Errors() > 0)
        // TRANSLATORS: Completes "<desktop> did not take the wallpaper: ...".
        return Result::Fail(_("the X server refused the colour"));
    return Result::Ok();
}

DesktopDescriptor X11Desktop()
{
    DesktopDescriptor d;
    d.m_backend = "x11";
    d.m_displayName = N_("The X11 desktop");
    // Painting the root window of Xwayland would show nothing on a Wayland desktop.
    d.m_runsIn = [](const SessionFacts& facts) { return facts.m_x11 && !facts.m_wayland; };
    d.m_drawsOnRootWindow = true;
    d.m_drawsEachMonitor = true;
    d.m_setColour = [](const WallpaperRequest& request)
    { return SetX11Colour(request.m_colour, request.m_x11); };
    d.m_setWallpaper = [](const WallpaperRequest& request)
    {
        return SetX11Wallpaper(request.m_bitmapPath, request.m_arrangement, request.m_colour,
                               MonitorsOf(request.Monitors()), request.m_fitter, request.m_pixels,
                               request.m_x11, request.m_notices);
    };
    return d;
}

} // namespace platform
