// Between the framework's images, which the tests make, save and compare pictures with, and the
// pictures in memory that the core works on: the tests convert at each call.
#pragma once

#include <wx/image.h>

#include "picture/PixelImage.h"

/// The same pixels, alpha and mask colour; an empty image for an empty one.
PixelImage ToPixelImage(const wxImage& image);
wxImage ToWxImage(const PixelImage& image);

/// A picture whose red grows across and whose green grows down, blue half on.
wxImage Gradient(int width, int height);

/// Runs work on the image's pixels and takes back what it leaves there, for calling the core's
/// fitting and loading on a framework image: InPixels(image, [&](PixelImage& p) { return ...(p, ...); }).
template <typename Work> auto InPixels(wxImage& image, Work work)
{
    PixelImage pixels = ToPixelImage(image);
    auto result = work(pixels);
    image = ToWxImage(pixels);
    return result;
}
