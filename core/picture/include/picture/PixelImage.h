// A picture in memory as the wallpaper change makes it, without the GUI toolkit: the change program
// links only the framework's base library, and the window turns these into its own images at its edge.
#pragma once

#include <cstddef>
#include <memory>
#include <wx/gdicmn.h>

#include "base/Rectangles.h"

/// A colour of the wallpaper's background, or of a picture's mask.
class RgbColour
{
public:
    constexpr RgbColour() = default;
    constexpr RgbColour(unsigned char red, unsigned char green, unsigned char blue)
        : m_red(red), m_green(green), m_blue(blue)
    {
    }

    constexpr unsigned char Red() const { return m_red; }
    constexpr unsigned char Green() const { return m_green; }
    constexpr unsigned char Blue() const { return m_blue; }

    bool operator==(const RgbColour& other) const
    {
        return m_red == other.m_red && m_green == other.m_green && m_blue == other.m_blue;
    }
    bool operator!=(const RgbColour& other) const { return !(*this == other); }

private:
    unsigned char m_red = 0;
    unsigned char m_green = 0;
    unsigned char m_blue = 0;
};

/// Rows of red, green and blue bytes from the top, with an optional alpha byte per pixel and an
/// optional mask colour that stands for transparent pixels (as a GIF's transparent index becomes).
///
/// Copies share their pixels, as the framework's image does: a fitting that takes a picture by value
/// and replaces it frees the decoded pixels once no one else holds them. Copy() makes pixels of its own.
class PixelImage
{
public:
    PixelImage() = default;

    /// Makes an image of that size, its pixels not set; false, and the image empty, when a side is
    /// not positive or the memory cannot be had. Never throws.
    bool Create(int width, int height);
    void Destroy() { m_pixels.reset(); }

    bool IsOk() const { return m_pixels != nullptr; }
    /// True when another image shares these pixels.
    bool IsShared() const { return m_pixels.use_count() > 1; }
    int GetWidth() const { return m_pixels ? m_pixels->m_width : 0; }
    int GetHeight() const { return m_pixels ? m_pixels->m_height : 0; }
    wxSize GetSize() const { return wxSize(GetWidth(), GetHeight()); }
    /// Bytes in one row of colour.
    size_t GetStride() const { return static_cast<size_t>(GetWidth()) * 3; }

    unsigned char* GetData() const { return m_pixels ? m_pixels->m_rgb.get() : nullptr; }

    bool HasAlpha() const { return m_pixels && m_pixels->m_alpha; }
    unsigned char* GetAlpha() const { return m_pixels ? m_pixels->m_alpha.get() : nullptr; }
    /// Adds an alpha channel, its values not set; false when the memory cannot be had.
    bool AddAlpha();
    void RemoveAlpha();

    bool HasMask() const { return m_pixels && m_pixels->m_hasMask; }
    RgbColour GetMaskColour() const { return m_pixels ? m_pixels->m_mask : RgbColour(); }
    void SetMaskColour(const RgbColour& colour);

    /// Takes over rows of colour that a decoder allocated with malloc (freed with free), laid out as
    /// GetData() gives them; false, and the rows freed, when a side is not positive.
    bool Adopt(int width, int height, unsigned char* rgb);
    /// Takes over an alpha channel allocated with malloc, one byte a pixel; false, the bytes freed and
    /// the image emptied, when there is no image or no bytes.
    bool AdoptAlpha(unsigned char* alpha);

    /// The same pixels in memory of their own; an empty image when the memory cannot be had.
    PixelImage Copy() const;

private:
    struct FreeBytes
    {
        void operator()(unsigned char* bytes) const;
    };
    using Bytes = std::unique_ptr<unsigned char, FreeBytes>;
    struct Pixels
    {
        int m_width = 0;
        int m_height = 0;
        Bytes m_rgb;
        Bytes m_alpha;
        bool m_hasMask = false;
        RgbColour m_mask;
    };
    std::shared_ptr<Pixels> m_pixels;
};
