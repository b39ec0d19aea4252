#include "library/Preview.h"

#include <algorithm>
#include <cstring>

#include "picture/Fitting.h"
#include "picture/PictureFile.h"

namespace
{

// Transparent parts of a picture show the preview's white canvas, not whatever colour they hide.
void FlattenOnWhite(PixelImage& picture)
{
    unsigned char* rgb = picture.GetData();
    const size_t pixels = static_cast<size_t>(picture.GetWidth()) * picture.GetHeight();
    if (picture.HasMask())
    {
        const RgbColour mask = picture.GetMaskColour();
        for (size_t i = 0; i < pixels; ++i)
            if (rgb[3 * i] == mask.Red() && rgb[3 * i + 1] == mask.Green() && rgb[3 * i + 2] == mask.Blue())
                rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = 255;
    }
    if (!picture.HasAlpha())
        return;
    const unsigned char* alpha = picture.GetAlpha();
    for (size_t i = 0; i < pixels; ++i)
    {
        const unsigned a = alpha[i];
        for (size_t c = 0; c < 3; ++c)
            rgb[3 * i + c] = static_cast<unsigned char>((rgb[3 * i + c] * a + 255 * (255 - a) + 127) / 255);
    }
    picture.RemoveAlpha();
}

} // namespace

wxImage MakeBlankPreview(const wxSize& box)
{
    // A box not laid out yet has no size; the canvas still has one pixel.
    const wxSize size(std::max(1, box.x), std::max(1, box.y));
    wxImage canvas(size.x, size.y);
    canvas.SetRGB(wxRect(size), 255, 255, 255);
    return canvas;
}

wxImage MakePreviewImage(PixelImage picture, const wxSize& box, const wxSize& trueSize)
{
    wxImage canvas = MakeBlankPreview(box);
    // A picture that cannot be fitted leaves the box blank, as no picture would. The fitting makes
    // pixels of its own, so flattening never writes into the caller's picture.
    const wxSize size = trueSize.GetWidth() > 0 && trueSize.GetHeight() > 0 ? trueSize : picture.GetSize();
    if (!ScaleImageFrom(picture, size, canvas.GetWidth(), canvas.GetHeight(), false))
        return canvas;
    if (picture.HasAlpha() || picture.HasMask())
    {
        picture = picture.Copy();
        if (!picture.IsOk())
            return canvas;
        FlattenOnWhite(picture);
    }
    // The scaled picture fits the canvas; it is centred on it.
    const int left = (canvas.GetWidth() - picture.GetWidth()) / 2;
    const int top = (canvas.GetHeight() - picture.GetHeight()) / 2;
    for (int y = 0; y < picture.GetHeight(); ++y)
        std::memcpy(canvas.GetData() + (static_cast<size_t>(top + y) * canvas.GetWidth() + left) * 3,
                    picture.GetData() + static_cast<size_t>(y) * picture.GetStride(), picture.GetStride());
    return canvas;
}

Result LoadPreviewPicture(const wxString& path, const wxSize& box, PixelImage& picture, wxSize& trueSize)
{
    picture.Destroy();
    trueSize = wxSize();
    // Only a picture whose header was read is decoded, so its size is known whenever it loads.
    const ResultOr<PictureHeader> header = ReadPictureHeader(path);
    if (!header)
        return header.GetResult();
    trueSize = header->m_size;
    return LoadPicture(path, *header, GetNeededSize(header->m_size, box, WallpaperStyle::Scale), picture);
}

wxString GetPictureSizeText(int width, int height)
{
    return wxString::Format(wxT("%dx%d  %s"), width, height, GetAspectText(width, height));
}
