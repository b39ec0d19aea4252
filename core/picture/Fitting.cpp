#include "picture/Fitting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>
#include <vector>
#include <wx/translation.h>

#include "PixelLoops.h"
#include "base/WallpaperStyle.h"
#include "picture/BoxAveraging.h"
#include "picture/Memory.h"
#include "picture/Parallel.h"

namespace
{

// Rows per thread below which a pass is not split: a few hundred thousand pixels take about as long
// as starting a thread.
constexpr int kMinRowsPerThread = 64;

// Destination rows made from one set of filtered source rows in the bicubic enlargement.
constexpr int kCubicBandRows = 32;

// An image of the given size that is really there: every writer below writes through its pixels.
PixelImage NewImage(int width, int height)
{
    PixelImage image;
    if (!image.Create(width, height))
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

// The taps of one destination column with each weight already in every lane.
struct WideTaps
{
    int m_offset[4];
    Float4 m_weight[4];
};

std::vector<WideTaps> WidenTaps(const std::vector<CubicTaps>& taps)
{
    std::vector<WideTaps> wide(taps.size());
    for (size_t i = 0; i < taps.size(); ++i)
        for (int k = 0; k < 4; ++k)
        {
            wide[i].m_offset[k] = taps[i].m_offset[k];
            wide[i].m_weight[k] = Float4{} + taps[i].m_weight[k];
        }
    return wide;
}

// A row of three-byte pixels as four floats a pixel, the last one zero.
LUMORA_LOOP_BODY void WidenRow(const unsigned char* __restrict line, float* __restrict wide, int width)
{
    for (int x = 0; x < width; ++x)
    {
        wide[4 * x] = line[3 * x];
        wide[4 * x + 1] = line[3 * x + 1];
        wide[4 * x + 2] = line[3 * x + 2];
        wide[4 * x + 3] = 0.0f;
    }
}

// The source columns that the taps reach, in order, with each tap's offset turned into its place
// among them. Empty when the taps reach every column. A picture shrunk across reaches at most four
// columns per destination column, and widening all of them would take 16 bytes per source column:
// 4 GB for a line of 250 million pixels on its way to a screen.
std::vector<int> GatherReachedColumns(std::vector<WideTaps>& columns, int oldWidth)
{
    std::vector<int> reached;
    reached.reserve(columns.size() * 4);
    for (const WideTaps& t : columns)
        reached.insert(reached.end(), std::begin(t.m_offset), std::end(t.m_offset));
    std::sort(reached.begin(), reached.end());
    reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
    if (reached.size() >= static_cast<size_t>(oldWidth))
        return {};
    for (WideTaps& t : columns)
        for (int& offset : t.m_offset)
            offset =
                static_cast<int>(std::lower_bound(reached.begin(), reached.end(), offset) - reached.begin());
    return reached;
}

// The reached source pixels of a row as four floats a pixel, the last one zero.
void WidenColumns(const unsigned char* line, const std::vector<int>& reached, float* wide)
{
    for (size_t i = 0; i < reached.size(); ++i)
    {
        const unsigned char* p = line + static_cast<size_t>(reached[i]) * 3;
        wide[4 * i] = p[0];
        wide[4 * i + 1] = p[1];
        wide[4 * i + 2] = p[2];
        wide[4 * i + 3] = 0.0f;
    }
}

// One source row filtered across: each destination column from the four source columns its taps
// name. The row is first widened to one vector of floats per pixel (only the pixels in reached, when
// it is not empty), so that each tap is one multiply and add for all three channels; each lane sums in
// the order a plain loop would, so the values are the same to the bit. Each pixel's vector is stored
// whole, its spare lane landing where the next pixel's red goes next, except the row's last, which
// must not write past the row.
LUMORA_LOOP_BODY void FilterRowAcrossLoop(const unsigned char* line, int oldWidth,
                                          const std::vector<int>& reached,
                                          const std::vector<WideTaps>& columns, Float4* wide, float* out)
{
    if (reached.empty())
        WidenRow(line, reinterpret_cast<float*>(wide), oldWidth);
    else
        WidenColumns(line, reached, reinterpret_cast<float*>(wide));
    const auto filtered = [wide](const WideTaps& t)
    {
        Float4 sum = wide[t.m_offset[0]] * t.m_weight[0];
        sum += wide[t.m_offset[1]] * t.m_weight[1];
        sum += wide[t.m_offset[2]] * t.m_weight[2];
        sum += wide[t.m_offset[3]] * t.m_weight[3];
        return sum;
    };
    if (columns.empty())
        return;
    const size_t last = columns.size() - 1;
    for (size_t i = 0; i < last; ++i, out += 3)
    {
        const Float4 sum = filtered(columns[i]);
        std::memcpy(out, &sum, sizeof sum);
    }
    const Float4 sum = filtered(columns[last]);
    out[0] = sum[0];
    out[1] = sum[1];
    out[2] = sum[2];
}

#if LUMORA_AVX2_LOOPS
LUMORA_AVX2_COPY void FilterRowAcrossAvx2(const unsigned char* line, int oldWidth,
                                          const std::vector<int>& reached,
                                          const std::vector<WideTaps>& columns, Float4* wide, float* out)
{
    FilterRowAcrossLoop(line, oldWidth, reached, columns, wide, out);
}
#endif

void FilterRowAcross(const unsigned char* line, int oldWidth, const std::vector<int>& reached,
                     const std::vector<WideTaps>& columns, Float4* wide, float* out)
{
#if LUMORA_AVX2_LOOPS
    if (UseAvx2Loops())
        return FilterRowAcrossAvx2(line, oldWidth, reached, columns, wide, out);
#endif
    FilterRowAcrossLoop(line, oldWidth, reached, columns, wide, out);
}

// One destination row from four filtered rows: the same sums in the same order in every lane, so the
// vectorised loop gives exactly the bytes of a plain one. Nothing aliases.
LUMORA_LOOP_BODY void FilterRowDownLoop(const float* __restrict in0, const float* __restrict in1,
                                        const float* __restrict in2, const float* __restrict in3,
                                        const float (&w)[4], unsigned char* __restrict dst, size_t count)
{
    const float w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3];
    for (size_t i = 0; i < count; ++i)
    {
        const float v = in0[i] * w0 + in1[i] * w1 + in2[i] * w2 + in3[i] * w3 + 0.5f;
        dst[i] = static_cast<unsigned char>(std::min(255.0f, std::max(0.0f, v)));
    }
}

#if LUMORA_AVX2_LOOPS
LUMORA_AVX2_COPY void FilterRowDownAvx2(const float* __restrict in0, const float* __restrict in1,
                                        const float* __restrict in2, const float* __restrict in3,
                                        const float (&w)[4], unsigned char* __restrict dst, size_t count)
{
    FilterRowDownLoop(in0, in1, in2, in3, w, dst, count);
}
#endif

void FilterRowDown(const float* __restrict in0, const float* __restrict in1, const float* __restrict in2,
                   const float* __restrict in3, const float (&w)[4], unsigned char* __restrict dst,
                   size_t count)
{
#if LUMORA_AVX2_LOOPS
    if (UseAvx2Loops())
        return FilterRowDownAvx2(in0, in1, in2, in3, w, dst, count);
#endif
    FilterRowDownLoop(in0, in1, in2, in3, w, dst, count);
}

// The framework's bicubic enlargement computes all sixteen taps per pixel; the kernel is separable,
// so two passes of four taps give the same picture (to rounding) several times faster. Only the part
// keep of the width x height result is made: every pixel depends on its own position alone, so it is
// byte for byte the cut of the whole, without the pixels a Cover would cut off.
//
// Pixels that no other image shares are used up on the way: the source rows that a slice has
// filtered, and that no other slice reaches, go back to the system band by band, so that the whole
// decoded picture and the whole enlarged one are never in memory together (60 MB and 100 MB for a
// 5472x3648 photograph on a 7680x4320 screen). The source is then no longer whole.
PixelImage ResizeCubic(PixelImage picture, int width, int height, const wxRect& keep)
{
    const int oldWidth = picture.GetWidth(), oldHeight = picture.GetHeight();
    std::vector<WideTaps> columns = WidenTaps(CubicTapsFor(oldWidth, width, keep.x, keep.width));
    const std::vector<int> reached = GatherReachedColumns(columns, oldWidth);
    const std::vector<CubicTaps> rows = CubicTapsFor(oldHeight, height, keep.y, keep.height);
    const unsigned char* src = picture.GetData();
    PixelImage result = NewImage(keep.width, keep.height);
    const size_t sourceStride = static_cast<size_t>(oldWidth) * 3;
    const bool useUp = !picture.IsShared();
    const auto release = [&](int from, int to)
    {
        if (useUp && to > from)
            platform::ReleasePages(picture.GetData() + static_cast<size_t>(from) * sourceStride,
                                   static_cast<size_t>(to - from) * sourceStride);
    };
    // Below the last rows reached: cut off by a Cover.
    release(rows.back().m_offset[3] + 1, oldHeight);
    const size_t stride = static_cast<size_t>(keep.width) * 3;
    // The destination rows are made in bands, each from the source rows filtered across that its
    // taps reach: the filtered rows of the whole picture would take 12 bytes per pixel of the new
    // width (368 MB for a 6000x4000 photograph on a 7680x4320 screen). Rows that the band before
    // also reached are kept, not filtered again: on a large enlargement a band reaches only a few
    // source rows, and most of them were its neighbour's too. Every value is computed as it would be
    // in one pass, so neither the bands nor the threads change a byte.
    const auto filterBands = [&](int first, int last)
    {
        std::vector<Float4> wide(reached.empty() ? static_cast<size_t>(oldWidth) : reached.size());
        std::vector<float> across, next;
        int top = 0, bottom = -1; // source rows now in across
        // The source rows that only this slice reads: the slice before reaches as far down as its
        // last row's taps, the one after from its first row's.
        int released = first == 0 ? 0 : rows[first - 1].m_offset[3] + 1;
        const int limit = last == keep.height ? oldHeight : rows[last].m_offset[0];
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
                    FilterRowAcross(src + static_cast<size_t>(sy) * oldWidth * 3, oldWidth, reached, columns,
                                    wide.data(), next.data() + static_cast<size_t>(sy - newTop) * stride);
            across.swap(next);
            top = newTop;
            bottom = newBottom;
            // Every source row down to the bottom one is now filtered, or kept filtered in across.
            const int done = std::min(bottom + 1, limit);
            release(released, done);
            released = std::max(released, done);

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
// whole source rows summed first and then the column boxes of those give exactly the same averages
// with far fewer reads.
PixelImage ResizeBox(const PixelImage& picture, int width, int height)
{
    const int oldWidth = picture.GetWidth(), oldHeight = picture.GetHeight();
    const std::vector<AveragingBox> columns = GetAveragingBoxes(oldWidth, width);
    const std::vector<AveragingBox> rows = GetAveragingBoxes(oldHeight, height);
    const unsigned char* src = picture.GetData();
    const size_t stride = static_cast<size_t>(width) * 3, oldStride = static_cast<size_t>(oldWidth) * 3;
    PixelImage result = NewImage(width, height);
    // Each destination row is summed on its own, so any split over threads gives the same bytes.
    const auto averageRows = [&](int first, int last)
    {
        BoxRowAverager averager(oldWidth, columns, TallestBox(rows), 1);
        for (int y = first; y < last; ++y)
        {
            const AveragingBox& rowBox = rows[y];
            for (int sy = rowBox.m_start; sy <= rowBox.m_end; ++sy)
                averager.Add(0, src + static_cast<size_t>(sy) * oldStride);
            averager.Finish(0, rowBox.m_end - rowBox.m_start + 1, result.GetData() + y * stride);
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

PixelImage ResizeNearest(const PixelImage& picture, int width, int height)
{
    const int oldWidth = picture.GetWidth();
    const std::vector<int> columns = NearestIndices(oldWidth, width);
    const std::vector<int> rows = NearestIndices(picture.GetHeight(), height);
    PixelImage result = NewImage(width, height);
    // As the framework does: a mask colour stands for transparency, so alpha is kept only without it.
    const unsigned char* srcAlpha = picture.HasAlpha() && !picture.HasMask() ? picture.GetAlpha() : nullptr;
    unsigned char* dstAlpha = nullptr;
    if (srcAlpha)
    {
        if (!result.AddAlpha())
            throw std::bad_alloc();
        dstAlpha = result.GetAlpha();
    }
    if (picture.HasMask())
        result.SetMaskColour(picture.GetMaskColour());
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

// The normal quality averages blocks where both sides shrink by whole factors, as the framework does:
// pixels of the mask colour take no part, and a block of nothing else keeps the mask colour; without a
// mask, alpha is averaged over the block, and the colour too, with fully transparent pixels counting
// as black.
PixelImage ShrinkByWholeFactors(const PixelImage& picture, int width, int height)
{
    const int fx = picture.GetWidth() / width, fy = picture.GetHeight() / height;
    const int oldWidth = picture.GetWidth();
    PixelImage result = NewImage(width, height);
    const bool masked = picture.HasMask();
    const RgbColour mask = picture.GetMaskColour();
    const unsigned char* srcAlpha = masked ? nullptr : picture.GetAlpha();
    unsigned char* dstAlpha = nullptr;
    if (srcAlpha)
    {
        if (!result.AddAlpha())
            throw std::bad_alloc();
        dstAlpha = result.GetAlpha();
    }
    if (masked)
        result.SetMaskColour(mask);
    const unsigned char* src = picture.GetData();
    unsigned char* dst = result.GetData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, dst += 3)
        {
            uint64_t r = 0, g = 0, b = 0, a = 0, count = 0;
            for (int sy = y * fy; sy < (y + 1) * fy; ++sy)
            {
                const size_t first = static_cast<size_t>(sy) * oldWidth + static_cast<size_t>(x) * fx;
                const unsigned char* p = src + first * 3;
                for (int i = 0; i < fx; ++i, p += 3)
                {
                    if (masked && p[0] == mask.Red() && p[1] == mask.Green() && p[2] == mask.Blue())
                        continue;
                    const unsigned alpha = srcAlpha ? srcAlpha[first + i] : 255;
                    if (alpha > 0)
                    {
                        r += p[0];
                        g += p[1];
                        b += p[2];
                    }
                    a += alpha;
                    ++count;
                }
            }
            if (count == 0)
            {
                dst[0] = mask.Red();
                dst[1] = mask.Green();
                dst[2] = mask.Blue();
                continue;
            }
            dst[0] = static_cast<unsigned char>(r / count);
            dst[1] = static_cast<unsigned char>(g / count);
            dst[2] = static_cast<unsigned char>(b / count);
            if (dstAlpha)
                *dstAlpha++ = static_cast<unsigned char>(a / count);
        }
    return result;
}

// Bilinear interpolation with pixel centres aligned, as a stretched bitmap is shown: every destination
// pixel blends the four source pixels around the point it maps to, edges repeated.
struct LinearTap
{
    int m_first;
    int m_second;
    float m_weight; // of the second
};

std::vector<LinearTap> LinearTapsFor(int oldDim, int newDim)
{
    std::vector<LinearTap> taps(static_cast<size_t>(newDim));
    const double factor = static_cast<double>(oldDim) / newDim;
    for (int d = 0; d < newDim; ++d)
    {
        const double at = std::clamp((d + 0.5) * factor - 0.5, 0.0, oldDim - 1.0);
        const int first = static_cast<int>(at);
        taps[static_cast<size_t>(d)] = {first, std::min(first + 1, oldDim - 1),
                                        static_cast<float>(at - first)};
    }
    return taps;
}

PixelImage ResizeBilinear(const PixelImage& picture, int width, int height)
{
    const std::vector<LinearTap> columns = LinearTapsFor(picture.GetWidth(), width);
    const std::vector<LinearTap> rows = LinearTapsFor(picture.GetHeight(), height);
    PixelImage result = NewImage(width, height);
    const unsigned char* src = picture.GetData();
    const size_t stride = picture.GetStride();
    const auto blendRows = [&](int first, int last)
    {
        unsigned char* dst = result.GetData() + static_cast<size_t>(first) * width * 3;
        for (int y = first; y < last; ++y)
        {
            const LinearTap& row = rows[static_cast<size_t>(y)];
            const unsigned char* top = src + static_cast<size_t>(row.m_first) * stride;
            const unsigned char* bottom = src + static_cast<size_t>(row.m_second) * stride;
            for (int x = 0; x < width; ++x)
            {
                const LinearTap& column = columns[static_cast<size_t>(x)];
                const size_t a = static_cast<size_t>(column.m_first) * 3,
                             b = static_cast<size_t>(column.m_second) * 3;
                for (int c = 0; c < 3; ++c, ++dst)
                {
                    const float upper = top[a + c] + (top[b + c] - top[a + c]) * column.m_weight;
                    const float lower = bottom[a + c] + (bottom[b + c] - bottom[a + c]) * column.m_weight;
                    *dst = static_cast<unsigned char>(upper + (lower - upper) * row.m_weight + 0.5f);
                }
            }
        }
    };
    ForEachSlice(height, kMinRowsPerThread, blendRows);
    return result;
}

// As the framework's scaling, with the same pictures as a result, done by our own code throughout: its sizes
// and sums are counted in 64 bits and every image it makes is checked. Throws std::bad_alloc when
// the memory for the result cannot be had.
void Resample(PixelImage& picture, int width, int height, bool highQuality)
{
    if (picture.GetSize() == wxSize(width, height))
        return;
    const int oldWidth = picture.GetWidth(), oldHeight = picture.GetHeight();
    const bool shrinksBoth = width < oldWidth && height < oldHeight;
    if (highQuality)
        picture = shrinksBoth ? ResizeBox(picture, width, height)
                              : ResizeCubic(picture, width, height, wxRect(0, 0, width, height));
    else if (oldWidth % width == 0 && oldHeight % height == 0 && width <= oldWidth && height <= oldHeight)
        picture = ShrinkByWholeFactors(picture, width, height);
    else
        picture = ResizeNearest(picture, width, height);
}

// The failure of a fitting whose geometry went wrong.
Result NotFitted(const wxSize& box)
{
    return Result::Fail(wxString::Format(_("The picture could not be fitted to %d x %d pixels."),
                                         box.GetWidth(), box.GetHeight()),
                        FailureKind::PictureUnusable);
}

// A part of a picture as a picture of its own, after checking that it lies inside; a fitting to box
// that fails otherwise.
ResultOr<PixelImage> CutOut(const PixelImage& picture, const wxRect& area, const wxSize& box)
{
    if (!RectContains(wxRect(picture.GetSize()), area))
        return NotFitted(box);
    PixelImage cut = NewImage(area.width, area.height);
    const unsigned char* srcAlpha = picture.GetAlpha();
    if (srcAlpha && !cut.AddAlpha())
        throw std::bad_alloc();
    if (picture.HasMask())
        cut.SetMaskColour(picture.GetMaskColour());
    for (int y = 0; y < area.height; ++y)
    {
        const size_t from = static_cast<size_t>(area.y + y) * picture.GetWidth() + area.x;
        const size_t to = static_cast<size_t>(y) * area.width;
        std::memcpy(cut.GetData() + to * 3, picture.GetData() + from * 3,
                    static_cast<size_t>(area.width) * 3);
        if (srcAlpha)
            std::memcpy(cut.GetAlpha() + to, srcAlpha + from, static_cast<size_t>(area.width));
    }
    return cut;
}

// Above this many pixels a scaled intermediate would cost gigabytes (Cover of a panorama).
constexpr long long kMaxIntermediatePixels = 250LL * 1000 * 1000;

// The one place where running out of memory while fitting becomes a message: the images made here and
// the standard library's containers, on any thread of a slice, report it as std::bad_alloc.
template <typename Work> Result Guarded(const wxSize& box, Work work)
{
    try
    {
        return work();
    }
    catch (const std::bad_alloc&)
    {
        return Result::Fail(
            wxString::Format(_("There is not enough memory to fit the picture to %d x %d pixels."),
                             box.GetWidth(), box.GetHeight()),
            FailureKind::PictureUnusable);
    }
}

wxSize SizeOf(const PixelImage& picture)
{
    return picture.GetSize();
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
            wxString::Format(_("A picture of %d x %d pixels cannot be fitted to %d x %d pixels."),
                             trueSize.GetWidth(), trueSize.GetHeight(), screenSize.GetWidth(),
                             screenSize.GetHeight()),
            FailureKind::PictureUnusable);
    const wxSize fitted = GetFittedSize(trueSize, screenSize, style);
    if (static_cast<long long>(fitted.GetWidth()) * fitted.GetHeight() > kMaxPicturePixels)
    {
        const long long millions = kMaxPicturePixels / 1000000;
        return Result::Fail(
            wxString::Format(
                wxPLURAL("The wallpaper would be %d x %d pixels, more than the %lld million pixel "
                         "a wallpaper may have.",
                         "The wallpaper would be %d x %d pixels, more than the %lld million pixels "
                         "a wallpaper may have.",
                         static_cast<unsigned>(millions)),
                fitted.GetWidth(), fitted.GetHeight(), millions),
            FailureKind::PictureUnusable);
    }
    return Result::Ok();
}

Result ScaleImage(PixelImage& picture, int boxWidth, int boxHeight, bool highQuality)
{
    return ScaleImageFrom(picture, SizeOf(picture), boxWidth, boxHeight, highQuality);
}

Result CoverImage(PixelImage& picture, int boxWidth, int boxHeight, bool highQuality)
{
    return CoverImageFrom(picture, SizeOf(picture), boxWidth, boxHeight, highQuality);
}

Result ScaleImageFrom(PixelImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight,
                      bool highQuality)
{
    const wxSize box(boxWidth, boxHeight);
    if (!picture.IsOk() || !IsUsable(picture.GetSize()))
        return Result::Fail(_("There is no picture to fit."), FailureKind::PictureUnusable);
    const Result usable = CheckFitting(trueSize, box, WallpaperStyle::Scale);
    if (!usable)
        return usable;
    const wxSize target = GetScaledSize(trueSize, box);
    return Guarded(box,
                   [&]
                   {
                       PixelImage result = picture;
                       Resample(result, target.GetWidth(), target.GetHeight(), highQuality);
                       picture = result;
                       return Result::Ok();
                   });
}

Result CoverImageFrom(PixelImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight,
                      bool highQuality)
{
    PixelImage result = picture;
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
                       {
                           ResultOr<PixelImage> cut = CutOut(result, area, area.GetSize());
                           if (!cut)
                               return cut.GetResult();
                           result = std::move(*cut);
                       }
                       picture = result;
                       return Result::Ok();
                   });
}

Result CoverImageArea(PixelImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight,
                      bool highQuality, wxRect& area)
{
    const wxSize box(boxWidth, boxHeight);
    if (!picture.IsOk() || !IsUsable(picture.GetSize()))
        return Result::Fail(_("There is no picture to fit."), FailureKind::PictureUnusable);
    const Result usable = CheckFitting(trueSize, box, WallpaperStyle::Cover);
    if (!usable)
        return usable;
    const CoverGeometry scaled = GetCoverGeometry(trueSize, box);

    // Only the result holds the pixels from here on, so that an enlargement may use them up.
    PixelImage result = std::move(picture);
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
                {
                    ResultOr<PixelImage> cut = CutOut(result, wxRect(x0, y0, x1 - x0, y1 - y0), box);
                    if (!cut)
                        return cut.GetResult();
                    result = std::move(*cut);
                }
                Resample(result, boxWidth, boxHeight, highQuality);
                area = wxRect(box);
                return Result::Ok();
            }
            // Within the intermediate limit both sides fit an int.
            const int width = static_cast<int>(scaled.m_width), height = static_cast<int>(scaled.m_height);
            area = wxRect(static_cast<int>(-scaled.m_x), static_cast<int>(-scaled.m_y), boxWidth, boxHeight);
            // An enlargement makes only the pixels that stay: a quarter less work and memory for a
            // 4:3 picture on a 16:9 screen.
            if (highQuality && result.GetSize() != wxSize(width, height) &&
                !(width < result.GetWidth() && height < result.GetHeight()))
            {
                result = ResizeCubic(std::move(result), width, height, area);
                area = wxRect(box);
                return Result::Ok();
            }
            Resample(result, width, height, highQuality);
            return Result::Ok();
        });
    if (!fitted)
    {
        // As it was, unless the memory ran out while an enlargement held it.
        picture = std::move(result);
        return fitted;
    }
    if (!RectContains(wxRect(result.GetSize()), area))
        return Result::Fail(_("The picture could not be fitted to the screen."),
                            FailureKind::PictureUnusable);
    picture = std::move(result);
    return Result::Ok();
}

Result StretchImage(PixelImage& picture, int width, int height)
{
    const wxSize box(width, height);
    if (!picture.IsOk() || !IsUsable(box) || static_cast<long long>(width) * height > kMaxPicturePixels)
        return Result::Fail(
            wxString::Format(_("The picture cannot be stretched to %d x %d pixels."), width, height),
            FailureKind::PictureUnusable);
    return Guarded(box,
                   [&]
                   {
                       if (picture.GetSize() != box)
                           picture = ResizeBilinear(picture, width, height);
                       return Result::Ok();
                   });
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
