// PNG pictures, read a row at a time with libpng.
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <png.h>
#include <wx/translation.h>

#include "Decoding.h"
#include "picture/PixelLimits.h"

namespace
{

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

Result TooLarge(const DecodeRequest& request)
{
    return Result::Fail(wxString::Format(_("The picture \"%s\" is too large to decode: %d pixels wide, "
                                           "its decoder alone would need more than the %lld MB it may have."),
                                         request.m_path, request.m_declaredSize.GetWidth(),
                                         kMaxDecoderBytes >> 20),
                        FailureKind::PictureUnusable);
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

// What the decoder makes, held by its caller: libpng's errors jump back into the decoder, which must
// therefore own nothing with a destructor.
struct PngOutput
{
    PixelImage m_picture;
    std::unique_ptr<StreamingBoxReduction> m_reduction;
};

// PNGs are converted as the framework's reader converts them (palette and grey to RGB, 16 bits cut
// to 8 as they are read, transparency to alpha). Opaque, non-interlaced ones are read a row at a
// time, so that a reduction never needs the whole picture; the others are decoded whole, the
// reduction left to the fitting. An interlaced picture is gathered in its final place, as its passes
// fill every row several times; with transparency as rows of four bytes a pixel that are then split
// where they lie, so that it is never held twice. A file damaged or cut short after its first
// complete rows keeps them, the rest filled.
// Kept free of objects with destructors, as libpng's errors jump back here.
Result DecodePng(std::FILE* file, const DecodeRequest& request, PngOutput& out)
{
    const wxSize& declaredSize = request.m_declaredSize;
    PixelImage& picture = out.m_picture;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return Unreadable(request.m_path);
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
            return Unreadable(request.m_path);
        }
        // Damaged after its first rows: those are shown, the rest filled.
        const int width = declaredSize.GetWidth(), height = declaredSize.GetHeight();
        const size_t stride = static_cast<size_t>(width) * 3;
        if (gatheredAlpha)
        {
            const size_t pixels = static_cast<size_t>(width) * height;
            std::memset(rgba + static_cast<size_t>(kept) * width * 4, 0,
                        (pixels - static_cast<size_t>(kept) * width) * 4);
            return AdoptGathered(width, height, rgba, gatheredAlpha, picture) ? Result::Ok()
                                                                              : Unreadable(request.m_path);
        }
        std::free(rgba);
        if (StreamingBoxReduction* reduction = out.m_reduction.get())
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
            return Result::Ok();
        }
        std::memset(picture.GetData() + kept * stride, kMissingRowGrey, (height - kept) * stride);
        if (picture.HasAlpha())
            std::memset(picture.GetAlpha() + static_cast<size_t>(kept) * width, 0,
                        static_cast<size_t>(height - kept) * width);
        return Result::Ok();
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
        return TooLarge(request);
    }
    const int colourType = png_get_color_type(png, info);
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    // Transparency and interlacing are decoded whole, the reduction left to the fitting.
    if (!alpha && !interlaced && !StartReduction(declaredSize, request, picture, out.m_reduction))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return OutOfMemory(request.m_path);
    }
    StreamingBoxReduction* const reduction = out.m_reduction.get();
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
        return Unreadable(request.m_path);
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
        return AdoptGathered(width, height, rgba, gatheredAlpha, picture) ? Result::Ok()
                                                                          : Unreadable(request.m_path);
    std::free(rgba);
    return Result::Ok();
}

class PngFormatImpl : public PictureFormat
{
public:
    const std::vector<const char*>& GetExtensions() const override
    {
        static const std::vector<const char*> kExtensions = {"png"};
        return kExtensions;
    }

    bool HasSignature(const unsigned char* start) const override
    {
        return std::memcmp(start, "\x89PNG\r\n\x1a\n", 8) == 0;
    }

    ResultOr<wxSize> ReadDeclaredSize(HeaderReader& in, const wxString& path) const override
    {
        unsigned char b[24];
        if (!in.Read(0, b, sizeof b) || std::memcmp(b + 12, "IHDR", 4) != 0)
            return Unreadable(path);
        const uint32_t w = Be32(b + 16), h = Be32(b + 20);
        if (w > INT32_MAX || h > INT32_MAX)
            return Unreadable(path);
        return wxSize(static_cast<int>(w), static_cast<int>(h));
    }

    ResultOr<PixelImage> Decode(std::FILE* file, const DecodeRequest& request) const override
    {
        if (PngReaderBytes(request.m_path) > kMaxDecoderBytes)
            return TooLarge(request);
        PngOutput out;
        const Result decoded = DecodePng(file, request, out);
        if (!decoded)
            return decoded;
        if (out.m_reduction)
            out.m_reduction->Finish();
        return std::move(out.m_picture);
    }
};

} // namespace

const PictureFormat& PngFormat()
{
    static const PngFormatImpl kFormat;
    return kFormat;
}
