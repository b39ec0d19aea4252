#include "core/Wallpaper.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>
#include <wx/log.h>

#include "core/Fitting.h"
#include "core/Settings.h"
#include "core/TextFile.h"
#include "core/platform/Desktop.h"
#include "core/platform/Screen.h"

namespace
{

constexpr size_t kBmpHeaderSize = 14 + 40;

void PutLe16(unsigned char* out, uint32_t value)
{
    out[0] = value & 0xFF;
    out[1] = (value >> 8) & 0xFF;
}

void PutLe32(unsigned char* out, uint32_t value)
{
    PutLe16(out, value & 0xFFFF);
    PutLe16(out + 2, value >> 16);
}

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

// One row of the area, from its top (y = 0) down; the padding bytes of dst stay as they are.
void PutBmpRow(const wxImage& picture, const wxRect& area, int y, unsigned char* dst)
{
    const unsigned char* src =
        picture.GetData() + (static_cast<size_t>(area.y + y) * picture.GetWidth() + area.x) * 3;
    for (int x = 0; x < area.width; ++x, src += 3, dst += 3)
    {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

} // namespace

std::vector<unsigned char> EncodeBmp24(const wxImage& picture)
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

Result WriteBmp24(const wxImage& picture, const wxRect& area, const wxString& path)
{
    // Every row is read from the area, so it must lie inside the picture's memory.
    if (!picture.IsOk() || area.width <= 0 || area.height <= 0 || !wxRect(picture.GetSize()).Contains(area))
        return Result::Fail(wxString::Format("The wallpaper bitmap \"%s\" was not written: the fitted "
                                             "picture does not hold the part to write.",
                                             path),
                            FailureKind::PictureUnusable);
    // The file header counts the file's size in 32 bits.
    if (kBmpHeaderSize + static_cast<unsigned long long>(BmpRowSize(area.width)) * area.height > UINT32_MAX)
        return Result::Fail(
            wxString::Format(
                "The wallpaper bitmap \"%s\" was not written: %d x %d pixels are too many for a bitmap file.",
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

Result RenderWallpaper(wxImage picture, const wxString& bitmapPath, WallpaperStyle style, bool highQuality,
                       const wxSize& screenSize)
{
    const wxSize trueSize = picture.GetSize();
    return RenderWallpaper(std::move(picture), trueSize, bitmapPath, style, highQuality, screenSize);
}

Result RenderWallpaper(wxImage picture, const wxSize& trueSize, const wxString& bitmapPath,
                       WallpaperStyle style, bool highQuality, const wxSize& screenSize)
{
    try
    {
        if (!picture.IsOk())
            return Result::Fail(
                wxString::Format("There is no picture to write as the wallpaper bitmap \"%s\".", bitmapPath),
                FailureKind::PictureUnusable);
        const Result usable = CheckFitting(trueSize, screenSize, style);
        if (!usable)
            return usable;
        wxRect area(picture.GetSize());
        if (style == WallpaperStyle::Scale)
        {
            const Result scaled =
                ScaleImageFrom(picture, trueSize, screenSize.GetWidth(), screenSize.GetHeight(), highQuality);
            if (!scaled)
                return scaled;
            area = wxRect(picture.GetSize());
        }
        else if (style == WallpaperStyle::Cover)
        {
            const Result covered = CoverImageArea(picture, trueSize, screenSize.GetWidth(),
                                                  screenSize.GetHeight(), highQuality, area);
            if (!covered)
                return covered;
        }
        return WriteBmp24(picture, area, bitmapPath);
    }
    catch (const std::bad_alloc&)
    {
        return Result::Fail(
            wxString::Format("There is not enough memory to make the wallpaper bitmap \"%s\".", bitmapPath),
            FailureKind::PictureUnusable);
    }
}

wxString GetColourText(const wxColour& colour)
{
    return wxString::Format("%d %d %d", colour.Red(), colour.Green(), colour.Blue());
}

wxColour ParseBackgroundColour(const wxString& text)
{
    wxColour colour;
    // Colour names need the toolkit's colour database; without it a name simply does not parse.
    const bool named = !(text.StartsWith("#") && text.length() == 7) && !text.Lower().StartsWith("rgb");
    if ((!named || wxTheColourDatabase) && colour.Set(text) && colour.IsOk())
        return wxColour(colour.Red(), colour.Green(), colour.Blue());
    return wxColour(0, 0, 0);
}

Result ApplyWallpaper(const wxString& bitmapPath, WallpaperStyle style, const wxString& background,
                      const platform::MonitorFitter& fitter)
{
    // Every step runs, in the desktop's own order, whatever the one before did. The person is told
    // why the wallpaper was refused, or else of the first other step that failed.
    wxString failure;
    FailureKind failureKind = FailureKind::Other;
    const auto note = [&failure, &failureKind](const Result& result)
    {
        if (!result && failure.empty())
        {
            failure = result.GetMessage();
            failureKind = result.GetKind();
        }
    };
    const auto record = [&note](platform::DesktopKey key, const wxString& name, const wxString& text)
    {
        if (!platform::SetDesktopValue(key, name, text))
            note(Result::Fail(wxString::Format("Cannot record the desktop value \"%s\".", name),
                              FailureKind::Storage));
    };
    const wxColour colour = ParseBackgroundColour(background);
    note(platform::SetDesktopColour(colour).As(FailureKind::Desktop));
    record(platform::DesktopKey::Colors, "Background", GetColourText(colour));
    record(platform::DesktopKey::Desktop, "WallpaperStyle", style == WallpaperStyle::Stretch ? "2" : "0");
    record(platform::DesktopKey::Desktop, "TileWallpaper", style == WallpaperStyle::Tile ? "1" : "0");
    const Result shown = platform::SetDesktopWallpaper(bitmapPath, fitter);
    // A wallpaper the desktop refused is not recorded: "Wallpaper" keeps naming what it shows.
    if (!shown)
        return shown.As(FailureKind::Desktop);
    record(platform::DesktopKey::Desktop, "Wallpaper", bitmapPath);
    return failure.empty() ? Result::Ok() : Result::Fail(failure, failureKind);
}
