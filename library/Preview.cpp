#include "library/Preview.h"

#include <algorithm>

#include "core/Fitting.h"

namespace
{

// Transparent parts of a picture show the preview's white canvas, not whatever colour they hide.
void FlattenOnWhite(wxImage& picture)
{
    if (!picture.HasAlpha())
        return;
    unsigned char* rgb = picture.GetData();
    const unsigned char* alpha = picture.GetAlpha();
    const size_t pixels = static_cast<size_t>(picture.GetWidth()) * picture.GetHeight();
    for (size_t i = 0; i < pixels; ++i)
    {
        const unsigned a = alpha[i];
        for (size_t c = 0; c < 3; ++c)
            rgb[3 * i + c] = static_cast<unsigned char>((rgb[3 * i + c] * a + 255 * (255 - a) + 127) / 255);
    }
    picture.ClearAlpha();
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

wxImage MakePreviewImage(wxImage picture, const wxSize& box)
{
    wxImage canvas = MakeBlankPreview(box);
    // A picture that cannot be fitted leaves the box blank, as no picture would.
    if (!ScaleImage(picture, canvas.GetWidth(), canvas.GetHeight(), false))
        return canvas;
    FlattenOnWhite(picture);
    canvas.Paste(picture, (canvas.GetWidth() - picture.GetWidth()) / 2,
                 (canvas.GetHeight() - picture.GetHeight()) / 2);
    return canvas;
}

wxString GetPictureSizeText(int width, int height)
{
    return wxString::Format(wxT("%dx%d  %s"), width, height, GetAspectText(width, height));
}
