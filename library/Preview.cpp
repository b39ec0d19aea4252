#include "library/Preview.h"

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
    wxImage canvas(box.x, box.y);
    canvas.SetRGB(wxRect(0, 0, box.x, box.y), 255, 255, 255);
    return canvas;
}

wxImage MakePreviewImage(wxImage picture, const wxSize& box)
{
    ScaleImage(picture, box.x, box.y, false);
    FlattenOnWhite(picture);
    wxImage canvas = MakeBlankPreview(box);
    canvas.Paste(picture, (box.x - picture.GetWidth()) / 2, (box.y - picture.GetHeight()) / 2);
    return canvas;
}

wxString GetPictureSizeText(int width, int height)
{
    return wxString::Format(wxT("%dx%d  %s"), width, height, GetAspectText(width, height));
}
