// BMP pictures, decoded with stb_image's BMP reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Decoding.h"
#include "picture/PixelLimits.h"

namespace
{

// What the decoder may allocate for the picture being read: its one output buffer, of the declared
// size. A header that stb reads differently from ours can then never make it allocate more.
struct Allowance
{
    size_t m_bytes = 0;
    bool m_outOfMemory = false;
};
thread_local Allowance* t_allowance = nullptr;

void* BmpMalloc(size_t bytes)
{
    if (!t_allowance || bytes > t_allowance->m_bytes)
        return nullptr;
    void* p = std::malloc(bytes);
    if (!p)
        t_allowance->m_outOfMemory = true;
    return p;
}

} // namespace

// The implementation is compiled here, from the header Debian's libstb-dev ships, rather than linked
// from its shared libstb: only the BMP reader is built (no other format's parser is reachable from a
// file), its allocations go through the allowance above, and its largest side is the picture limit.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS static_cast<int>(kMaxPicturePixels)
#define STBI_MALLOC(bytes) BmpMalloc(bytes)
// The BMP reader never grows a buffer.
#define STBI_REALLOC(p, bytes) nullptr
#define STBI_FREE(p) std::free(p)
#include <stb_image.h>

namespace
{

long long FileSize(std::FILE* file)
{
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return -1;
    const long long size = _ftelli64(file);
    return _fseeki64(file, 0, SEEK_SET) == 0 ? size : -1;
#else
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    const long long size = ftello(file);
    return fseeko(file, 0, SEEK_SET) == 0 ? size : -1;
#endif
}

// The fields of a BMP file's header that the programs read, from the file header and the info
// header in either layout: the 12-byte one of OS/2 and the 40-byte (or larger) one of Windows.
struct BmpHeader
{
    uint32_t m_pixelOffset = 0;
    uint32_t m_headerSize = 0;
    wxSize m_size;
    uint32_t m_bitsPerPixel = 0;
    uint32_t m_compression = 0; // none in the 12-byte layout
};

// The bytes that hold every field of BmpHeader; a file must have the first kBmpHeaderMinimum of them.
constexpr size_t kBmpHeaderBytes = 34;
constexpr size_t kBmpHeaderMinimum = 26;

// Reads the fields from the file's first kBmpHeaderBytes bytes (zeros for those past its end). The
// size may still be unusable (a side of zero or less), which the loader refuses for every format.
ResultOr<BmpHeader> ParseBmpHeader(const unsigned char* b, const wxString& path)
{
    BmpHeader header;
    header.m_pixelOffset = Le32(b + 10);
    header.m_headerSize = Le32(b + 14);
    if (header.m_headerSize == 12)
    {
        header.m_size = wxSize(static_cast<int>(Le16(b + 18)), static_cast<int>(Le16(b + 20)));
        header.m_bitsPerPixel = Le16(b + 24);
        return header;
    }
    const int32_t w = static_cast<int32_t>(Le32(b + 18)), h = static_cast<int32_t>(Le32(b + 22));
    // A negative height only marks a top-down bitmap.
    if (h == INT32_MIN)
        return Unreadable(path);
    header.m_size = wxSize(w, std::abs(h));
    header.m_bitsPerPixel = Le16(b + 28);
    header.m_compression = Le32(b + 30);
    return header;
}

// stb reads zeros past the end of the data and skips a pixel offset beyond it, so a file cut short
// would decode, padded with black, and a tiny file declaring a large picture would make it allocate
// and fill all of it. The pixels' bytes are therefore counted against the file's size before anything
// is decoded. The last row's padding is not needed: stb does not read it.
bool HasThePixelsBytes(const BmpHeader& header, const wxSize& size, long long fileSize)
{
    const uint32_t bitsPerPixel = header.m_bitsPerPixel;
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 &&
        bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    const unsigned long long rowBits = static_cast<unsigned long long>(size.GetWidth()) * bitsPerPixel;
    const unsigned long long stride = (rowBits + 31) / 32 * 4;
    const unsigned long long needed = header.m_pixelOffset +
                                      stride * static_cast<unsigned long long>(size.GetHeight() - 1) +
                                      (rowBits + 7) / 8;
    return fileSize >= 0 && needed <= static_cast<unsigned long long>(fileSize);
}

struct Source
{
    std::FILE* m_file;
    bool m_readPastEnd = false;
};

int ReadBytes(void* user, char* data, int size)
{
    Source& source = *static_cast<Source*>(user);
    const size_t got = std::fread(data, 1, static_cast<size_t>(size), source.m_file);
    // stb asks for more only when it needs a byte; none left means the data ends early.
    if (got == 0 && size > 0)
        source.m_readPastEnd = true;
    return static_cast<int>(got);
}

void SkipBytes(void* user, int count)
{
    Source& source = *static_cast<Source*>(user);
    if (std::fseek(source.m_file, count, SEEK_CUR) != 0)
        source.m_readPastEnd = true;
}

int AtEnd(void* user)
{
    return std::feof(static_cast<Source*>(user)->m_file);
}

constexpr stbi_io_callbacks kCallbacks = {ReadBytes, SkipBytes, AtEnd};

using StbBytes = std::unique_ptr<unsigned char, decltype(&std::free)>;

// Moves red, green and blue of each four-byte pixel to the front of the same buffer, the alpha bytes
// to alpha (if given), and gives back the memory of the fourth bytes. Each pixel's three bytes land at
// or before where its four bytes were read, so nothing is overwritten before it is read.
StbBytes PackRgb(StbBytes rgba, size_t pixels, unsigned char* alpha)
{
    unsigned char* p = rgba.get();
    for (size_t i = 0; i < pixels; ++i)
    {
        p[3 * i] = p[4 * i];
        p[3 * i + 1] = p[4 * i + 1];
        p[3 * i + 2] = p[4 * i + 2];
        if (alpha)
            alpha[i] = p[4 * i + 3];
    }
    // A smaller block: the allocator keeps it in place, and if it cannot, the larger one still serves.
    if (void* smaller = std::realloc(p, pixels * 3))
    {
        rgba.release();
        rgba.reset(static_cast<unsigned char*>(smaller));
    }
    return rgba;
}

// What stb's reading of the header found: the size, the bits per pixel and the colour masks that it
// decodes with. Read by stb's own header parser, so that nothing here can disagree with the decoder.
struct BmpLayout
{
    long long m_width = 0;
    long long m_height = 0;
    int m_bitsPerPixel = 0;
    int m_headerSize = 0;
    unsigned m_masks[3] = {};
};

bool ReadLayout(std::FILE* file, BmpLayout& layout)
{
    Source source{file};
    stbi__context context;
    stbi__start_callbacks(&context, const_cast<stbi_io_callbacks*>(&kCallbacks), &source);
    stbi__bmp_data info;
    info.all_a = 255;
    if (!stbi__bmp_parse_header(&context, &info) || std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    // The height is as the header has it, negative for rows from the top (and in 64 bits, so that the
    // most negative one has a size too).
    layout.m_width = context.img_x;
    const long long height = static_cast<int>(context.img_y);
    layout.m_height = height < 0 ? -height : height;
    layout.m_bitsPerPixel = info.bpp;
    layout.m_headerSize = info.hsz;
    layout.m_masks[0] = info.mr;
    layout.m_masks[1] = info.mg;
    layout.m_masks[2] = info.mb;
    return true;
}

// stb widens a channel of fewer than 8 bits by repeating its bits (31 becomes 255); the framework's
// reader, which decoded these pictures before, shifts them (31 becomes 248). Dropping the repeated low
// bits gives the framework's colours, so that a wallpaper looks as it did.
void ShiftNarrowChannels(unsigned char* rgb, size_t pixels, const unsigned (&masks)[3])
{
    unsigned char keep[3];
    for (int c = 0; c < 3; ++c)
    {
        const int bits = stbi__bitcount(masks[c]);
        keep[c] = static_cast<unsigned char>(bits >= 8 ? 0xFF : 0xFF << (8 - bits));
    }
    if (keep[0] == 0xFF && keep[1] == 0xFF && keep[2] == 0xFF)
        return;
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[3 * i + c] &= keep[c];
}

// Decodes the file into a picture of the request's declared size: colour rows from the top, and an
// alpha channel when the file has one that is not wholly opaque. Refuses a damaged or unsupported
// file (run-length or embedded JPEG/PNG data, fewer bytes than the pixels need, another size than
// declared). Nothing larger than the declared size is ever allocated.
ResultOr<PixelImage> DecodeBmp(std::FILE* file, const DecodeRequest& request)
{
    const wxString& path = request.m_path;
    const int width = request.m_declaredSize.GetWidth(), height = request.m_declaredSize.GetHeight();
    if (!file || width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPicturePixels)
        return Unreadable(path);
    unsigned char start[kBmpHeaderBytes] = {};
    const long long fileSize = FileSize(file);
    if (std::fread(start, 1, sizeof start, file) < kBmpHeaderMinimum || std::fseek(file, 0, SEEK_SET) != 0)
        return Unreadable(path);
    const ResultOr<BmpHeader> header = ParseBmpHeader(start, path);
    if (!header)
        return header.GetResult();
    if (!HasThePixelsBytes(*header, request.m_declaredSize, fileSize))
        return Unreadable(path);

    // stb's own reading of the header must find the declared size before it allocates anything.
    BmpLayout layout;
    if (!ReadLayout(file, layout) || layout.m_width != width || layout.m_height != height)
        return Unreadable(path);
    // stb counts an OS/2 bitmap's palette from the wrong header size: it would lose the last colours
    // of a full palette, and read a short one from the pixels' bytes.
    if (layout.m_headerSize == 12 && layout.m_bitsPerPixel < 16)
        return Unreadable(path);
    // As before, only 32-bit pixels without colour masks carry alpha; stb also takes it from the
    // masks of newer headers, which the framework's reader left out.
    const bool alphaInFile =
        layout.m_bitsPerPixel == 32 && layout.m_headerSize != 12 && header->m_compression == 0;

    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    Allowance allowance;
    allowance.m_bytes = pixels * 4;
    Source source{file};
    int x = 0, y = 0, channels = 0;
    t_allowance = &allowance;
    StbBytes decoded(stbi_load_from_callbacks(&kCallbacks, &source, &x, &y, &channels, 0), &std::free);
    t_allowance = nullptr;
    if (!decoded)
        return allowance.m_outOfMemory ? OutOfMemory(path) : Unreadable(path);
    if (source.m_readPastEnd || x != width || y != height || (channels != 3 && channels != 4))
        return Unreadable(path);

    PixelImage picture;
    if (channels == 4)
    {
        // An alpha channel that leaves every pixel opaque is no alpha channel: stb also makes 32-bit
        // pixels whose fourth bytes are all zero (unused) opaque.
        const unsigned char* p = decoded.get();
        bool opaque = true;
        for (size_t i = 0; i < pixels && opaque && alphaInFile; ++i)
            opaque = p[4 * i + 3] == 255;
        if (opaque)
        {
            decoded = PackRgb(std::move(decoded), pixels, nullptr);
        }
        else
        {
            StbBytes alpha(static_cast<unsigned char*>(std::malloc(pixels)), &std::free);
            if (!alpha)
                return OutOfMemory(path);
            decoded = PackRgb(std::move(decoded), pixels, alpha.get());
            if (!picture.Adopt(width, height, decoded.release()) || !picture.AdoptAlpha(alpha.release()))
                return OutOfMemory(path);
            return picture;
        }
    }
    if (layout.m_bitsPerPixel == 16)
        ShiftNarrowChannels(decoded.get(), pixels, layout.m_masks);
    if (!picture.Adopt(width, height, decoded.release()))
        return OutOfMemory(path);
    return picture;
}

class BmpFormatImpl : public PictureFormat
{
public:
    const std::vector<const char*>& GetExtensions() const override
    {
        static const std::vector<const char*> kExtensions = {"bmp"};
        return kExtensions;
    }

    bool HasSignature(const unsigned char* start) const override
    {
        return start[0] == 'B' && start[1] == 'M';
    }

    ResultOr<wxSize> ReadDeclaredSize(HeaderReader& in, const wxString& path) const override
    {
        unsigned char b[kBmpHeaderBytes] = {};
        if (!in.Read(0, b, kBmpHeaderMinimum))
            return Unreadable(path);
        // The fields past the minimum are not needed for the size.
        const ResultOr<BmpHeader> header = ParseBmpHeader(b, path);
        if (!header)
            return header.GetResult();
        return header->m_size;
    }

    ResultOr<PixelImage> Decode(std::FILE* file, const DecodeRequest& request) const override
    {
        return DecodeBmp(file, request);
    }
};

} // namespace

const PictureFormat& BmpFormat()
{
    static const BmpFormatImpl kFormat;
    return kFormat;
}
