#include "core/Fitting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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

// Halves away from zero; a side never shrinks to nothing, which the framework's scaling refuses.
int RoundSide(double value)
{
    return std::max(1, static_cast<int>(std::lround(value)));
}

wxImageResizeQuality Quality(bool highQuality)
{
    return highQuality ? wxIMAGE_QUALITY_HIGH : wxIMAGE_QUALITY_NORMAL;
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

// Source positions and weights of count destination columns or rows from first on, of newDim in
// all, mapped as the framework maps them.
std::vector<CubicTaps> CubicTapsFor(int oldDim, int newDim, int first, int count)
{
    std::vector<CubicTaps> taps(count);
    const double scale = newDim > 1 ? static_cast<double>(oldDim - 1) / (newDim - 1) : 0.0;
    for (int i = 0; i < count; ++i)
    {
        const int d = first + i;
        const double src = newDim > 1 ? d * scale : (oldDim - 1) / 2.0;
        const double frac = src - static_cast<int>(src);
        for (int k = -1; k <= 2; ++k)
        {
            const double at = src + k;
            taps[i].m_offset[k + 1] = at < 0.0 ? 0 : at >= oldDim ? oldDim - 1 : static_cast<int>(at);
            taps[i].m_weight[k + 1] = static_cast<float>(SplineWeight(k - frac));
        }
    }
    return taps;
}

// Red, green and blue of one pixel and a spare lane, computed together in one vector register.
typedef float Float4 __attribute__((vector_size(16)));

// One source row filtered across: each destination column from the four source columns its taps
// name. The row is first widened to one vector of floats per pixel, so that each tap is one multiply
// and add for all three channels; each lane sums in the order a plain loop would, so the values are
// the same to the bit.
void FilterRowAcross(const unsigned char* line, int oldWidth, const std::vector<CubicTaps>& columns,
                     Float4* wide, float* out)
{
    for (int x = 0; x < oldWidth; ++x, line += 3)
        wide[x] = Float4{static_cast<float>(line[0]), static_cast<float>(line[1]),
                         static_cast<float>(line[2]), 0.0f};
    for (const CubicTaps& t : columns)
    {
        Float4 sum = wide[t.m_offset[0]] * t.m_weight[0];
        sum += wide[t.m_offset[1]] * t.m_weight[1];
        sum += wide[t.m_offset[2]] * t.m_weight[2];
        sum += wide[t.m_offset[3]] * t.m_weight[3];
        out[0] = sum[0];
        out[1] = sum[1];
        out[2] = sum[2];
        out += 3;
    }
}

// One destination row from four filtered rows: the same sums in the same order in every lane, so the
// vectorised loop gives exactly the bytes of a plain one. Nothing aliases.
void FilterRowDown(const float* __restrict in0, const float* __restrict in1, const float* __restrict in2,
                   const float* __restrict in3, const float (&w)[4], unsigned char* __restrict dst,
                   size_t count)
{
    const float w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3];
    for (size_t i = 0; i < count; ++i)
    {
        const float v = in0[i] * w0 + in1[i] * w1 + in2[i] * w2 + in3[i] * w3 + 0.5f;
        dst[i] = static_cast<unsigned char>(std::min(255.0f, std::max(0.0f, v)));
    }
}

// The framework's bicubic enlargement computes all sixteen taps per pixel; the kernel is separable,
// so two passes of four taps give the same picture (to rounding) several times faster. Only the part
// keep of the width x height result is made: every pixel depends on its own position alone, so it is
// byte for byte the cut of the whole, without the pixels a Cover would cut off.
wxImage ResizeCubic(const wxImage& picture, int width, int height, const wxRect& keep)
{
    const int oldWidth = picture.GetWidth(), oldHeight = picture.GetHeight();
    const std::vector<CubicTaps> columns = CubicTapsFor(oldWidth, width, keep.x, keep.width);
    const std::vector<CubicTaps> rows = CubicTapsFor(oldHeight, height, keep.y, keep.height);
    const unsigned char* src = picture.GetData();
    wxImage result(keep.width, keep.height, false);
    const size_t stride = static_cast<size_t>(keep.width) * 3;
    // The destination rows are made in bands, each from the source rows filtered across that its
    // taps reach: the filtered rows of the whole picture would take 12 bytes per pixel of the new
    // width (368 MB for a 6000x4000 photograph on a 7680x4320 screen). Rows that the band before
    // also reached are kept, not filtered again: on a large enlargement a band reaches only a few
    // source rows, and most of them were its neighbour's too. Every value is computed as it would be
    // in one pass, so neither the bands nor the threads change a byte.
    const auto filterBands = [&](int first, int last)
    {
        std::vector<Float4> wide(static_cast<size_t>(oldWidth));
        std::vector<float> across, next;
        int top = 0, bottom = -1; // source rows now in across
        for (int bandStart = first; bandStart < last; bandStart += kCubicBandRows)
        {
            const int bandEnd = std::min(last, bandStart + kCubicBandRows);
            int newTop = oldHeight - 1, newBottom = 0;
            for (int y = bandStart; y < bandEnd; ++y)
                for (int k = 0; k < 4; ++k)
                {
                    newTop = std::min(newTop, rows[y].m_offset[k]);
                    newBottom = std::max(newBottom, rows[y].m_offset[k]);
                }
            // Offsets only grow from row to row, so the rows kept are the last ones of the band before.
            const int keepFrom = std::max(newTop, top), keepTo = std::min(newBottom, bottom);
            next.resize(static_cast<size_t>(newBottom - newTop + 1) * stride);
            if (keepFrom <= keepTo)
                std::copy(across.begin() + static_cast<size_t>(keepFrom - top) * stride,
                          across.begin() + static_cast<size_t>(keepTo - top + 1) * stride,
                          next.begin() + static_cast<size_t>(keepFrom - newTop) * stride);
            for (int sy = newTop; sy <= newBottom; ++sy)
                if (sy < keepFrom || sy > keepTo)
                    FilterRowAcross(src + static_cast<size_t>(sy) * oldWidth * 3, oldWidth, columns,
                                    wide.data(), next.data() + static_cast<size_t>(sy - newTop) * stride);
            across.swap(next);
            top = newTop;
            bottom = newBottom;

            for (int y = bandStart; y < bandEnd; ++y)
            {
                const CubicTaps& t = rows[y];
                const auto in = [&](int k) { return across.data() + (t.m_offset[k] - top) * stride; };
                FilterRowDown(in(0), in(1), in(2), in(3), t.m_weight, result.GetData() + y * stride, stride);
            }
        }
    };
    ForEachSlice(keep.height, kMinRowsPerThread, filterBands);
    return result;
}

// The framework's box averaging sums every pixel of every box in one go; the sums are separable, so
// row sums first and then column sums of those give exactly the same averages with far fewer reads.
wxImage ResizeBox(const wxImage& picture, int width, int height)
{
    const int oldWidth = picture.GetWidth(), oldHeight = picture.GetHeight();
    const std::vector<AveragingBox> columns = GetAveragingBoxes(oldWidth, width);
    const std::vector<AveragingBox> rows = GetAveragingBoxes(oldHeight, height);
    const unsigned char* src = picture.GetData();
    const size_t stride = static_cast<size_t>(width) * 3;
    wxImage result(width, height, false);
    // Each destination row is summed on its own, so any split over threads gives the same bytes.
    const auto averageRows = [&](int first, int last)
    {
        unsigned char* dst = result.GetData() + first * stride;
        std::vector<uint32_t> down(stride); // row sums over the rows of one box
        for (int y = first; y < last; ++y)
        {
            const AveragingBox& rowBox = rows[y];
            std::fill(down.begin(), down.end(), 0u);
            for (int sy = rowBox.m_start; sy <= rowBox.m_end; ++sy)
            {
                const unsigned char* line = src + static_cast<size_t>(sy) * oldWidth * 3;
                for (int x = 0; x < width; ++x)
                {
                    uint32_t r = 0, g = 0, b = 0;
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
            const uint32_t rowsInBox = static_cast<uint32_t>(rowBox.m_end - rowBox.m_start + 1);
            for (int x = 0; x < width; ++x)
            {
                const uint32_t count =
                    rowsInBox * static_cast<uint32_t>(columns[x].m_end - columns[x].m_start + 1);
                *dst++ = static_cast<unsigned char>(down[x * 3] / count);
                *dst++ = static_cast<unsigned char>(down[x * 3 + 1] / count);
                *dst++ = static_cast<unsigned char>(down[x * 3 + 2] / count);
            }
        }
    };
    ForEachSlice(height, kMinRowsPerThread, averageRows);
    return result;
}

// The high-quality paths of plain RGB pictures: the framework's bicubic one, for a picture that does
// not shrink in both directions, and its box averaging.
bool ScalesCubic(const wxImage& picture, int width, int height, bool highQuality)
{
    return highQuality && !picture.HasAlpha() && !picture.HasMask() &&
           !(width < picture.GetWidth() && height < picture.GetHeight());
}

// As wxImage::Rescale with the same pictures as a result; the high-quality paths of plain RGB
// pictures are done separably.
void Resample(wxImage& picture, int width, int height, bool highQuality)
{
    if (ScalesCubic(picture, width, height, highQuality))
        picture = ResizeCubic(picture, width, height, wxRect(0, 0, width, height));
    else if (!highQuality || picture.HasAlpha() || picture.HasMask())
        picture.Rescale(width, height, Quality(highQuality));
    else
        picture = ResizeBox(picture, width, height);
}

// Above this many pixels a scaled intermediate would cost gigabytes (Cover of a panorama).
constexpr long long kMaxIntermediatePixels = 250LL * 1000 * 1000;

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
        Resample(picture, target.GetWidth(), target.GetHeight(), highQuality);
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
        const int y1 =
            std::min(picture.GetHeight(), static_cast<int>(std::ceil((boxHeight - offset.y) * fy)));
        picture = picture.GetSubImage(wxRect(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)));
        Resample(picture, boxWidth, boxHeight, highQuality);
        return wxRect(box);
    }

    const wxRect area(wxPoint(-offset.x, -offset.y), box);
    if (picture.GetSize() == scaled)
        return area;
    // An enlargement makes only the pixels that stay: a quarter less work and memory for a 4:3
    // picture on a 16:9 screen.
    if (ScalesCubic(picture, scaled.GetWidth(), scaled.GetHeight(), highQuality))
    {
        picture = ResizeCubic(picture, scaled.GetWidth(), scaled.GetHeight(), area);
        return wxRect(box);
    }
    Resample(picture, scaled.GetWidth(), scaled.GetHeight(), highQuality);
    return area;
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
