// Picture fitting: which style a picture really gets, and the Scale and Cover geometry.
#pragma once

#include <wx/string.h>

#include "base/Result.h"
#include "base/WallpaperStyle.h"
#include "picture/PixelImage.h"
#include "picture/PixelLimits.h"

/// The style to use for the picture on a screen of the given size.
WallpaperStyle GetEffectiveStyle(const wxSize& pictureSize, const wxSize& screenSize,
                                 WallpaperStyle chosenStyle, bool tileSmallPictures, int smallPicturesMass,
                                 bool smartCover, double tolerance);

/// Size of the picture scaled to fit inside the box, aspect ratio kept; never larger than the box and
/// never a side of zero.
wxSize GetScaledSize(const wxSize& pictureSize, const wxSize& box);

/// The picture scaled to cover the box, and where its top-left corner lies relative to the box's
/// (zero or negative). In 64 bits: a panorama covering a screen is scaled far wider than an int counts.
struct CoverGeometry
{
    long long m_width = 1;
    long long m_height = 1;
    long long m_x = 0;
    long long m_y = 0;
};

CoverGeometry GetCoverGeometry(const wxSize& pictureSize, const wxSize& box);

/// The size of the finished wallpaper bitmap: the scaled size for Scale, the screen's for Cover, the
/// picture's own for the styles that show it unscaled.
wxSize GetFittedSize(const wxSize& trueSize, const wxSize& screenSize, WallpaperStyle style);

/// Fails with a message for the person when a picture of trueSize cannot be fitted for the style to
/// a screen of screenSize: a side that is not positive, or a result beyond kMaxPicturePixels.
Result CheckFitting(const wxSize& trueSize, const wxSize& screenSize, WallpaperStyle style);

/// The fitting operations replace the picture by the result. They fail, the picture unchanged, when
/// the sizes are unusable (see CheckFitting) or the memory for the result cannot be had. A high-quality
/// result has no transparency: it is made for the wallpaper bitmap, which has none.
Result ScaleImage(PixelImage& picture, int boxWidth, int boxHeight, bool highQuality);
Result CoverImage(PixelImage& picture, int boxWidth, int boxHeight, bool highQuality);

/// As ScaleImage and CoverImage, with the geometry taken from the picture's true size: the picture
/// itself may have been decoded at a reduced size, and the result must not depend on that.
Result ScaleImageFrom(PixelImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight,
                      bool highQuality);
Result CoverImageFrom(PixelImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight,
                      bool highQuality);

/// Cover without the final cut: scales the picture and sets area to the box-sized part of it that is
/// the result (always inside the picture), so that a writer can take those pixels without copying them.
/// An enlargement uses up pixels that no other image shares as it goes; a failure then may leave the
/// picture empty.
Result CoverImageArea(PixelImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight,
                      bool highQuality, wxRect& area);

/// The picture resized to exactly width x height by bilinear interpolation, its aspect ratio not kept,
/// as Stretch shows a bitmap on a monitor of another size. Fails, the picture unchanged, when a side is
/// not positive, the result is beyond kMaxPicturePixels or the memory for it cannot be had.
Result StretchImage(PixelImage& picture, int width, int height);

int Gcd(int a, int b);

/// "(%d:%d)  (%.2f)": the reduced ratio and the quotient, e.g. "(16:9)  (1.78)".
wxString GetAspectText(int width, int height);
