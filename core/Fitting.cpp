#include "core/Fitting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/BoxAveraging.h"
#include "core/Parallel.h"
#include "core/Settings.h"

namespace
{

// Rows per thread below which a pass is not split: a few hundred thousand pixels take about as long
// as starting a thread.
constexpr int kMinRowsPerThread = 64;

// Destination rows made from one set of filtered source rows in the bicubic enlargement.
constexpr int kCubicBandRows = 64;

// An image of the given size that is really there: the framework gives an empty image, not an
// exception, when the memory is not to be had, and every writer below would write through null.
wxImage NewImage(int width, int height)
{
    wxImage image;
    if (width <= 0 || height <= 0 || !image.Create(width, height, false) || !image.GetData())
        throw std::bad_alloc();
    return image;
}

// A side computed in floating point, held within [1, limit] before it becomes an int.
int SideWithin(double value, int limit)
{
    if (!(value >= 1.0)) // also NaN
        return 1;
    if (value >= limit)
        return limit;
    return std::max(1, static_cast<int>(std::lround(value)));
}

// Halves away from zero, in 64 bits, never below one.
long long RoundLength(double value)
{
    if (!(value >= 1.0))
        return 1;
    return std::max(1LL, static_cast<long long>(std::llround(std::min(value, 4e18))));
}

// The cubic B-spline of the framework's high-quality enlargement.
double SplineCube(double value)
{
    return value <= 0.0 ? 0.0 : value * value * value;
}

double SplineWeight(double value)
{
    return (SplineCube(value + 2) - 4 * SplineCube(value + 1) + 6 * SplineCube(value) -
            4 * SplineCube(value - 1)) /
           6;
}

struct CubicTaps
{
    int m_offset[4];
    float m_weight[4];
};

// Source positions and weights per destination column or row, mapped as the framework maps them.
std::vector<CubicTaps> CubicTapsFor(int oldDim, int newDim)
{
    std::vector<CubicTaps> taps(newDim);
    const double scale = newDim > 1 ? static_cast<double>(oldDim - 1) / (newDim - 1) : 0.0;
    for (int d = 0; d < newDim; ++d)
    {
        const double src = newDim > 1 ? d * scale : (oldDim - 1) / 2.0;
        const double frac = src - static_cast<int>(src);
        for (int k = -1; k <= 2; ++k)
        {
            const double at = src + k;
            taps[d].m_offset[k + 1] = at < 0.0 ? 0 : at >= oldDim ? oldDim - 1 : static_cast<int>(at);
            taps[d].m_weight[k + 1] = static_cast<float>(SplineWeight(k - frac));
        }
    }
    return taps;
}

// The framework's bicubic enlargement computes all sixteen taps per pixel; the kernel is separable,
// so two passes of four taps give the same picture (to rounding) several times faster.
wxImage ResizeCubic(const wxImage& picture, int width, int height)
{
    const int oldWidth = picture.GetWidth(), oldHeight = picture.GetHeight();
    const std::vector<CubicTaps> columns = CubicTapsFor(oldWidth, width);
    const std::vector<CubicTaps> rows = CubicTapsFor(oldHeight, height);
    const unsigned char* src = picture.GetData();
    wxImage result = NewImage(width, height);
    const size_t stride = static_cast<size_t>(width) * 3;
    // The destination rows are made in bands, each from the source rows filtered across that its
    // taps reach: the filtered rows of the whole picture would take 12 bytes per pixel of the new
    // width (368 MB for a 6000x4000 photograph on a 7680x4320 screen). Every value is computed as
    // it would be in one pass, so neither the bands nor the threads change a byte.
    const auto filterBands = [&](int first, int last)
    {
        std::vector<float> across;
        for (int bandStart = first; bandStart < last; bandStart += kCubicBandRows)
        {
            const int bandEnd = std::min(last, bandStart + kCubicBandRows);
            int top = oldHeight - 1, bottom = 0;
            for (int y = bandStart; y < bandEnd; ++y)
                for (int k = 0; k < 4; ++k)
                {
                    top = std::min(top, rows[y].m_offset[k]);
                    bottom = std::max(bottom, rows[y].m_offset[k]);
                }
            across.resize(static_cast<size_t>(bottom - top + 1) * stride);
            for (int sy = top; sy <= bottom; ++sy)
            {
                const unsigned char* line = src + static_cast<size_t>(sy) * oldWidth * 3;
                float* out = across.data() + static_cast<size_t>(sy - top) * stride;
                for (int x = 0; x < width; ++x, out += 3)
                {
                    const CubicTaps& t = columns[x];
                    float r = 0, g = 0, b = 0;
                    for (int k = 0; k < 4; ++k)
                    {
                        const unsigned char* p = line + t.m_offset[k] * 3;
                        r += p[0] * t.m_weight[k];
                        g += p[1] * t.m_weight[k];
                        b += p[2] * t.m_weight[k];
                    }
                    out[0] = r;
                    out[1] = g;
                    out[2] = b;
                }
            }
            unsigned char* dst = result.GetData() + bandStart * stride;
            for (int y = bandStart; y < bandEnd; ++y)
            {
                const CubicTaps& t = rows[y];
                const float* in[4];
                for (int k = 0; k < 4; ++k)
                    in[k] = across.data() + (t.m_offset[k] - top) * stride;
                for (size_t i = 0; i < stride; ++i)
                {
                    const float v = in[0][i] * t.m_weight[0] + in[1][i] * t.m_weight[1] +
                                    in[2][i] * t.m_weight[2] + in[3][i] * t.m_weight[3];
                    *dst++ = static_cast<unsigned char>(std::min(255.0f, std::max(0.0f, v + 0.5f)));
                }
            }
        }
    };
    ForEachSlice(height, kMinRowsPerThread, filterBands);
    return result;
}

// The framework's box averaging sums every pixel of every box in one go; the sums are separable, so
// row sums first and then column sums of those give exactly the same averages with far fewer reads.
// The sums are 64-bit: a box of a picture shrunk to a few pixels holds millions of them.
wxImage ResizeBox(const wxImage& picture, int width, int height)
{
    const int oldWidth = picture.GetWidth(), oldHeight = picture.GetHeight();
    const std::vector<AveragingBox> columns = GetAveragingBoxes(oldWidth, width);
    const std::vector<AveragingBox> rows = GetAveragingBoxes(oldHeight, height);
    const unsigned char* src = picture.GetData();
    const size_t stride = static_cast<size_t>(width) * 3;
    wxImage result = NewImage(width, height);
    // Each destination row is summed on its own, so any split over threads gives the same bytes.
    const auto averageRows = [&](int first, int last)
    {
        unsigned char* dst = result.GetData() + first * stride;
        std::vector<uint64_t> down(stride); // row sums over the rows of one box
        for (int y = first; y < last; ++y)
        {
            const AveragingBox& rowBox = rows[y];
            std::fill(down.begin(), down.end(), 0u);
            for (int sy = rowBox.m_start; sy <= rowBox.m_end; ++sy)
            {
                const unsigned char* line = src + static_cast<size_t>(sy) * oldWidth * 3;
                for (int x = 0; x < width; ++x)
                {
                    uint64_t r = 0, g = 0, b = 0;
                    for (int sx = columns[x].m_start; sx <= columns[x].m_end; ++sx)
                    {
                        r += line[sx * 3];
                        g += line[sx * 3 + 1];
                        b += line[sx * 3 + 2];
                    }
                    down[x * 3] += r;
                    down[x * 3 + 1] += g;
                    down[x * 3 + 2] += b;
                }
            }
            const uint64_t rowsInBox = static_cast<uint64_t>(rowBox.m_end - rowBox.m_start + 1);
            for (int x = 0; x < width; ++x)
            {
                const uint64_t count =
                    rowsInBox * static_cast<uint64_t>(columns[x].m_end - columns[x].m_start + 1);
                *dst++ = static_cast<unsigned char>(down[x * 3] / count);
                *dst++ = static_cast<unsigned char>(down[x * 3 + 1] / count);
                *dst++ = static_cast<unsigned char>(down[x * 3 + 2] / count);
            }
        }
    };
    ForEachSlice(height, kMinRowsPerThread, averageRows);
    return result;
}

// The source column or row of each destination one in the normal quality, mapped in 16.16 fixed
// point as the framework maps them, but in 64 bits: the framework's own steps are a long, which on
// Windows has 32 bits and overflows for a picture 32768 pixels wide or more.
std::vector<int> NearestIndices(int oldDim, int newDim)
{
    std::vector<int> indices(newDim);
    const uint64_t step = (static_cast<uint64_t>(oldDim) << 16) / static_cast<uint64_t>(newDim);
    uint64_t at = 0;
    for (int d = 0; d < newDim; ++d, at += step)
        indices[d] = static_cast<int>(std::min<uint64_t>(at >> 16, static_cast<uint64_t>(oldDim - 1)));
    return indices;
}

wxImage ResizeNearest(const wxImage& picture, int width, int height)
{
    const int oldWidth = picture.GetWidth();
    const std::vector<int> columns = NearestIndices(oldWidth, width);
    const std::vector<int> rows = NearestIndices(picture.GetHeight(), height);
    wxImage result = NewImage(width, height);
    // As the framework does: a mask colour stands for transparency, so alpha is kept only without it.
    const unsigned char* srcAlpha = picture.HasAlpha() && !picture.HasMask() ? picture.GetAlpha() : nullptr;
    unsigned char* dstAlpha = nullptr;
    if (srcAlpha)
    {
        result.SetAlpha();
        dstAlpha = result.GetAlpha();
        if (!dstAlpha)
            throw std::bad_alloc();
    }
    if (picture.HasMask())
        result.SetMaskColour(picture.GetMaskRed(), picture.GetMaskGreen(), picture.GetMaskBlue());
    const unsigned char* src = picture.GetData();
    unsigned char* dst = result.GetData();
    for (int y = 0; y < height; ++y)
    {
        const size_t rowStart = static_cast<size_t>(rows[y]) * oldWidth;
        const unsigned char* line = src + rowStart * 3;
        for (int x = 0; x < width; ++x, dst += 3)
        {
            const unsigned char* p = line + static_cast<size_t>(columns[x]) * 3;
            dst[0] = p[0];
            dst[1] = p[1];
            dst[2] = p[2];
            if (dstAlpha)
                *dstAlpha++ = srcAlpha[rowStart + columns[x]];
        }
    }
    return result;
}

// The normal quality averages blocks where both sides shrink by whole factors, as the framework does.
wxImage ShrinkByWholeFactors(const wxImage& picture, int width, int height)
{
    // The framework's block averaging also weighs transparency; for those pictures it is used as it
    // is (its sums and offsets hold for any picture within the size limit).
    if (picture.HasAlpha() || picture.HasMask())
    {
        wxImage result = picture.Scale(width, height, wxIMAGE_QUALITY_NORMAL);
        if (!result.IsOk() || !result.GetData())
            throw std::bad_alloc();
        return result;
    }
    const int fx = picture.GetWidth() / width, fy = picture.GetHeight() / height;
    const int oldWidth = picture.GetWidth();
    wxImage result = NewImage(width, height);
    const unsigned char* src = picture.GetData();
    unsigned char* dst = result.GetData();
    const uint64_t count = static_cast<uint64_t>(fx) * static_cast<uint64_t>(fy);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, dst += 3)
        {
            uint64_t r = 0, g = 0, b = 0;
            for (int sy = y * fy; sy < (y + 1) * fy; ++sy)
            {
                const unsigned char* p =
                    src + (static_cast<size_t>(sy) * oldWidth + static_cast<size_t>(x) * fx) * 3;
                for (int i = 0; i < fx; ++i, p += 3)
                {
                    r += p[0];
                    g += p[1];
                    b += p[2];
                }
            }
            dst[0] = static_cast<unsigned char>(r / count);
            dst[1] = static_cast<unsigned char>(g / count);
            dst[2] = static_cast<unsigned char>(b / count);
        }
    return result;
}

// As wxImage::Scale with the same pictures as a result, done by our own code throughout: its sizes
// and sums are counted in 64 bits and every image it makes is checked. Throws std::bad_alloc when
// the memory for the result cannot be had.
void Resample(wxImage& picture, int width, int height, bool highQuality)
{
    if (picture.GetSize() == wxSize(width, height))
        return;
    const int oldWidth = picture.GetWidth(), oldHeight = picture.GetHeight();
    const bool shrinksBoth = width < oldWidth && height < oldHeight;
    if (highQuality)
        picture = shrinksBoth ? ResizeBox(picture, width, height) : ResizeCubic(picture, width, height);
    else if (oldWidth % width == 0 && oldHeight % height == 0 && width <= oldWidth && height <= oldHeight)
        picture = ShrinkByWholeFactors(picture, width, height);
    else
        picture = ResizeNearest(picture, width, height);
}

// A part of a picture as a picture of its own, after checking that it lies inside: the framework's
// own cut lets a rectangle one pixel too wide through.
wxImage CutOut(const wxImage& picture, const wxRect& area)
{
    if (area.x < 0 || area.y < 0 || area.width <= 0 || area.height <= 0 ||
        area.width > picture.GetWidth() - area.x || area.height > picture.GetHeight() - area.y)
        throw std::logic_error("cut outside the picture");
    wxImage cut = picture.GetSubImage(area);
    if (!cut.IsOk() || !cut.GetData())
        throw std::bad_alloc();
    return cut;
}

// Above this many pixels a scaled intermediate would cost gigabytes (Cover of a panorama).
constexpr long long kMaxIntermediatePixels = 250LL * 1000 * 1000;

// The one place where a fitting failure becomes a message.
template <typename Work> Result Guarded(const wxSize& box, Work work)
{
    try
    {
        work();
        return Result::Ok();
    }
    catch (const std::bad_alloc&)
    {
        return Result::Fail(
            wxString::Format("There is not enough memory to fit the picture to %d x %d pixels.",
                             box.GetWidth(), box.GetHeight()),
            FailureKind::PictureUnusable);
    }
    catch (const std::logic_error&)
    {
        return Result::Fail(wxString::Format("The picture could not be fitted to %d x %d pixels.",
                                             box.GetWidth(), box.GetHeight()),
                            FailureKind::PictureUnusable);
    }
}

// The framework asserts on the size of an image that is not there.
wxSize SizeOf(const wxImage& picture)
{
    return picture.IsOk() ? picture.GetSize() : wxSize();
}

bool IsUsable(const wxSize& size)
{
    return size.GetWidth() > 0 && size.GetHeight() > 0;
}

} // namespace

WallpaperStyle GetEffectiveStyle(const wxSize& pictureSize, const wxSize& screenSize,
                                 WallpaperStyle chosenStyle, bool tileSmallPictures, int smallPicturesMass,
                                 bool smartCover, double tolerance)
{
    const long long w = pictureSize.GetWidth(), h = pictureSize.GetHeight();
    const long long sw = screenSize.GetWidth(), sh = screenSize.GetHeight();
    if (w == sw && h == sh)
        return WallpaperStyle::Center;
    // 64-bit so that a large screen times a large mass cannot overflow.
    if (tileSmallPictures && w * h < sw * sh * smallPicturesMass / 100)
        return WallpaperStyle::Tile;
    if (chosenStyle == WallpaperStyle::Cover && smartCover && h > 0 && sh > 0)
    {
        const double screenAspect = static_cast<double>(sw) / static_cast<double>(sh);
        const double pictureAspect = static_cast<double>(w) / static_cast<double>(h);
        if (std::fabs(screenAspect - pictureAspect) > tolerance)
            return WallpaperStyle::Scale;
    }
    return chosenStyle;
}

wxSize GetScaledSize(const wxSize& pictureSize, const wxSize& box)
{
    const double w = std::max(1, pictureSize.GetWidth()), h = std::max(1, pictureSize.GetHeight());
    const int a = std::max(1, box.GetWidth()), b = std::max(1, box.GetHeight());
    if (w / h >= static_cast<double>(a) / b)
        return wxSize(a, SideWithin(h * a / w, b));
    return wxSize(SideWithin(w * b / h, a), b);
}

CoverGeometry GetCoverGeometry(const wxSize& pictureSize, const wxSize& box)
{
    const double w = std::max(1, pictureSize.GetWidth()), h = std::max(1, pictureSize.GetHeight());
    const long long a = std::max(1, box.GetWidth()), b = std::max(1, box.GetHeight());
    CoverGeometry geometry;
    // The scaled picture never falls short of the box, whatever the rounding did.
    if (w / h >= static_cast<double>(a) / static_cast<double>(b))
    {
        geometry.m_width = std::max(a, RoundLength(w * static_cast<double>(b) / h));
        geometry.m_height = b;
        geometry.m_x = (a - geometry.m_width) / 2;
    }
    else
    {
        geometry.m_width = a;
        geometry.m_height = std::max(b, RoundLength(h * static_cast<double>(a) / w));
        geometry.m_y = (b - geometry.m_height) / 2;
    }
    return geometry;
}

wxSize GetFittedSize(const wxSize& trueSize, const wxSize& screenSize, WallpaperStyle style)
{
    if (style == WallpaperStyle::Scale)
        return GetScaledSize(trueSize, screenSize);
    if (style == WallpaperStyle::Cover)
        return screenSize;
    return trueSize;
}

Result CheckFitting(const wxSize& trueSize, const wxSize& screenSize, WallpaperStyle style)
{
    if (!IsUsable(trueSize) || !IsUsable(screenSize))
        return Result::Fail(
            wxString::Format("A picture of %d x %d pixels cannot be fitted to %d x %d pixels.",
                             trueSize.GetWidth(), trueSize.GetHeight(), screenSize.GetWidth(),
                             screenSize.GetHeight()),
            FailureKind::PictureUnusable);
    const wxSize fitted = GetFittedSize(trueSize, screenSize, style);
    if (static_cast<long long>(fitted.GetWidth()) * fitted.GetHeight() > kMaxPicturePixels)
        return Result::Fail(wxString::Format("The wallpaper would be %d x %d pixels, more than the %lld "
                                             "million pixels a wallpaper may have.",
                                             fitted.GetWidth(), fitted.GetHeight(),
                                             kMaxPicturePixels / 1000000),
                            FailureKind::PictureUnusable);
    return Result::Ok();
}

Result ScaleImage(wxImage& picture, int boxWidth, int boxHeight, bool highQuality)
{
    return ScaleImageFrom(picture, SizeOf(picture), boxWidth, boxHeight, highQuality);
}

Result CoverImage(wxImage& picture, int boxWidth, int boxHeight, bool highQuality)
{
    return CoverImageFrom(picture, SizeOf(picture), boxWidth, boxHeight, highQuality);
}

Result ScaleImageFrom(wxImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight, bool highQuality)
{
    const wxSize box(boxWidth, boxHeight);
    if (!picture.IsOk() || !IsUsable(picture.GetSize()))
        return Result::Fail("There is no picture to fit.", FailureKind::PictureUnusable);
    const Result usable = CheckFitting(trueSize, box, WallpaperStyle::Scale);
    if (!usable)
        return usable;
    const wxSize target = GetScaledSize(trueSize, box);
    return Guarded(box,
                   [&]
                   {
                       wxImage result = picture;
                       Resample(result, target.GetWidth(), target.GetHeight(), highQuality);
                       picture = result;
                   });
}

Result CoverImageFrom(wxImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight, bool highQuality)
{
    wxImage result = picture;
    wxRect area;
    const Result covered = CoverImageArea(result, trueSize, boxWidth, boxHeight, highQuality, area);
    if (!covered)
        return covered;
    // The scaled picture covers the whole box, so a plain cut gives the same pixels as resizing the
    // canvas, without the colour search that resizing does for the newly exposed area.
    return Guarded(area.GetSize(),
                   [&]
                   {
                       if (area != wxRect(result.GetSize()))
                           result = CutOut(result, area);
                       picture = result;
                   });
}

Result CoverImageArea(wxImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight, bool highQuality,
                      wxRect& area)
{
    const wxSize box(boxWidth, boxHeight);
    if (!picture.IsOk() || !IsUsable(picture.GetSize()))
        return Result::Fail("There is no picture to fit.", FailureKind::PictureUnusable);
    const Result usable = CheckFitting(trueSize, box, WallpaperStyle::Cover);
    if (!usable)
        return usable;
    const CoverGeometry scaled = GetCoverGeometry(trueSize, box);

    wxImage result = picture;
    const Result fitted = Guarded(
        box,
        [&]
        {
            // Compared by division: the scaled width of a panorama times the height overflows 64 bits.
            if (scaled.m_width > kMaxIntermediatePixels / scaled.m_height)
            {
                // Cut the visible part out of the picture first and scale only that; the edges may
                // differ by a fraction of a pixel from scaling the whole, which nobody sees on such a
                // picture. Every bound is worked out in floating point and held inside the picture
                // before it becomes an int.
                const double fx =
                    static_cast<double>(result.GetWidth()) / static_cast<double>(scaled.m_width);
                const double fy =
                    static_cast<double>(result.GetHeight()) / static_cast<double>(scaled.m_height);
                const auto span = [](double from, double to, int side)
                {
                    const double first = std::clamp(std::floor(from), 0.0, side - 1.0);
                    const double last = std::clamp(std::ceil(to), first + 1.0, static_cast<double>(side));
                    return std::make_pair(static_cast<int>(first), static_cast<int>(last));
                };
                const auto [x0, x1] = span(-scaled.m_x * fx, (boxWidth - scaled.m_x) * fx, result.GetWidth());
                const auto [y0, y1] =
                    span(-scaled.m_y * fy, (boxHeight - scaled.m_y) * fy, result.GetHeight());
                if (wxRect(x0, y0, x1 - x0, y1 - y0) != wxRect(result.GetSize()))
                    result = CutOut(result, wxRect(x0, y0, x1 - x0, y1 - y0));
                Resample(result, boxWidth, boxHeight, highQuality);
                area = wxRect(box);
                return;
            }
            // Within the intermediate limit both sides fit an int.
            Resample(result, static_cast<int>(scaled.m_width), static_cast<int>(scaled.m_height),
                     highQuality);
            area = wxRect(static_cast<int>(-scaled.m_x), static_cast<int>(-scaled.m_y), boxWidth, boxHeight);
        });
    if (!fitted)
        return fitted;
    if (!wxRect(result.GetSize()).Contains(area))
        return Result::Fail("The picture could not be fitted to the screen.", FailureKind::PictureUnusable);
    picture = result;
    return Result::Ok();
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
