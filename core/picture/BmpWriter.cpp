#include "picture/BmpWriter.h"

#include <algorithm>
#include <cstdint>
#include <wx/translation.h>

#include "Decoding.h"
#include "PixelLoops.h"
#include "files/TextFile.h"

namespace
{

constexpr size_t kBmpHeaderSize = 14 + 40;

// Resolution written into the bitmap header, as the framework's BMP writer writes it by default.
constexpr unsigned kBmpPixelsPerMetre = 2800;

size_t BmpRowSize(int width)
{
    return (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
}

// The framework's writer in its default form: BITMAPFILEHEADER, BITMAPINFOHEADER, 24 bits, no
// compression, 72 dpi, then bottom-up rows of blue, green, red padded to four bytes.
void PutBmpHeader(unsigned char* out, int width, int height)
{
    const size_t imageSize = BmpRowSize(width) * height;
    std::fill(out, out + kBmpHeaderSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    PutLe32(out + 2, static_cast<uint32_t>(kBmpHeaderSize + imageSize));
    PutLe32(out + 10, kBmpHeaderSize);
    PutLe32(out + 14, 40);
    PutLe32(out + 18, width);
    PutLe32(out + 22, height);
    PutLe16(out + 26, 1);
    PutLe16(out + 28, 24);
    PutLe32(out + 34, static_cast<uint32_t>(imageSize));
    PutLe32(out + 38, kBmpPixelsPerMetre);
    PutLe32(out + 42, kBmpPixelsPerMetre);
}

// Red and blue swapped, for pixels that do not overlap: a loop the vectoriser turns into byte shuffles.
LUMORA_LOOP_BODY void SwapRedBlueLoop(const unsigned char* __restrict src, unsigned char* __restrict dst,
                                      size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i)
    {
        dst[3 * i] = src[3 * i + 2];
        dst[3 * i + 1] = src[3 * i + 1];
        dst[3 * i + 2] = src[3 * i];
    }
}

#if LUMORA_AVX2_LOOPS
LUMORA_AVX2_COPY void SwapRedBlueAvx2(const unsigned char* __restrict src, unsigned char* __restrict dst,
                                      size_t pixels)
{
    SwapRedBlueLoop(src, dst, pixels);
}
#endif

void SwapRedBlue(const unsigned char* __restrict src, unsigned char* __restrict dst, size_t pixels)
{
#if LUMORA_AVX2_LOOPS
    if (UseAvx2Loops())
        return SwapRedBlueAvx2(src, dst, pixels);
#endif
    SwapRedBlueLoop(src, dst, pixels);
}

// One row of the area, from its top (y = 0) down; the padding bytes of dst stay as they are.
void PutBmpRow(const PixelImage& picture, const wxRect& area, int y, unsigned char* dst)
{
    const unsigned char* src =
        picture.GetData() + (static_cast<size_t>(area.y + y) * picture.GetWidth() + area.x) * 3;
    SwapRedBlue(src, dst, static_cast<size_t>(area.width));
}

} // namespace

std::vector<unsigned char> EncodeBmp24(const PixelImage& picture)
{
    if (!picture.IsOk())
        return {};
    const wxRect area(picture.GetSize());
    const size_t rowSize = BmpRowSize(area.width);
    std::vector<unsigned char> out(kBmpHeaderSize + rowSize * area.height, 0);
    PutBmpHeader(out.data(), area.width, area.height);
    for (int y = 0; y < area.height; ++y)
        PutBmpRow(picture, area, area.height - 1 - y, out.data() + kBmpHeaderSize + y * rowSize);
    return out;
}

Result WriteBmp24(const PixelImage& picture, const wxRect& area, const wxString& path)
{
    // Every row is read from the area, so it must lie inside the picture's memory.
    if (!picture.IsOk() || !RectContains(wxRect(picture.GetSize()), area))
        return Result::Fail(wxString::Format(_("The wallpaper bitmap \"%s\" was not written: the fitted "
                                               "picture does not hold the part to write."),
                                             path),
                            FailureKind::PictureUnusable);
    // The file header counts the file's size in 32 bits.
    if (kBmpHeaderSize + static_cast<unsigned long long>(BmpRowSize(area.width)) * area.height > UINT32_MAX)
        return Result::Fail(wxString::Format(_("The wallpaper bitmap \"%s\" was not written: %d x %d pixels "
                                               "are too many for a bitmap file."),
                                             path, area.width, area.height),
                            FailureKind::PictureUnusable);
    // The bitmap is derived data: the next change writes it again from the queue's picture, so it
    // is not flushed to the disk before it replaces the old one (see FileKind).
    AtomicFile file(path, FileKind::DerivedData);
    unsigned char header[kBmpHeaderSize];
    PutBmpHeader(header, area.width, area.height);
    file.Write(header, sizeof header);
    // Rows are gathered into blocks of about a megabyte: few writes, and no second screen-sized copy.
    const size_t rowSize = BmpRowSize(area.width);
    const int rowsPerBlock = static_cast<int>(std::max<size_t>(1, (1 << 20) / rowSize));
    std::vector<unsigned char> block(rowSize * rowsPerBlock, 0);
    for (int y = 0; y < area.height;)
    {
        const int rows = std::min(rowsPerBlock, area.height - y);
        for (int i = 0; i < rows; ++i)
            PutBmpRow(picture, area, area.height - 1 - (y + i), block.data() + i * rowSize);
        if (!file.Write(block.data(), rows * rowSize))
            break;
        y += rows;
    }
    // Whatever stopped the write, the bitmap could not be stored.
    return file.Commit().As(FailureKind::Storage);
}
