/*
 * Keeps an image's colour bytes, optional alpha plane and optional mask colour in one block behind
 * a shared pointer, and does rectangle arithmetic beside it. Create allocates a buffer and hands
 * it to Adopt, which builds the block; alpha and mask can be set only after that. Copy goes
 * through the same steps to get storage of its own.
 */
#include "core/PixelImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/PixelLimits.h"

void PixelImage::FreeBytes::operator()(unsigned char* bytes) const
{
    std::free(bytes);
}

bool PixelImage::Create(int width, int height)
{
    m_pixels.reset();
    // Beyond the picture limit no image is made at all: its size in bytes would not even fit 32 bits.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPicturePixels)
        return false;
    return Adopt(width, height, static_cast<unsigned char*>(std::malloc(static_cast<size_t>(width) * height * 3)));
}

// Takes ownership of rgb even when it fails, so the caller must not free it afterwards. The buffer
// has to come from malloc, because FreeBytes releases it with free, and must hold three bytes per
// pixel.
bool PixelImage::Adopt(int width, int height, unsigned char* rgb)
{
    Bytes bytes(rgb);
    m_pixels.reset();
    if (!bytes || width <= 0 || height <= 0)
        return false;
    auto pixels = std::shared_ptr<Pixels>(new (std::nothrow) Pixels);
    if (!pixels)
        return false;
    pixels->m_rgb = std::move(bytes);
    pixels->m_width = width;
    pixels->m_height = height;
    m_pixels = std::move(pixels);
    return true;
}

bool PixelImage::AddAlpha()
{
    if (!m_pixels)
        return false;
    // A new plane is left uninitialised for the caller to fill; an existing one keeps its values
    // and counts as success.
    if (!m_pixels->m_alpha)
        m_pixels->m_alpha.reset(
            static_cast<unsigned char*>(std::malloc(static_cast<size_t>(m_pixels->m_width) * m_pixels->m_height)));
    return m_pixels->m_alpha != nullptr;
}

void PixelImage::RemoveAlpha()
{
    if (m_pixels)
        m_pixels->m_alpha.reset();
}

void PixelImage::SetMaskColour(const RgbColour& colour)
{
    if (!m_pixels)
        return;
    m_pixels->m_hasMask = true;
    m_pixels->m_mask = colour;
}

PixelImage PixelImage::Copy() const
{
    PixelImage copy;
    if (!IsOk() || !copy.Create(GetWidth(), GetHeight()))
        return copy;
    const size_t pixels = static_cast<size_t>(GetWidth()) * GetHeight();
    std::memcpy(copy.GetData(), GetData(), pixels * 3);
    if (HasAlpha())
    {
        // An empty image is returned rather than one that has silently lost its transparency.
        if (!copy.AddAlpha())
            return PixelImage();
        std::memcpy(copy.GetAlpha(), GetAlpha(), pixels);
    }
    if (HasMask())
        copy.SetMaskColour(GetMaskColour());
    return copy;
}

bool RectContains(const wxRect& outer, const wxRect& inner)
{
    if (outer.width <= 0 || outer.height <= 0 || inner.width <= 0 || inner.height <= 0)
        return false;
    // Widened to 64 bits because x + width can pass the int range.
    const long long ox = outer.x, oy = outer.y, ix = inner.x, iy = inner.y;
    return ix >= ox && iy >= oy && ix + inner.width <= ox + outer.width && iy + inner.height <= oy + outer.height;
}

wxRect RectIntersection(const wxRect& a, const wxRect& b)
{
    const long long left = std::max<long long>(a.x, b.x), top = std::max<long long>(a.y, b.y);
    const long long right = std::min<long long>(static_cast<long long>(a.x) + a.width,
                                                static_cast<long long>(b.x) + b.width);
    const long long bottom = std::min<long long>(static_cast<long long>(a.y) + a.height,
                                                 static_cast<long long>(b.y) + b.height);
    // Rectangles that merely touch share no area: x 0 width 10 and x 10 width 5 give left 10 and
    // right 10, hence an empty result.
    if (right <= left || bottom <= top)
        return wxRect();
    return wxRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                  static_cast<int>(bottom - top));
}
