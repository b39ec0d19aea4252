#include "core/Fitting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Settings.h"
#include "core/platform/Screen.h"

namespace
{

// Halves away from zero; a side never shrinks to nothing, which the framework's scaling refuses.
int RoundSide(double value)
{
    return std::max(1, static_cast<int>(std::lround(value)));
}

wxImageResizeQuality Quality(bool highQuality)
{
    return highQuality ? wxIMAGE_QUALITY_HIGH : wxIMAGE_QUALITY_NORMAL;
}

// Above this many pixels a scaled intermediate would cost gigabytes (Cover of a panorama).
constexpr long long kMaxIntermediatePixels = 250LL * 1000 * 1000;

} // namespace

int GetEffectiveStyle(const wxSize& pictureSize, const wxSize& screenSize, int chosenStyle,
                      bool tileSmallPictures, int smallPicturesMass, bool smartCover, double tolerance)
{
    const long long w = pictureSize.GetWidth(), h = pictureSize.GetHeight();
    const long long sw = screenSize.GetWidth(), sh = screenSize.GetHeight();
    if (w == sw && h == sh)
        return wsCenter;
    // 64-bit so that a large screen times a large mass cannot overflow.
    if (tileSmallPictures && w * h < sw * sh * smallPicturesMass / 100)
        return wsTile;
    if (chosenStyle == wsCover && smartCover && h > 0 && sh > 0)
    {
        const double screenAspect = static_cast<double>(sw) / static_cast<double>(sh);
        const double pictureAspect = static_cast<double>(w) / static_cast<double>(h);
        if (std::fabs(screenAspect - pictureAspect) > tolerance)
            return wsScale;
    }
    return chosenStyle;
}

int GetEffectiveStyle(const wxImage& picture, int chosenStyle, bool tileSmallPictures, int smallPicturesMass,
                      bool smartCover, double tolerance)
{
    const wxSize size = picture.IsOk() ? picture.GetSize() : wxSize(0, 0);
    return GetEffectiveStyle(size, platform::GetScreenSize(), chosenStyle, tileSmallPictures,
                             smallPicturesMass, smartCover, tolerance);
}

wxSize GetScaledSize(const wxSize& pictureSize, const wxSize& box)
{
    const double w = pictureSize.GetWidth(), h = pictureSize.GetHeight();
    const double a = box.GetWidth(), b = box.GetHeight();
    if (w / h >= a / b)
        return wxSize(box.GetWidth(), RoundSide(h * a / w));
    return wxSize(RoundSide(w * b / h), box.GetHeight());
}

void GetCoverGeometry(const wxSize& pictureSize, const wxSize& box, wxSize& scaledSize, wxPoint& offset)
{
    const double w = pictureSize.GetWidth(), h = pictureSize.GetHeight();
    const double a = box.GetWidth(), b = box.GetHeight();
    if (w / h >= a / b)
    {
        scaledSize = wxSize(RoundSide(w * b / h), box.GetHeight());
        offset = wxPoint((box.GetWidth() - scaledSize.GetWidth()) / 2, 0);
    }
    else
    {
        scaledSize = wxSize(box.GetWidth(), RoundSide(h * a / w));
        offset = wxPoint(0, (box.GetHeight() - scaledSize.GetHeight()) / 2);
    }
}

void ScaleImage(wxImage& picture, int boxWidth, int boxHeight, bool highQuality)
{
    ScaleImageFrom(picture, picture.GetSize(), boxWidth, boxHeight, highQuality);
}

void CoverImage(wxImage& picture, int boxWidth, int boxHeight, bool highQuality)
{
    CoverImageFrom(picture, picture.GetSize(), boxWidth, boxHeight, highQuality);
}

void ScaleImageFrom(wxImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight, bool highQuality)
{
    const wxSize target = GetScaledSize(trueSize, wxSize(boxWidth, boxHeight));
    if (picture.GetSize() != target)
        picture.Rescale(target.GetWidth(), target.GetHeight(), Quality(highQuality));
}

void CoverImageFrom(wxImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight, bool highQuality)
{
    const wxRect area = CoverImageArea(picture, trueSize, boxWidth, boxHeight, highQuality);
    // The scaled picture covers the whole box, so a plain cut gives the same pixels as resizing the
    // canvas, without the colour search that resizing does for the newly exposed area.
    if (area != wxRect(picture.GetSize()))
        picture = picture.GetSubImage(area);
}

wxRect CoverImageArea(wxImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight, bool highQuality)
{
    const wxSize box(boxWidth, boxHeight);
    wxSize scaled;
    wxPoint offset;
    GetCoverGeometry(trueSize, box, scaled, offset);

    if (static_cast<long long>(scaled.GetWidth()) * scaled.GetHeight() > kMaxIntermediatePixels)
    {
        // Cut the visible part out of the picture first and scale only that; the edges may differ by a
        // fraction of a pixel from scaling the whole, which nobody sees on such a picture.
        const double fx = static_cast<double>(picture.GetWidth()) / scaled.GetWidth();
        const double fy = static_cast<double>(picture.GetHeight()) / scaled.GetHeight();
        const int x0 = static_cast<int>(std::floor(-offset.x * fx));
        const int y0 = static_cast<int>(std::floor(-offset.y * fy));
        const int x1 = std::min(picture.GetWidth(), static_cast<int>(std::ceil((boxWidth - offset.x) * fx)));
        const int y1 = std::min(picture.GetHeight(), static_cast<int>(std::ceil((boxHeight - offset.y) * fy)));
        picture = picture.GetSubImage(wxRect(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)));
        picture.Rescale(boxWidth, boxHeight, Quality(highQuality));
        return wxRect(box);
    }

    if (picture.GetSize() != scaled)
        picture.Rescale(scaled.GetWidth(), scaled.GetHeight(), Quality(highQuality));
    return wxRect(wxPoint(-offset.x, -offset.y), box);
}

int Gcd(int a, int b)
{
    while (b != 0)
    {
        const int r = a % b;
        a = b;
        b = r;
    }
    return a;
}

wxString GetAspectText(int width, int height)
{
    int g = Gcd(width, height);
    if (g == 0)
        g = 1;
    return wxString::Format("(%d:%d)  (%.2f)", width / g, height / g,
                            static_cast<double>(width) / static_cast<double>(height));
}
