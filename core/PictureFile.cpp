#include "core/PictureFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gif_lib.h>
#include <jpeglib.h>
#include <memory>
#include <new>
#include <png.h>
#include <vector>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "core/BmpFile.h"
#include "core/BoxAveraging.h"
#include "core/Fitting.h"
#include "core/Settings.h"

namespace
{

class HeaderReader
{
public:
    explicit HeaderReader(const wxString& path)
    {
        wxLogNull noFrameworkMessages;
        m_ok = m_file.Open(path, wxFile::read);
    }

    bool IsOk() const { return m_ok; }

    // Reads through a window of the file: the GIF check walks every block of a possibly large file.
    bool Read(wxFileOffset offset, unsigned char* buffer, size_t count)
    {
        if (!m_ok || offset < 0 || count > sizeof m_window)
            return false;
        if (offset < m_windowStart ||
            offset + wxFileOffset(count) > m_windowStart + wxFileOffset(m_windowSize))
        {
            wxLogNull noFrameworkMessages;
            if (m_file.Seek(offset) != offset)
                return false;
            const ssize_t got = m_file.Read(m_window, sizeof m_window);
            if (got == wxInvalidOffset)
                return false;
            m_windowStart = offset;
            m_windowSize = static_cast<size_t>(got);
            if (m_windowSize < count)
                return false;
        }
        std::memcpy(buffer, m_window + (offset - m_windowStart), count);
        return true;
    }

private:
    wxFile m_file;
    bool m_ok = false;
    unsigned char m_window[16384];
    wxFileOffset m_windowStart = 0;
    size_t m_windowSize = 0;
};

uint32_t Be16(const unsigned char* p)
{
    return uint32_t(p[0]) << 8 | p[1];
}
uint32_t Le16(const unsigned char* p)
{
    return uint32_t(p[1]) << 8 | p[0];
}
uint32_t Be32(const unsigned char* p)
{
    return Be16(p) << 16 | Be16(p + 2);
}
uint32_t Le32(const unsigned char* p)
{
    return Le16(p + 2) << 16 | Le16(p);
}

bool ReadPngSize(HeaderReader& in, wxSize& size)
{
    unsigned char b[24];
    if (!in.Read(0, b, sizeof b) || std::memcmp(b + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t w = Be32(b + 16), h = Be32(b + 20);
    if (w > INT32_MAX || h > INT32_MAX)
        return false;
    size = wxSize(static_cast<int>(w), static_cast<int>(h));
    return true;
}

bool ReadBmpSize(HeaderReader& in, wxSize& size)
{
    unsigned char b[26];
    if (!in.Read(0, b, sizeof b))
        return false;
    const uint32_t headerSize = Le32(b + 14);
    if (headerSize == 12)
    {
        size = wxSize(static_cast<int>(Le16(b + 18)), static_cast<int>(Le16(b + 20)));
        return true;
    }
    const int32_t w = static_cast<int32_t>(Le32(b + 18)), h = static_cast<int32_t>(Le32(b + 22));
    // A negative height only marks a top-down bitmap.
    if (h == INT32_MIN)
        return false;
    size = wxSize(w, std::abs(h));
    return true;
}

// Walks the records as giflib's reader does, up to the end of the first frame's data, which is all
// the decoder reads: the picture is the first frame at its own size.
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
            // Too large to decode: the caller refuses it by this size.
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

bool ReadJpegSize(HeaderReader& in, wxSize& size)
{
    unsigned char b[9];
    wxFileOffset pos = 2;
    for (int segments = 0; segments < 100000; ++segments)
    {
        if (!in.Read(pos, b, 1))
            return false;
        if (b[0] != 0xFF)
            return false;
        // Any number of fill bytes may come before the marker code.
        do
        {
            if (!in.Read(++pos, b, 1))
                return false;
        } while (b[0] == 0xFF);
        const unsigned marker = b[0];
        ++pos;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        if (marker == 0xD9 || marker == 0xDA)
            return false;
        if (!in.Read(pos, b, 2))
            return false;
        const uint32_t length = Be16(b);
        const bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader)
        {
            if (!in.Read(pos, b, 7))
                return false;
            size = wxSize(static_cast<int>(Be16(b + 5)), static_cast<int>(Be16(b + 3)));
            return true;
        }
        if (length < 2)
            return false;
        pos += length;
    }
    return false;
}

int ScaledSide(int side, int eighths)
{
    return static_cast<int>((static_cast<long long>(side) * eighths + 7) / 8);
}

struct JpegErrorTrap
{
    jpeg_error_mgr m_manager;
    std::jmp_buf m_jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorTrap*>(info->err)->m_jump, 1);
}

int ReadGifBytes(GifFileType* gif, GifByteType* buffer, int length)
{
    return static_cast<int>(
        std::fread(buffer, 1, static_cast<size_t>(length), static_cast<std::FILE*>(gif->UserData)));
}

// Decodes the frame whose descriptor giflib has just read, with the transparent colour of the last
// graphic control block before it.
bool DecodeGifFrame(GifFileType* gif, const GraphicsControlBlock& control, PixelImage& picture)
{
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    const int width = frame.Width;
    const int height = frame.Height;
    if (!map || map->ColorCount <= 0 || width <= 0 || height <= 0 ||
        static_cast<long long>(width) * height > kMaxPicturePixels)
        return false;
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
                return false;
        }
    }
    if (!picture.Create(width, height))
        throw std::bad_alloc();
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
    return true;
}

// The framework's GIF reader crashes on some malformed files that pass any header check short of a
// full parse; giflib is the hardened decoder. The result is the framework's: the first frame at its
// own size, its transparent colour turned into a magenta mask (real magenta nudged to 254 blue).
// Only the records up to the first frame are read; later frames are never decoded.
bool DecodeGif(std::FILE* file, PixelImage& picture)
{
    int error = 0;
    GifFileType* gif = DGifOpen(file, ReadGifBytes, &error);
    if (!gif)
        return false;
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    bool ok = false;
    bool more = true;
    while (more)
    {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            break;
        if (record == IMAGE_DESC_RECORD_TYPE)
        {
            try
            {
                ok = DGifGetImageDesc(gif) != GIF_ERROR && DecodeGifFrame(gif, control, picture);
            }
            catch (const std::bad_alloc&)
            {
                DGifCloseFile(gif, &error);
                picture.Destroy();
                throw;
            }
            break;
        }
        if (record != EXTENSION_RECORD_TYPE)
            break;
        int code = 0;
        GifByteType* block = nullptr;
        more = DGifGetExtension(gif, &code, &block) != GIF_ERROR;
        if (more && code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4)
            DGifExtensionToGCB(block[0], block + 1, &control);
        while (more && block)
            more = DGifGetExtensionNext(gif, &block) != GIF_ERROR;
    }
    DGifCloseFile(gif, &error);
    if (!ok)
        picture.Destroy();
    return ok;
}

// Warnings (a truncated file, say) are not errors: the decoder still gives a picture, as the
// framework's loader does.
void JpegMessage(j_common_ptr) {}

enum class JpegResult
{
    Decoded,
    Failed
};

// CMYK as photo editors store it in a JPEG, every channel inverted: the ink's complement is already
// the light that passes, so each colour is its channel dimmed by the black one.
void CmykRowToRgb(const unsigned char* cmyk, int width, unsigned char* rgb)
{
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3)
    {
        const unsigned k = cmyk[3];
        rgb[0] = static_cast<unsigned char>(cmyk[0] * k / 255);
        rgb[1] = static_cast<unsigned char>(cmyk[1] * k / 255);
        rgb[2] = static_cast<unsigned char>(cmyk[2] * k / 255);
    }
}

// Kept free of objects with destructors: a decoding error jumps straight back here. With a reduction,
// the rows go to it instead of into the picture, which the caller has made at the reduced size.
JpegResult DecodeJpeg(std::FILE* file, int eighths, PixelImage& picture, StreamingBoxReduction* reduction)
{
    jpeg_decompress_struct info;
    JpegErrorTrap trap;
    // A CMYK row is read here and turned into RGB; freed on every way out, the error jump included.
    unsigned char* volatile cmykRow = nullptr;
    info.err = jpeg_std_error(&trap.m_manager);
    trap.m_manager.error_exit = JpegErrorExit;
    trap.m_manager.output_message = JpegMessage;
    if (setjmp(trap.m_jump))
    {
        std::free(cmykRow);
        jpeg_destroy_decompress(&info);
        return JpegResult::Failed;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // The decoder scales in its inverse transform, which costs nothing and averages properly.
    info.scale_num = eighths;
    info.scale_denom = 8;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
    const bool sizeOk = reduction ? width == reduction->SourceWidth() && height == reduction->SourceHeight()
                                  : picture.Create(width, height);
    if (sizeOk && cmyk)
        cmykRow = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(width) * 4));
    if (info.output_components != (cmyk ? 4 : 3) || !sizeOk || (cmyk && !cmykRow))
    {
        std::free(cmykRow);
        jpeg_destroy_decompress(&info);
        return JpegResult::Failed;
    }
    const size_t stride = static_cast<size_t>(info.output_width) * 3;
    // Reads count rows into rows: straight for RGB, through the CMYK row otherwise.
    const auto readRows = [&info, cmyk, width, &cmykRow](JSAMPROW* rows, int count)
    {
        for (int done = 0; done < count;)
        {
            if (!cmyk)
            {
                done += static_cast<int>(jpeg_read_scanlines(&info, rows + done, count - done));
                continue;
            }
            JSAMPROW row = cmykRow;
            if (jpeg_read_scanlines(&info, &row, 1) == 1)
                CmykRowToRgb(cmykRow, width, rows[done++]);
        }
    };
    if (reduction)
    {
        JSAMPROW rows[256];
        while (info.output_scanline < info.output_height)
        {
            unsigned char* slice = reduction->NextSlice();
            const int count = std::min<int>(reduction->RowsPerSlice(), height - info.output_scanline);
            for (int i = 0; i < count; ++i)
                rows[i] = slice + i * stride;
            readRows(rows, count);
            reduction->Submit(count);
        }
    }
    else
    {
        unsigned char* data = picture.GetData();
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = data + info.output_scanline * stride;
            readRows(&row, 1);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(cmykRow);
    return JpegResult::Decoded;
}

enum class PngResult
{
    Decoded,
    Failed,
    Unsupported // transparency or interlacing with a reduction: decoded whole instead
};

[[noreturn]] void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Rows of red, green, blue and alpha split into the picture's colour and alpha.
void SplitRgbaRow(const unsigned char* rgba, int width, unsigned char* rgb, unsigned char* alpha)
{
    for (int x = 0; x < width; ++x, rgba += 4, rgb += 3)
    {
        rgb[0] = rgba[0];
        rgb[1] = rgba[1];
        rgb[2] = rgba[2];
        alpha[x] = rgba[3];
    }
}

// PNGs are converted as the framework's reader converts them (palette and grey to RGB, 16 bits cut
// to 8, transparency to alpha). Opaque, non-interlaced ones are read a row at a time, so that a
// reduction never needs the whole picture; the others need no reduction (the caller decodes them
// whole), and an interlaced picture with transparency is gathered whole before it is split, as its
// passes fill every row several times.
// Kept free of objects with destructors, as libpng's errors jump back here.
PngResult DecodePng(std::FILE* file, const wxSize& declaredSize, PixelImage& picture,
                    StreamingBoxReduction* reduction)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return PngResult::Failed;
    png_infop info = png_create_info_struct(png);
    unsigned char* volatile rgba = nullptr; // freed on every way out, the error jump included
    if (!info || setjmp(png_jmpbuf(png)))
    {
        std::free(rgba);
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return PngResult::Failed;
    }
    png_init_io(png, file);
    // The header was checked against the size limit; the decoder holds the file to that size.
    png_set_user_limits(png, static_cast<png_uint_32>(declaredSize.GetWidth()),
                        static_cast<png_uint_32>(declaredSize.GetHeight()));
    png_read_info(png, info);
    const int colourType = png_get_color_type(png, info);
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (reduction && (alpha || interlaced))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngResult::Unsupported;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    const size_t channels = alpha ? 4 : 3;
    const bool sizeOk = width == declaredSize.GetWidth() && height == declaredSize.GetHeight() &&
                        png_get_rowbytes(png, info) == static_cast<size_t>(width) * channels &&
                        (reduction ? width == reduction->SourceWidth() && height == reduction->SourceHeight()
                                   : picture.Create(width, height) && (!alpha || picture.AddAlpha()));
    if (sizeOk && alpha)
        rgba = static_cast<unsigned char*>(
            std::malloc(static_cast<size_t>(width) * 4 * (interlaced ? static_cast<size_t>(height) : 1)));
    if (!sizeOk || (alpha && !rgba))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngResult::Failed;
    }
    const size_t stride = static_cast<size_t>(width) * 3;
    if (alpha)
    {
        const size_t wide = static_cast<size_t>(width) * 4;
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < height; ++y)
            {
                unsigned char* row = rgba + (interlaced ? y * wide : 0);
                png_read_row(png, row, nullptr);
                if (!interlaced)
                    SplitRgbaRow(row, width, picture.GetData() + y * stride,
                                 picture.GetAlpha() + static_cast<size_t>(y) * width);
            }
        if (interlaced)
            for (int y = 0; y < height; ++y)
                SplitRgbaRow(rgba + y * wide, width, picture.GetData() + y * stride,
                             picture.GetAlpha() + static_cast<size_t>(y) * width);
    }
    else
    {
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < height;)
            {
                unsigned char* rows = reduction ? reduction->NextSlice() : picture.GetData() + y * stride;
                const int count = reduction ? std::min(reduction->RowsPerSlice(), height - y) : 1;
                for (int i = 0; i < count; ++i)
                    png_read_row(png, rows + i * stride, nullptr);
                if (reduction)
                    reduction->Submit(count);
                y += count;
            }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rgba);
    return PngResult::Decoded;
}

// The high-quality reduction to neededSize, run on the decoder's rows, where the picture shrinks in
// both directions (otherwise the scaling enlarges on one side, and does so from the whole picture).
// The picture is made at neededSize to receive it.
std::unique_ptr<StreamingBoxReduction> MakeReduction(const wxSize& decoded, const wxSize& neededSize,
                                                     bool reduceWhileDecoding, PixelImage& picture)
{
    if (!reduceWhileDecoding || neededSize.GetWidth() <= 0 || neededSize.GetHeight() <= 0 ||
        neededSize.GetWidth() >= decoded.GetWidth() || neededSize.GetHeight() >= decoded.GetHeight())
        return nullptr;
    if (!picture.Create(neededSize.GetWidth(), neededSize.GetHeight()))
        throw std::bad_alloc();
    return std::make_unique<StreamingBoxReduction>(decoded.GetWidth(), decoded.GetHeight(), picture.GetData(),
                                                   neededSize.GetWidth(), neededSize.GetHeight());
}

// Closed on every way out, a failed allocation included.
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

Result Unreadable(const wxString& path)
{
    return Result::Fail(wxString::Format(_("The picture \"%s\" could not be read: the file is damaged or is "
                                           "not a BMP, PNG, JPEG or GIF picture."),
                                         path),
                        FailureKind::PictureUnusable);
}

} // namespace

bool ReadPictureHeader(const wxString& path, PictureHeader& header)
{
    HeaderReader in(path);
    unsigned char magic[8];
    if (!in.IsOk() || !in.Read(0, magic, sizeof magic))
        return false;
    wxSize size;
    bool ok = false;
    PictureType type = PictureType::None;
    if (std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8) == 0)
    {
        type = PictureType::Png;
        ok = ReadPngSize(in, size);
    }
    else if (magic[0] == 0xFF && magic[1] == 0xD8)
    {
        type = PictureType::Jpeg;
        ok = ReadJpegSize(in, size);
    }
    else if (std::memcmp(magic, "GIF87a", 6) == 0 || std::memcmp(magic, "GIF89a", 6) == 0)
    {
        type = PictureType::Gif;
        ok = ReadGifSize(in, size);
    }
    else if (magic[0] == 'B' && magic[1] == 'M')
    {
        type = PictureType::Bmp;
        ok = ReadBmpSize(in, size);
    }
    if (!ok || size.GetWidth() <= 0 || size.GetHeight() <= 0)
        return false;
    header.m_type = type;
    header.m_size = size;
    return true;
}

wxSize GetNeededSize(const wxSize& trueSize, const wxSize& screenSize, WallpaperStyle style)
{
    if (style == WallpaperStyle::Scale)
    {
        const wxSize scaled = GetScaledSize(trueSize, screenSize);
        return wxSize(std::min(scaled.x, trueSize.x), std::min(scaled.y, trueSize.y));
    }
    if (style == WallpaperStyle::Cover)
    {
        // Compared in 64 bits before it becomes a size: a panorama's cover is far wider than an int.
        const CoverGeometry scaled = GetCoverGeometry(trueSize, screenSize);
        return wxSize(static_cast<int>(std::min<long long>(scaled.m_width, trueSize.GetWidth())),
                      static_cast<int>(std::min<long long>(scaled.m_height, trueSize.GetHeight())));
    }
    return trueSize;
}

int GetJpegScale(const wxSize& trueSize, const wxSize& neededSize)
{
    // Scales above one half leave the box filter that follows too little to average over: the
    // result then drifts from a full decode (measured about 40 dB at 6/8 against 42 to 47 dB at one
    // half and below), so such pictures are decoded whole.
    for (int eighths = 1; eighths <= 4; ++eighths)
        if (ScaledSide(trueSize.GetWidth(), eighths) >= neededSize.GetWidth() &&
            ScaledSide(trueSize.GetHeight(), eighths) >= neededSize.GetHeight())
            return eighths;
    return 8;
}

wxSize GetReducedJpegSize(const wxSize& trueSize, const wxSize& neededSize)
{
    const int eighths = GetJpegScale(trueSize, neededSize);
    return wxSize(ScaledSide(trueSize.GetWidth(), eighths), ScaledSide(trueSize.GetHeight(), eighths));
}

Result LoadPicture(const wxString& path, const PictureHeader& header, const wxSize& neededSize,
                   PixelImage& picture, bool reduceWhileDecoding)
{
    picture.Destroy();
    if (path.empty() || !wxFileName::FileExists(path))
    {
        return Result::Fail(path.empty() ? wxString(_("The queue entry names no picture file that exists."))
                                         : wxString::Format(_("The picture \"%s\" does not exist."), path),
                            FailureKind::PictureUnusable);
    }
    const long long pixels = static_cast<long long>(header.m_size.GetWidth()) * header.m_size.GetHeight();
    if (pixels > kMaxPicturePixels)
    {
        const long long millions = kMaxPicturePixels / 1000000;
        return Result::Fail(
            wxString::Format(wxPLURAL("The picture \"%s\" is too large to use: %d x %d pixels, more than "
                                      "the %lld million pixel a wallpaper picture may have.",
                                      "The picture \"%s\" is too large to use: %d x %d pixels, more than "
                                      "the %lld million pixels a wallpaper picture may have.",
                                      static_cast<unsigned>(millions)),
                             path, header.m_size.GetWidth(), header.m_size.GetHeight(), millions),
            FailureKind::PictureUnusable);
    }
    bool ok = false;
    try
    {
        if (header.m_type == PictureType::Jpeg)
        {
            const int eighths = neededSize.GetWidth() > 0 && neededSize.GetHeight() > 0
                                    ? GetJpegScale(header.m_size, neededSize)
                                    : 8;
            const wxSize decoded(ScaledSide(header.m_size.GetWidth(), eighths),
                                 ScaledSide(header.m_size.GetHeight(), eighths));
            const FileHandle file(wxFopen(path, "rb"));
            JpegResult result = JpegResult::Failed;
            if (file)
            {
                std::unique_ptr<StreamingBoxReduction> reduction =
                    MakeReduction(decoded, neededSize, reduceWhileDecoding, picture);
                result = DecodeJpeg(file.get(), eighths, picture, reduction.get());
                if (reduction && result == JpegResult::Decoded)
                    reduction->Finish();
            }
            if (result == JpegResult::Decoded)
                return Result::Ok();
            picture.Destroy();
            return Unreadable(path);
        }
        if (header.m_type == PictureType::Png)
        {
            const FileHandle file(wxFopen(path, "rb"));
            PngResult result = PngResult::Failed;
            if (file)
            {
                std::unique_ptr<StreamingBoxReduction> reduction =
                    MakeReduction(header.m_size, neededSize, reduceWhileDecoding, picture);
                result = DecodePng(file.get(), header.m_size, picture, reduction.get());
                if (reduction && result == PngResult::Decoded)
                    reduction->Finish();
                if (result == PngResult::Unsupported)
                {
                    // Transparency and interlacing are decoded whole, the reduction left to the fitting.
                    reduction.reset();
                    picture.Destroy();
                    std::rewind(file.get());
                    result = DecodePng(file.get(), header.m_size, picture, nullptr);
                }
            }
            if (result == PngResult::Decoded)
                return Result::Ok();
            picture.Destroy();
            return Unreadable(path);
        }
        if (header.m_type == PictureType::Gif || header.m_type == PictureType::Bmp)
        {
            const FileHandle file(wxFopen(path, "rb"));
            ok = file && (header.m_type == PictureType::Gif ? DecodeGif(file.get(), picture)
                                                            : DecodeBmp(file.get(), header.m_size, picture));
        }
        // Without a header read there is no declared size to check, so nothing is decoded.
    }
    catch (const std::bad_alloc&)
    {
        picture.Destroy();
        return Result::Fail(
            wxString::Format(_("The picture \"%s\" is too large to decode in the memory available."), path),
            FailureKind::PictureUnusable);
    }
    if (!ok)
    {
        picture.Destroy();
        return Unreadable(path);
    }
    return Result::Ok();
}

Result LoadPictureFile(const wxString& path, const wxSize& neededSize, PixelImage& picture)
{
    PictureHeader header;
    ReadPictureHeader(path, header);
    return LoadPicture(path, header, neededSize, picture);
}
