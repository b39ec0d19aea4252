/*
 * Keeps a picture as one block behind m_pixels: colour at three bytes a pixel, an optional
 * separate alpha plane at one byte a pixel, and an optional mask colour. Buffers are allocated
 * here or taken over from a decoder. A null m_pixels means there is no picture.
 */
#include "picture/PixelImage.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "picture/PixelLimits.h"

// Buffers given to Adopt and AdoptAlpha must therefore come from malloc or realloc, not from new.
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
    return Adopt(width, height,
                 static_cast<unsigned char*>(std::malloc(static_cast<size_t>(width) * height * 3)));
}

// Owns rgb from its first line, so the buffer is freed on failure too and the caller must not free
// it.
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

// Takes alpha over even when it fails, and a failure drops the colours as well.
bool PixelImage::AdoptAlpha(unsigned char* alpha)
{
    Bytes bytes(alpha);
    if (!m_pixels || !bytes)
    {
        m_pixels.reset();
        return false;
    }
    m_pixels->m_alpha = std::move(bytes);
    return true;
}

// An alpha plane already there keeps its values; a new one is uninitialised, so the caller must
// fill it.
bool PixelImage::AddAlpha()
{
    if (!m_pixels)
        return false;
    if (!m_pixels->m_alpha)
        m_pixels->m_alpha.reset(static_cast<unsigned char*>(
            std::malloc(static_cast<size_t>(m_pixels->m_width) * m_pixels->m_height)));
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
        // Without memory for the alpha the result is empty, not a copy that has lost its
        // transparency.
        if (!copy.AddAlpha())
            return PixelImage();
        std::memcpy(copy.GetAlpha(), GetAlpha(), pixels);
    }
    if (HasMask())
        copy.SetMaskColour(GetMaskColour());
    return copy;
}
