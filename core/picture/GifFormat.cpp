// GIF pictures, decoded with giflib: the framework's own GIF reader crashes on some malformed files
// that pass any header check short of a full parse, and giflib is the hardened decoder.
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <vector>

#include "Decoding.h"
#include "picture/PixelLimits.h"

namespace
{

// Walks the records as giflib's reader does, up to the end of the first frame's data, which is all
// the decoder reads: the picture is the first frame at its own size. False where giflib stops.
bool ReadGifSize(HeaderReader& in, wxSize& size)
{
    unsigned char b[10];
    if (!in.Read(10, b, 1))
        return false;
    wxFileOffset pos = 13;
    if (b[0] & 0x80)
        pos += 3 * (1 << ((b[0] & 7) + 1));
    for (;;)
    {
        if (!in.Read(pos, b, 1))
            return false;
        const bool frame = b[0] == 0x2C;
        if (frame)
        {
            if (!in.Read(pos + 1, b, 9))
                return false;
            size = wxSize(static_cast<int>(Le16(b + 4)), static_cast<int>(Le16(b + 6)));
            if (size.GetWidth() == 0 || size.GetHeight() == 0)
                return false;
            // Too large to decode: the loader refuses it by this size.
            if (static_cast<long long>(size.GetWidth()) * size.GetHeight() > kMaxPicturePixels)
                return true;
            pos += 10;
            if (b[8] & 0x80)
                pos += 3 * (1 << ((b[8] & 7) + 1));
            if (!in.Read(pos, b, 1))
                return false;
            // Encoders write 2 to 8 (some write 1 for two colours); giflib refuses more than 8.
            if (b[0] < 1 || b[0] > 8)
                return false;
            ++pos;
        }
        else if (b[0] == 0x21)
        {
            // The label byte, then data blocks like a frame's.
            pos += 2;
        }
        else
        {
            // The trailer before any frame, or a byte that starts no record: giflib stops there
            // with an error, so there is no picture.
            return false;
        }
        // Data blocks up to the empty one that ends them; a file cut short inside them is refused.
        for (;;)
        {
            if (!in.Read(pos, b, 1))
                return false;
            pos += 1 + b[0];
            if (b[0] == 0)
                break;
        }
        if (frame)
            return true;
    }
}

int ReadGifBytes(GifFileType* gif, GifByteType* buffer, int length)
{
    return static_cast<int>(
        std::fread(buffer, 1, static_cast<size_t>(length), static_cast<std::FILE*>(gif->UserData)));
}

struct GifCloser
{
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Decodes the frame whose descriptor giflib has just read, with the transparent colour of the last
// graphic control block before it.
ResultOr<PixelImage> DecodeGifFrame(GifFileType* gif, const GraphicsControlBlock& control,
                                    const wxString& path)
{
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    const int width = frame.Width;
    const int height = frame.Height;
    if (!map || map->ColorCount <= 0 || width <= 0 || height <= 0 ||
        static_cast<long long>(width) * height > kMaxPicturePixels)
        return Unreadable(path);
    std::vector<GifPixelType> raster(static_cast<size_t>(width) * height);
    // Interlaced frames come in four passes over every 8th, 8th, 4th and 2nd row.
    static const int kFirstRow[] = {0, 4, 2, 1}, kRowStep[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass)
    {
        const int first = frame.Interlace ? kFirstRow[pass] : 0;
        const int step = frame.Interlace ? kRowStep[pass] : 1;
        for (int y = first; y < height; y += step)
        {
            if (DGifGetLine(gif, &raster[static_cast<size_t>(y) * width], width) == GIF_ERROR)
                return Unreadable(path);
        }
    }
    PixelImage picture;
    if (!picture.Create(width, height))
        return OutOfMemory(path);
    unsigned char* rgb = picture.GetData();
    for (size_t i = 0; i < raster.size(); ++i)
    {
        const int index = raster[i];
        unsigned char* out = rgb + 3 * i;
        if (index == control.TransparentColor)
        {
            out[0] = 255;
            out[1] = 0;
            out[2] = 255;
            continue;
        }
        const GifColorType colour = map->Colors[index < map->ColorCount ? index : 0];
        out[0] = colour.Red;
        out[1] = colour.Green;
        out[2] = colour.Blue;
        if (control.TransparentColor != NO_TRANSPARENT_COLOR && out[0] == 255 && out[1] == 0 && out[2] == 255)
            out[2] = 254;
    }
    if (control.TransparentColor != NO_TRANSPARENT_COLOR)
        picture.SetMaskColour(RgbColour{255, 0, 255});
    return picture;
}

class GifFormatImpl : public PictureFormat
{
public:
    const std::vector<const char*>& GetExtensions() const override
    {
        static const std::vector<const char*> kExtensions = {"gif"};
        return kExtensions;
    }

    bool HasSignature(const unsigned char* start) const override
    {
        return std::memcmp(start, "GIF87a", 6) == 0 || std::memcmp(start, "GIF89a", 6) == 0;
    }

    ResultOr<wxSize> ReadDeclaredSize(HeaderReader& in, const wxString& path) const override
    {
        wxSize size;
        if (!ReadGifSize(in, size))
            return Unreadable(path);
        return size;
    }

    // The result is the framework's: the first frame at its own size, its transparent colour turned
    // into a magenta mask (real magenta nudged to 254 blue). Only the records up to the first frame
    // are read; later frames are never decoded.
    ResultOr<PixelImage> Decode(std::FILE* file, const DecodeRequest& request) const override
    {
        int error = 0;
        const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(file, ReadGifBytes, &error));
        if (!gif)
            return Unreadable(request.m_path);
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        bool more = true;
        while (more)
        {
            GifRecordType record = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
                break;
            if (record == IMAGE_DESC_RECORD_TYPE)
            {
                if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
                    break;
                return DecodeGifFrame(gif.get(), control, request.m_path);
            }
            if (record != EXTENSION_RECORD_TYPE)
                break;
            int code = 0;
            GifByteType* block = nullptr;
            more = DGifGetExtension(gif.get(), &code, &block) != GIF_ERROR;
            if (more && code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4)
                DGifExtensionToGCB(block[0], block + 1, &control);
            while (more && block)
                more = DGifGetExtensionNext(gif.get(), &block) != GIF_ERROR;
        }
        return Unreadable(request.m_path);
    }
};

} // namespace

const PictureFormat& GifFormat()
{
    static const GifFormatImpl kFormat;
    return kFormat;
}
