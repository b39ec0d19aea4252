#include "core/Wallpaper.h"

#include <cstdint>
#include <new>
#include <wx/log.h>
#include <vector>

#include "core/Fitting.h"
#include "core/Settings.h"
#include "core/TextFile.h"
#include "core/platform/Desktop.h"
#include "core/platform/Screen.h"

namespace
{

void PutLe16(std::vector<unsigned char>& out, size_t at, uint32_t value)
{
    out[at] = value & 0xFF;
    out[at + 1] = (value >> 8) & 0xFF;
}

void PutLe32(std::vector<unsigned char>& out, size_t at, uint32_t value)
{
    PutLe16(out, at, value & 0xFFFF);
    PutLe16(out, at + 2, value >> 16);
}

} // namespace

std::vector<unsigned char> EncodeBmp24(const wxImage& picture)
{
    const uint32_t width = picture.GetWidth(), height = picture.GetHeight();
    const size_t rowSize = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    const size_t headerSize = 14 + 40;
    const size_t imageSize = rowSize * height;
    std::vector<unsigned char> out(headerSize + imageSize, 0);

    // The framework's writer in its default form: BITMAPFILEHEADER, BITMAPINFOHEADER, 24 bits, no
    // compression, bottom-up rows of blue, green, red padded to four bytes.
    out[0] = 'B';
    out[1] = 'M';
    PutLe32(out, 2, static_cast<uint32_t>(out.size()));
    PutLe32(out, 10, headerSize);
    PutLe32(out, 14, 40);
    PutLe32(out, 18, width);
    PutLe32(out, 22, height);
    PutLe16(out, 26, 1);
    PutLe16(out, 28, 24);
    PutLe32(out, 34, static_cast<uint32_t>(imageSize));
    PutLe32(out, 38, kBmpPixelsPerMetre);
    PutLe32(out, 42, kBmpPixelsPerMetre);

    const unsigned char* rgb = picture.GetData();
    for (uint32_t y = 0; y < height; ++y)
    {
        const unsigned char* src = rgb + static_cast<size_t>(height - 1 - y) * width * 3;
        unsigned char* dst = out.data() + headerSize + y * rowSize;
        for (uint32_t x = 0; x < width; ++x, src += 3, dst += 3)
        {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    return out;
}

bool RenderWallpaper(wxImage& picture, const wxString& bitmapPath, int style, bool highQuality)
{
    return RenderWallpaper(picture, picture.GetSize(), bitmapPath, style, highQuality);
}

bool RenderWallpaper(wxImage& picture, const wxSize& trueSize, const wxString& bitmapPath, int style,
                     bool highQuality)
{
    const wxSize screen = platform::GetScreenSize();
    std::vector<unsigned char> bytes;
    try
    {
        if (style == wsScale)
            ScaleImageFrom(picture, trueSize, screen.GetWidth(), screen.GetHeight(), highQuality);
        else if (style == wsCover)
            CoverImageFrom(picture, trueSize, screen.GetWidth(), screen.GetHeight(), highQuality);
        bytes = EncodeBmp24(picture);
    }
    catch (const std::bad_alloc&)
    {
        wxLogError("There is not enough memory to make the wallpaper bitmap \"%s\".", bitmapPath);
        return false;
    }
    return WriteFileAtomic(bitmapPath, bytes.data(), bytes.size());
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

void ApplyWallpaper(const wxString& bitmapPath, int style, const wxString& background)
{
    const wxColour colour = ParseBackgroundColour(background);
    platform::SetDesktopColour(colour);
    platform::SetDesktopValue(platform::DesktopKey::Colors, "Background", GetColourText(colour));
    platform::SetDesktopValue(platform::DesktopKey::Desktop, "WallpaperStyle", style == wsStretch ? "2" : "0");
    platform::SetDesktopValue(platform::DesktopKey::Desktop, "TileWallpaper", style == wsTile ? "1" : "0");
    platform::SetDesktopWallpaper(bitmapPath);
    platform::SetDesktopValue(platform::DesktopKey::Desktop, "Wallpaper", bitmapPath);
}
