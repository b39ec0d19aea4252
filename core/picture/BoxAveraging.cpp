#include "picture/BoxAveraging.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "PixelLoops.h"

std::vector<AveragingBox> GetAveragingBoxes(int oldDim, int newDim)
{
    // Destination pixel d covers the source interval [d, d + 1) * oldDim / newDim; a bound that falls
    // inside a source pixel takes that pixel in, one that falls on its edge does not.
    std::vector<AveragingBox> boxes(newDim);
    long long v = 0;
    for (int d = 0; d < newDim; ++d)
    {
        boxes[d].m_start = static_cast<int>(v / newDim);
        v += oldDim;
        boxes[d].m_end = static_cast<int>(v % newDim != 0 ? v / newDim : v / newDim - 1);
        boxes[d].m_end = std::min(boxes[d].m_end, oldDim - 1);
    }
    return boxes;
}

int TallestBox(const std::vector<AveragingBox>& boxes)
{
    int tallest = 1;
    for (const AveragingBox& box : boxes)
        tallest = std::max(tallest, box.m_end - box.m_start + 1);
    return tallest;
}

BoxRowAverager::BoxRowAverager(int sourceWidth, std::vector<AveragingBox> columns, int tallestBox, int slots)
    : m_columns(std::move(columns)), m_boxSums(m_columns.size() * 3 + 1)
{
    const uint64_t largestBox =
        static_cast<uint64_t>(TallestBox(m_columns)) * static_cast<uint64_t>(tallestBox);
    m_narrow = largestBox * 255 < (uint64_t{1} << 31);
    const size_t length = static_cast<size_t>(sourceWidth) * 3;
    if (!m_narrow)
    {
        m_wideSums.assign(slots, std::vector<uint64_t>(length, 0));
        return;
    }
    m_narrowSums.assign(slots, std::vector<uint32_t>(length + 1, 0));
    m_columnReciprocals.resize(m_columns.size() * 3);
    for (size_t x = 0; x < m_columns.size(); ++x)
        std::fill_n(m_columnReciprocals.begin() + x * 3, 3,
                    1.0 / (m_columns[x].m_end - m_columns[x].m_start + 1));
}

namespace
{

template <typename Sum>
LUMORA_LOOP_BODY void AddRowLoop(Sum* __restrict sums, const unsigned char* __restrict line, size_t length)
{
    for (size_t k = 0; k < length; ++k)
        sums[k] += line[k];
}

// A sum below 2^31 over a box of fewer than 2^31 pixels is divided by multiplying it with the
// reciprocals of the box's width and height: the three roundings stay below 2^-42 of the quotient,
// which is at most 255, far under both the nudge of 2^-36 that lifts an exact quotient clear of its
// rounding and 1 / box, the least distance of any other quotient from the next whole number. So the
// truncated result is the integer quotient, with no division in the loop.
LUMORA_LOOP_BODY void DivideLoop(const uint32_t* __restrict sums, const double* __restrict columnReciprocals,
                                 double rowReciprocal, unsigned char* __restrict out, size_t count)
{
    constexpr double kNudge = 1.0 / (uint64_t{1} << 36);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(
            static_cast<int>(static_cast<int>(sums[i]) * (columnReciprocals[i] * rowReciprocal) + kNudge));
}

#if LUMORA_AVX2_LOOPS
LUMORA_AVX2_COPY void AddRowAvx2(uint32_t* __restrict sums, const unsigned char* __restrict line,
                                 size_t length)
{
    AddRowLoop(sums, line, length);
}

LUMORA_AVX2_COPY void DivideAvx2(const uint32_t* __restrict sums, const double* __restrict columnReciprocals,
                                 double rowReciprocal, unsigned char* __restrict out, size_t count)
{
    DivideLoop(sums, columnReciprocals, rowReciprocal, out, count);
}
#endif

void AddRow(uint32_t* sums, const unsigned char* line, size_t length)
{
#if LUMORA_AVX2_LOOPS
    if (UseAvx2Loops())
        return AddRowAvx2(sums, line, length);
#endif
    AddRowLoop(sums, line, length);
}

void AddRow(uint64_t* sums, const unsigned char* line, size_t length)
{
    AddRowLoop(sums, line, length);
}

void Divide(const uint32_t* sums, const double* columnReciprocals, double rowReciprocal, unsigned char* out,
            size_t count)
{
#if LUMORA_AVX2_LOOPS
    if (UseAvx2Loops())
        return DivideAvx2(sums, columnReciprocals, rowReciprocal, out, count);
#endif
    DivideLoop(sums, columnReciprocals, rowReciprocal, out, count);
}

// The sums of a row over each column box, channel by channel.
template <typename Sum>
void SumColumnBoxes(const Sum* row, const std::vector<AveragingBox>& columns, Sum* out)
{
    for (const AveragingBox& box : columns)
    {
        Sum r = 0, g = 0, b = 0;
        for (const Sum *p = row + box.m_start * 3, *last = row + box.m_end * 3; p <= last; p += 3)
        {
            r += p[0];
            g += p[1];
            b += p[2];
        }
        *out++ = r;
        *out++ = g;
        *out++ = b;
    }
}

// The 32-bit sums add a pixel's three channels at once, in four lanes of which the last is the next
// pixel's red and goes unused: both arrays hold one element more than their pixels.
using PixelLanes = uint32_t __attribute__((vector_size(16)));

PixelLanes LoadLanes(const uint32_t* p)
{
    PixelLanes lanes;
    std::memcpy(&lanes, p, sizeof lanes);
    return lanes;
}

void SumColumnBoxes(const uint32_t* row, const std::vector<AveragingBox>& columns, uint32_t* out)
{
    for (const AveragingBox& box : columns)
    {
        const uint32_t* p = row + box.m_start * 3;
        PixelLanes sum = LoadLanes(p);
        for (const uint32_t* const last = row + box.m_end * 3; p != last;)
        {
            p += 3;
            sum += LoadLanes(p);
        }
        std::memcpy(out, &sum, sizeof sum);
        out += 3;
    }
}

} // namespace

void BoxRowAverager::Add(int slot, const unsigned char* line)
{
    if (m_narrow)
        AddRow(m_narrowSums[slot].data(), line, m_narrowSums[slot].size() - 1);
    else
        AddRow(m_wideSums[slot].data(), line, m_wideSums[slot].size());
}

void BoxRowAverager::Finish(int slot, int rowsInBox, unsigned char* target)
{
    if (m_narrow)
    {
        std::vector<uint32_t>& sums = m_narrowSums[slot];
        SumColumnBoxes(sums.data(), m_columns, m_boxSums.data());
        Divide(m_boxSums.data(), m_columnReciprocals.data(), 1.0 / rowsInBox, target,
               m_columnReciprocals.size());
        std::fill(sums.begin(), sums.end(), 0u);
        return;
    }
    std::vector<uint64_t>& sums = m_wideSums[slot];
    std::vector<uint64_t> boxSums(m_columns.size() * 3);
    SumColumnBoxes(sums.data(), m_columns, boxSums.data());
    for (size_t i = 0; i < boxSums.size(); ++i)
    {
        const AveragingBox& box = m_columns[i / 3];
        target[i] =
            static_cast<unsigned char>(boxSums[i] / (static_cast<uint64_t>(rowsInBox) *
                                                     static_cast<uint64_t>(box.m_end - box.m_start + 1)));
    }
    std::fill(sums.begin(), sums.end(), uint64_t{0});
}

StreamingBoxReduction::StreamingBoxReduction(int sourceWidth, int sourceHeight, unsigned char* target,
                                             int targetWidth, int targetHeight)
    : m_sourceWidth(sourceWidth), m_sourceHeight(sourceHeight), m_target(target), m_targetWidth(targetWidth),
      m_targetHeight(targetHeight), m_rows(GetAveragingBoxes(sourceHeight, targetHeight)),
      m_averager(sourceWidth, GetAveragingBoxes(sourceWidth, targetWidth), TallestBox(m_rows), 2)
{
    // Slices of about half a megabyte: large enough that handing them over costs nothing, small
    // enough to stay in the cache between the decoder and the averaging.
    const size_t sourceStride = static_cast<size_t>(sourceWidth) * 3;
    m_rowsPerSlice = static_cast<int>(std::clamp<size_t>((512 << 10) / sourceStride, 1, 256));
    for (int i = 0; i < 3; ++i)
    {
        m_slices.emplace_back(sourceStride * m_rowsPerSlice);
        m_free.push_back(i);
    }
    try
    {
        m_worker = std::thread(&StreamingBoxReduction::Work, this);
    }
    catch (const std::system_error&)
    {
        // Without a second thread each slice is averaged as it is handed on.
    }
}

StreamingBoxReduction::~StreamingBoxReduction()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

unsigned char* StreamingBoxReduction::NextSlice()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_free.empty(); });
    m_current = m_free.front();
    m_free.pop_front();
    return m_slices[m_current].data();
}

void StreamingBoxReduction::Submit(int rows)
{
    const int slice = m_current;
    m_current = -1;
    if (!m_worker.joinable())
    {
        Average(m_slices[slice].data(), rows);
        m_free.push_back(slice);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_full.emplace_back(slice, rows);
    }
    m_changed.notify_all();
}

void StreamingBoxReduction::Finish()
{
    if (!m_worker.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void StreamingBoxReduction::Work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [this] { return !m_full.empty() || m_closing; });
        if (m_full.empty())
            return;
        const std::pair<int, int> slice = m_full.front();
        m_full.pop_front();
        lock.unlock();
        Average(m_slices[slice.first].data(), slice.second);
        lock.lock();
        m_free.push_back(slice.first);
        m_changed.notify_all();
    }
}

// Every source row is added to the one or two destination rows whose box holds it (the boxes of
// neighbouring rows share at most one source row); a destination row is written once its box's last
// source row is in.
void StreamingBoxReduction::Average(const unsigned char* rows, int count)
{
    const size_t sourceStride = static_cast<size_t>(m_sourceWidth) * 3;
    for (int i = 0; i < count && m_sourceRow < m_sourceHeight; ++i, ++m_sourceRow)
    {
        const unsigned char* line = rows + i * sourceStride;
        for (int y = m_targetRow; y <= m_targetRow + 1 && y < m_targetHeight; ++y)
            if (m_sourceRow >= m_rows[y].m_start && m_sourceRow <= m_rows[y].m_end)
                m_averager.Add(y & 1, line);
        if (m_targetRow < m_targetHeight && m_sourceRow == m_rows[m_targetRow].m_end)
        {
            const AveragingBox& rowBox = m_rows[m_targetRow];
            m_averager.Finish(m_targetRow & 1, rowBox.m_end - rowBox.m_start + 1,
                              m_target + static_cast<size_t>(m_targetRow) * m_targetWidth * 3);
            ++m_targetRow;
        }
    }
}
