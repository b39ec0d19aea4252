#include "picture/PictureFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gif_lib.h>
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <memory>
#include <new>
#include <png.h>
#include <vector>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "base/WallpaperStyle.h"
#include "picture/BmpFile.h"
#include "picture/BoxAveraging.h"
#include "picture/Fitting.h"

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

    // The offset of the next marker at or after offset in a JPEG's entropy-coded data, and its code:
    // a 0xFF byte followed by one that is neither a stuffed zero, another 0xFF (fill) nor a restart
    // marker, which belong to the data. -1 at the end of the file.
    wxFileOffset FindMarker(wxFileOffset offset, unsigned& marker)
    {
        unsigned char pair[2];
        for (;;)
        {
            if (!Load(offset))
                return -1;
            const unsigned char* from = m_window + (offset - m_windowStart);
            const void* found = std::memchr(from, 0xFF, m_windowSize - (offset - m_windowStart));
            if (!found)
            {
                offset = m_windowStart + wxFileOffset(m_windowSize);
                continue;
            }
            offset += static_cast<const unsigned char*>(found) - from;
            if (!Read(offset, pair, 2))
                return -1;
            if (pair[1] != 0x00 && pair[1] != 0xFF && !(pair[1] >= 0xD0 && pair[1] <= 0xD7))
            {
                marker = pair[1];
                return offset;
            }
            offset += 1;
        }
    }

    // Reads through a window of the file: the GIF check walks every block of a possibly large file.
    bool Read(wxFileOffset offset, unsigned char* buffer, size_t count)
    {
        if (!m_ok || offset < 0 || count > sizeof m_window)
            return false;
        if (offset < m_windowStart ||
            offset + wxFileOffset(count) > m_windowStart + wxFileOffset(m_windowSize))
        {
            if (!Refill(offset) || m_windowSize < count)
                return false;
        }
        std::memcpy(buffer, m_window + (offset - m_windowStart), count);
        return true;
    }

private:
    // The window holds at least the byte at offset afterwards; false at the end of the file.
    bool Load(wxFileOffset offset)
    {
        if (!m_ok || offset < 0)
            return false;
        if (offset >= m_windowStart && offset < m_windowStart + wxFileOffset(m_windowSize))
            return true;
        return Refill(offset) && m_windowSize > 0;
    }

    bool Refill(wxFileOffset offset)
    {
        wxLogNull noFrameworkMessages;
        if (m_file.Seek(offset) != offset)
            return false;
        const ssize_t got = m_file.Read(m_window, sizeof m_window);
        if (got == wxInvalidOffset)
            return false;
        m_windowStart = offset;
        m_windowSize = static_cast<size_t>(got);
        return true;
    }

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

// More scans than this and a JPEG is refused: libjpeg-turbo's own tools stop at the same number,
// far above the ten or so that encoders write. Each scan is a pass over the whole picture (about
// 20 ms for a component of 8000 x 8000), so a file of thousands of nearly empty scans costs minutes.
constexpr int kMaxJpegScans = 500;

// What a JPEG's markers tell before anything is decoded, read as libjpeg reads them.
struct JpegLayout
{
    int m_scans = 0;         // counted up to kMaxJpegScans + 1
    bool m_scanData = false; // some scan holds entropy-coded data
    // The coefficients of the whole picture that libjpeg keeps for a progressive picture or one
    // whose components come in separate scans; nothing for a single interleaved scan.
    long long m_coefficientBytes = 0;
};

JpegLayout ReadJpegLayout(HeaderReader& in)
{
    JpegLayout layout;
    bool progressive = false;
    int components = 0, firstScanComponents = 0;
    long long coefficientBytes = 0;
    unsigned char b[8 + 3 * 255];
    wxFileOffset pos = 2;
    unsigned marker = 0;
    // Every step moves on by at least two bytes, so the walk ends with the file.
    while ((pos = in.FindMarker(pos, marker)) >= 0 && marker != 0xD9 && marker != 0xD8)
    {
        pos += 2;
        if (marker == 0x01)
            continue;
        if (!in.Read(pos, b, 2))
            break;
        const uint32_t length = Be16(b);
        if (length < 2)
            break;
        const bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader && components == 0 && in.Read(pos, b, 8) && b[7] > 0 &&
            in.Read(pos + 8, b + 8, 3 * size_t(b[7])))
        {
            progressive = marker == 0xC2 || marker == 0xCA;
            components = b[7];
            const long long height = Be16(b + 3), width = Be16(b + 5);
            int maxH = 1, maxV = 1;
            for (int c = 0; c < components; ++c)
            {
                maxH = std::max(maxH, b[8 + 3 * c + 1] >> 4);
                maxV = std::max(maxV, b[8 + 3 * c + 1] & 15);
            }
            // As libjpeg sizes each component's array: its blocks, rounded up to whole MCUs.
            for (int c = 0; c < components; ++c)
            {
                const long long h = std::max(1, b[8 + 3 * c + 1] >> 4),
                                v = std::max(1, b[8 + 3 * c + 1] & 15);
                const long long wide = (width * h + 8LL * maxH - 1) / (8LL * maxH);
                const long long high = (height * v + 8LL * maxV - 1) / (8LL * maxV);
                coefficientBytes += (wide + h - 1) / h * h * ((high + v - 1) / v * v) * 128;
            }
        }
        pos += length;
        if (marker != 0xDA)
            continue;
        if (++layout.m_scans == 1 && in.Read(pos - length + 2, b, 1))
            firstScanComponents = b[0];
        if (layout.m_scans > kMaxJpegScans)
            break;
        // The entropy-coded data runs up to the next marker; a scan whose next marker follows at
        // once holds nothing.
        const wxFileOffset end = in.FindMarker(pos, marker);
        unsigned char any;
        if (end > pos || (end < 0 && in.Read(pos, &any, 1)))
            layout.m_scanData = true;
        if (end < 0)
            break;
        pos = end;
    }
    if (progressive || (firstScanComponents > 0 && firstScanComponents < components))
        layout.m_coefficientBytes = coefficientBytes;
    return layout;
}

// Refuses, before decoding, a JPEG whose decoding would cost far more than any picture it could
// give: thousands of scans, scans without data, or coefficients beyond the decoder's budget.
Result CheckJpegCost(const wxString& path)
{
    HeaderReader in(path);
    const JpegLayout layout = ReadJpegLayout(in);
    if (layout.m_scans > kMaxJpegScans)
        return Result::Fail(
            wxString::Format(_("The picture \"%s\" was not decoded: it has more than %d scans, "
                               "more than any encoder writes, and would take minutes to decode."),
                             path, kMaxJpegScans),
            FailureKind::PictureUnusable);
    if (!layout.m_scanData)
        return Result::Fail(
            wxString::Format(_("The picture \"%s\" holds no picture data: its scans are empty or missing."),
                             path),
            FailureKind::PictureUnusable);
    if (layout.m_coefficientBytes > kMaxDecoderBytes)
        return Result::Fail(
            wxString::Format(_("The picture \"%s\" is too large to decode: its decoder alone would "
                               "need %lld MB, more than the %lld MB it may have."),
                             path, layout.m_coefficientBytes >> 20, kMaxDecoderBytes >> 20),
            FailureKind::PictureUnusable);
    return Result::Ok();
}

int ScaledSide(int side, int eighths)
{
    return static_cast<int>((static_cast<long long>(side) * eighths + 7) / 8);
}

enum class JpegResult
{
    Decoded,
    Failed,
    TooManyScans,        // more scans than kMaxJpegScans
    BadProgression,      // a scan that does not follow from those before it
    NothingBeforeDamage, // damaged or cut short before its first rows
    TooLarge             // libjpeg's coefficients would exceed kMaxDecoderBytes
};

// The error manager comes first, so that libjpeg's pointer to it is a pointer to the whole.
struct JpegErrorTrap
{
    jpeg_error_mgr m_manager;
    jpeg_progress_mgr m_progress;
    std::jmp_buf m_jump;
    volatile JpegResult m_failure; // set just before the jump back
};

JpegErrorTrap& TrapOf(j_common_ptr info)
{
    return *reinterpret_cast<JpegErrorTrap*>(info->err);
}

[[noreturn]] void Abandon(j_common_ptr info, JpegResult failure)
{
    TrapOf(info).m_failure = failure;
    std::longjmp(TrapOf(info).m_jump, 1);
}

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    // Coefficients beyond the memory allowed to libjpeg end in a request for a backing store.
    const int code = info->err->msg_code;
    Abandon(info, code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY ? JpegResult::TooLarge
                                                                              : JpegResult::Failed);
}

// Called before every row of every scan is taken in: the scan count that the walk of the markers
// checked, held once more by the decoder's own count.
void JpegProgress(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans)
        Abandon(info, JpegResult::TooManyScans);
}

// libjpeg reports damage as warnings and goes on with zeros, which gives a flat grey picture. Damage
// after the first rows of real data keeps what is there, as browsers show a file cut short; damage
// before them leaves nothing to show. A scan out of order is never written by an encoder and lets a
// file repeat scans without end, so it is refused at once.
void JpegWarning(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    const auto decoder = reinterpret_cast<j_decompress_ptr>(info);
    switch (info->err->msg_code)
    {
    case JWRN_BOGUS_PROGRESSION:
        Abandon(info, JpegResult::BadProgression);
    case JWRN_HIT_MARKER:
    case JWRN_JPEG_EOF:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
        if (decoder->input_scan_number <= 1 && decoder->input_iMCU_row == 0)
            Abandon(info, JpegResult::NothingBeforeDamage);
        break;
    default:
        break;
    }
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
    trap.m_manager.emit_message = JpegWarning;
    trap.m_progress = jpeg_progress_mgr{};
    trap.m_progress.progress_monitor = JpegProgress;
    trap.m_failure = JpegResult::Failed;
    if (setjmp(trap.m_jump))
    {
        std::free(cmykRow);
        jpeg_destroy_decompress(&info);
        return trap.m_failure;
    }
    jpeg_create_decompress(&info);
    info.progress = &trap.m_progress;
    // Without a backing store, coefficients beyond this fail at the start instead of being allocated.
    info.mem->max_memory_to_use = static_cast<long>(kMaxDecoderBytes);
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
    Unsupported, // transparency or interlacing with a reduction: decoded whole instead
    TooLarge     // libpng's own rows would need more than kMaxDecoderBytes
};

[[noreturn]] void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// The memory libpng takes for itself to read a picture of this width: a row as wide as the widest
// step of its conversions (16 bits a sample until they are cut to 8, four samples with alpha) and
// the previous row as stored, for the filters.
long long PngReaderBytes(long long width, int depth, int channels)
{
    const long long stored = (width * channels * depth + 7) / 8;
    const long long widest = width * 4 * (depth == 16 ? 2 : 1);
    return std::max(stored, widest) + stored;
}

// The same from the file's header, before anything else is made for the picture; 0 when the header
// does not tell (the decoder then checks what libpng read).
long long PngReaderBytes(const wxString& path)
{
    HeaderReader in(path);
    unsigned char b[26];
    if (!in.Read(0, b, sizeof b))
        return 0;
    static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const int channels = b[25] < 7 ? kChannels[b[25]] : 0;
    return PngReaderBytes(Be32(b + 16), b[24], channels);
}

// Rows of red, green, blue and alpha split into the picture's colour and alpha. The colour may be
// written over the rows themselves: each pixel is read before its place or any later one is written.
void SplitRgbaRow(const unsigned char* rgba, size_t width, unsigned char* rgb, unsigned char* alpha)
{
    for (size_t x = 0; x < width; ++x, rgba += 4, rgb += 3)
    {
        const unsigned char r = rgba[0], g = rgba[1], b = rgba[2];
        alpha[x] = rgba[3];
        rgb[0] = r;
        rgb[1] = g;
        rgb[2] = b;
    }
}

// An interlaced picture with transparency, gathered as rows of four bytes a pixel, split where it
// lies into the picture's colour (the same memory, shrunk) and alpha. Takes both buffers.
bool AdoptGathered(int width, int height, unsigned char* rgba, unsigned char* alpha, PixelImage& picture)
{
    const size_t pixels = static_cast<size_t>(width) * height;
    SplitRgbaRow(rgba, pixels, rgba, alpha);
    unsigned char* rgb = static_cast<unsigned char*>(std::realloc(rgba, pixels * 3));
    if (!picture.Adopt(width, height, rgb ? rgb : rgba))
    {
        std::free(alpha);
        return false;
    }
    return picture.AdoptAlpha(alpha);
}

// What a file cut short or damaged after its first rows shows below them: the grey that libjpeg
// gives a JPEG in the same state, or nothing where the picture has transparency.
constexpr unsigned char kMissingRowGrey = 128;

// PNGs are converted as the framework's reader converts them (palette and grey to RGB, 16 bits cut
// to 8 as they are read, transparency to alpha). Opaque, non-interlaced ones are read a row at a
// time, so that a reduction never needs the whole picture; the others need no reduction (the caller
// decodes them whole). An interlaced picture is gathered in its final place, as its passes fill every
// row several times; with transparency as rows of four bytes a pixel that are then split where they
// lie, so that it is never held twice. A file damaged or cut short after its first complete rows keeps
// them, the rest filled.
// Kept free of objects with destructors, as libpng's errors jump back here.
PngResult DecodePng(std::FILE* file, const wxSize& declaredSize, PixelImage& picture,
                    StreamingBoxReduction* reduction)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return PngResult::Failed;
    png_infop info = png_create_info_struct(png);
    unsigned char* volatile rgba = nullptr;          // freed on every way out, the error jump included
    unsigned char* volatile gatheredAlpha = nullptr; // with rgba holding the whole picture
    volatile int rowsDone = 0;                       // complete rows, in the last pass
    unsigned char* volatile slice = nullptr; // the reduction's slice being filled, from row sliceStart
    volatile int sliceStart = 0, sliceRows = 0;
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        const int kept = rowsDone;
        if (kept <= 0)
        {
            std::free(rgba);
            std::free(gatheredAlpha);
            return PngResult::Failed;
        }
        // Damaged after its first rows: those are shown, the rest filled.
        const int width = declaredSize.GetWidth(), height = declaredSize.GetHeight();
        const size_t stride = static_cast<size_t>(width) * 3;
        if (gatheredAlpha)
        {
            const size_t pixels = static_cast<size_t>(width) * height;
            std::memset(rgba + static_cast<size_t>(kept) * width * 4, 0,
                        (pixels - static_cast<size_t>(kept) * width) * 4);
            return AdoptGathered(width, height, rgba, gatheredAlpha, picture) ? PngResult::Decoded
                                                                              : PngResult::Failed;
        }
        std::free(rgba);
        if (reduction)
        {
            int y = kept;
            if (slice)
            {
                std::memset(slice + (kept - sliceStart) * stride, kMissingRowGrey,
                            (sliceStart + sliceRows - kept) * stride);
                reduction->Submit(sliceRows);
                y = sliceStart + sliceRows;
            }
            while (y < height)
            {
                const int count = std::min(reduction->RowsPerSlice(), height - y);
                std::memset(reduction->NextSlice(), kMissingRowGrey, count * stride);
                reduction->Submit(count);
                y += count;
            }
            return PngResult::Decoded;
        }
        std::memset(picture.GetData() + kept * stride, kMissingRowGrey, (height - kept) * stride);
        if (picture.HasAlpha())
            std::memset(picture.GetAlpha() + static_cast<size_t>(kept) * width, 0,
                        static_cast<size_t>(height - kept) * width);
        return PngResult::Decoded;
    }
    png_init_io(png, file);
    // The header was checked against the size limit; the decoder holds the file to that size.
    png_set_user_limits(png, static_cast<png_uint_32>(declaredSize.GetWidth()),
                        static_cast<png_uint_32>(declaredSize.GetHeight()));
    png_read_info(png, info);
    if (PngReaderBytes(png_get_image_width(png, info), png_get_bit_depth(png, info),
                       png_get_channels(png, info)) > kMaxDecoderBytes)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngResult::TooLarge;
    }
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
    const size_t pixels = static_cast<size_t>(width) * height;
    const bool gathered = alpha && interlaced;
    bool sizeOk = width == declaredSize.GetWidth() && height == declaredSize.GetHeight() &&
                  png_get_rowbytes(png, info) == static_cast<size_t>(width) * channels;
    if (sizeOk && reduction)
        sizeOk = width == reduction->SourceWidth() && height == reduction->SourceHeight();
    else if (sizeOk && gathered)
    {
        rgba = static_cast<unsigned char*>(std::malloc(pixels * 4));
        gatheredAlpha = static_cast<unsigned char*>(std::malloc(pixels));
        sizeOk = rgba && gatheredAlpha;
    }
    else if (sizeOk)
    {
        sizeOk = picture.Create(width, height) && (!alpha || picture.AddAlpha());
        if (sizeOk && alpha)
            rgba = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(width) * 4));
        sizeOk = sizeOk && (!alpha || rgba);
    }
    if (!sizeOk)
    {
        std::free(rgba);
        std::free(gatheredAlpha);
        png_destroy_read_struct(&png, &info, nullptr);
        return PngResult::Failed;
    }
    const size_t stride = static_cast<size_t>(width) * 3;
    // Rows count as complete in the last pass only: only then has every pass reached them.
    for (int pass = 0; pass < passes; ++pass)
    {
        const bool last = pass == passes - 1;
        if (reduction)
        {
            for (int y = 0; y < height; y += sliceRows)
            {
                sliceStart = y;
                sliceRows = std::min(reduction->RowsPerSlice(), height - y);
                slice = reduction->NextSlice();
                for (int i = 0; i < sliceRows; ++i)
                {
                    png_read_row(png, slice + i * stride, nullptr);
                    rowsDone = y + i + 1;
                }
                reduction->Submit(sliceRows);
                slice = nullptr;
            }
            continue;
        }
        for (int y = 0; y < height; ++y)
        {
            if (gathered)
                png_read_row(png, rgba + static_cast<size_t>(y) * width * 4, nullptr);
            else if (alpha)
            {
                png_read_row(png, rgba, nullptr);
                SplitRgbaRow(rgba, static_cast<size_t>(width), picture.GetData() + y * stride,
                             picture.GetAlpha() + static_cast<size_t>(y) * width);
            }
            else
                png_read_row(png, picture.GetData() + y * stride, nullptr);
            if (last)
                rowsDone = y + 1;
        }
    }
    // The rows are all there; what follows them (text, the end chunk) cannot take them away.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    if (gathered)
        return AdoptGathered(width, height, rgba, gatheredAlpha, picture) ? PngResult::Decoded
                                                                          : PngResult::Failed;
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

Result JpegFailure(const wxString& path, JpegResult failure)
{
    wxString why;
    switch (failure)
    {
    case JpegResult::TooManyScans:
        why = wxString::Format(_("it has more than %d scans, more than any encoder writes"), kMaxJpegScans);
        break;
    case JpegResult::BadProgression:
        why = _("its scans are not in an order that any encoder writes");
        break;
    case JpegResult::NothingBeforeDamage:
        why = _("it is damaged or cut short before its first rows, so there is nothing of it to show");
        break;
    case JpegResult::TooLarge:
        return Result::Fail(wxString::Format(_("The picture \"%s\" is too large to decode: its decoder alone "
                                               "would need more than the %lld MB it may have."),
                                             path, kMaxDecoderBytes >> 20),
                            FailureKind::PictureUnusable);
    default:
        return Unreadable(path);
    }
    return Result::Fail(wxString::Format(_("The picture \"%s\" could not be read: %s."), path, why),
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
            const Result affordable = CheckJpegCost(path);
            if (!affordable)
                return affordable;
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
            return JpegFailure(path, result);
        }
        if (header.m_type == PictureType::Png)
        {
            const FileHandle file(wxFopen(path, "rb"));
            PngResult result =
                PngReaderBytes(path) > kMaxDecoderBytes ? PngResult::TooLarge : PngResult::Failed;
            if (file && result != PngResult::TooLarge)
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
            if (result == PngResult::TooLarge)
                return Result::Fail(
                    wxString::Format(_("The picture \"%s\" is too large to decode: %d pixels wide, "
                                       "its decoder alone would need more than the %lld MB it may have."),
                                     path, header.m_size.GetWidth(), kMaxDecoderBytes >> 20),
                    FailureKind::PictureUnusable);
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
