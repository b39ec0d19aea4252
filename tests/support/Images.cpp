/*
 * Copies pictures between wxImage and PixelImage, buffer by buffer, with alpha and mask colour
 * carried separately, and makes a gradient to test with.
 */
#include "tests/support/Images.h"

#include <cstring>

PixelImage ToPixelImage(const wxImage& image)
{
    PixelImage pixels;
    if (!image.IsOk() || !pixels.Create(image.GetWidth(), image.GetHeight()))
        return pixels;
    // Widened before multiplying, so that a large picture's pixel count does not overflow an int.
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
    // The pixels need no clearing, as the copy below fills them all.
    wxImage image(pixels.GetWidth(), pixels.GetHeight(), false);
    const size_t count = static_cast<size_t>(pixels.GetWidth()) * pixels.GetHeight();
    std::memcpy(image.GetData(), pixels.GetData(), count * 3);
    if (pixels.HasAlpha())
    {
        // Allocates the alpha buffer, without which GetAlpha returns null.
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

wxImage Gradient(int width, int height)
{
    // With a width of 4 the reds are 0, 63, 127 and 191, so 255 is not reached.
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, x * 255 / width, y * 255 / height, 128);
    return image;
}
