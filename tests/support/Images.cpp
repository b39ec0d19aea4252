#include "tests/support/Images.h"

#include <cstring>

PixelImage ToPixelImage(const wxImage& image)
{
    PixelImage pixels;
    if (!image.IsOk() || !pixels.Create(image.GetWidth(), image.GetHeight()))
        return pixels;
    const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    std::memcpy(pixels.GetData(), image.GetData(), count * 3);
    if (image.HasAlpha() && pixels.AddAlpha())
        std::memcpy(pixels.GetAlpha(), image.GetAlpha(), count);
    if (image.HasMask())
        pixels.SetMaskColour(RgbColour(image.GetMaskRed(), image.GetMaskGreen(), image.GetMaskBlue()));
    return pixels;
}

wxImage ToWxImage(const PixelImage& pixels)
{
    if (!pixels.IsOk())
        return wxImage();
    wxImage image(pixels.GetWidth(), pixels.GetHeight(), false);
    const size_t count = static_cast<size_t>(pixels.GetWidth()) * pixels.GetHeight();
    std::memcpy(image.GetData(), pixels.GetData(), count * 3);
    if (pixels.HasAlpha())
    {
        image.SetAlpha();
        std::memcpy(image.GetAlpha(), pixels.GetAlpha(), count);
    }
    if (pixels.HasMask())
    {
        const RgbColour mask = pixels.GetMaskColour();
        image.SetMaskColour(mask.Red(), mask.Green(), mask.Blue());
    }
    return image;
}

namespace
{

template <typename Fit> Result FitInPlace(wxImage& picture, Fit fit)
{
    PixelImage pixels = ToPixelImage(picture);
    const Result result = fit(pixels);
    if (result)
        picture = ToWxImage(pixels);
    return result;
}

template <typename Load> Result LoadInto(wxImage& picture, Load load)
{
    PixelImage pixels;
    const Result result = load(pixels);
    picture = ToWxImage(pixels);
    return result;
}

} // namespace

Result ScaleImage(wxImage& picture, int boxWidth, int boxHeight, bool highQuality)
{
    return FitInPlace(picture,
                      [&](PixelImage& p) { return ScaleImage(p, boxWidth, boxHeight, highQuality); });
}

Result CoverImage(wxImage& picture, int boxWidth, int boxHeight, bool highQuality)
{
    return FitInPlace(picture,
                      [&](PixelImage& p) { return CoverImage(p, boxWidth, boxHeight, highQuality); });
}

Result ScaleImageFrom(wxImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight, bool highQuality)
{
    return FitInPlace(picture, [&](PixelImage& p)
                      { return ScaleImageFrom(p, trueSize, boxWidth, boxHeight, highQuality); });
}

Result CoverImageFrom(wxImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight, bool highQuality)
{
    return FitInPlace(picture, [&](PixelImage& p)
                      { return CoverImageFrom(p, trueSize, boxWidth, boxHeight, highQuality); });
}

Result CoverImageArea(wxImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight, bool highQuality,
                      wxRect& area)
{
    return FitInPlace(picture, [&](PixelImage& p)
                      { return CoverImageArea(p, trueSize, boxWidth, boxHeight, highQuality, area); });
}

Result LoadPicture(const wxString& path, const PictureHeader& header, const wxSize& neededSize,
                   wxImage& picture, bool reduceWhileDecoding)
{
    return LoadInto(picture, [&](PixelImage& p)
                    { return LoadPicture(path, header, neededSize, p, reduceWhileDecoding); });
}

Result LoadPictureFile(const wxString& path, const wxSize& neededSize, wxImage& picture)
{
    return LoadInto(picture, [&](PixelImage& p) { return LoadPictureFile(path, neededSize, p); });
}

Result RenderWallpaper(const wxImage& picture, const wxString& bitmapPath, WallpaperStyle style,
                       bool highQuality, const wxSize& screenSize)
{
    return RenderWallpaper(ToPixelImage(picture), bitmapPath, style, highQuality, screenSize);
}

Result RenderWallpaper(const wxImage& picture, const wxSize& trueSize, const wxString& bitmapPath,
                       WallpaperStyle style, bool highQuality, const wxSize& screenSize)
{
    return RenderWallpaper(ToPixelImage(picture), trueSize, bitmapPath, style, highQuality, screenSize);
}

std::vector<unsigned char> EncodeBmp24(const wxImage& picture)
{
    return EncodeBmp24(ToPixelImage(picture));
}

Result WriteBmp24(const wxImage& picture, const wxRect& area, const wxString& path)
{
    return WriteBmp24(ToPixelImage(picture), area, path);
}

platform::MonitorFitter MakeMonitorFitter(const wxImage& picture, const wxSize& trueSize,
                                          WallpaperStyle style, bool highQuality)
{
    return MakeMonitorFitter(ToPixelImage(picture), trueSize, style, highQuality);
}
