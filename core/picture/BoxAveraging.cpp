#include "picture/BoxAveraging.h"

#include <algorithm>
#include <system_error>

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

StreamingBoxReduction::StreamingBoxReduction(int sourceWidth, int sourceHeight, unsigned char* target,
                                             int targetWidth, int targetHeight)
    : m_sourceWidth(sourceWidth), m_sourceHeight(sourceHeight), m_target(target), m_targetWidth(targetWidth),
      m_targetHeight(targetHeight), m_columns(GetAveragingBoxes(sourceWidth, targetWidth)),
      m_rows(GetAveragingBoxes(sourceHeight, targetHeight))
{
    const size_t stride = static_cast<size_t>(targetWidth) * 3;
    m_across.resize(stride);
    m_down[0].assign(stride, 0);
    m_down[1].assign(stride, 0);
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

// The sums are those of the whole-picture averaging, only gathered in source order: every source
// row is summed over the column boxes once and added to the one or two destination rows whose box
// holds it (the boxes of neighbouring rows share at most one source row).
void StreamingBoxReduction::Average(const unsigned char* rows, int count)
{
    const size_t sourceStride = static_cast<size_t>(m_sourceWidth) * 3;
    for (int i = 0; i < count && m_sourceRow < m_sourceHeight; ++i, ++m_sourceRow)
    {
        const unsigned char* line = rows + i * sourceStride;
        for (int x = 0; x < m_targetWidth; ++x)
        {
            uint64_t r = 0, g = 0, b = 0;
            for (int sx = m_columns[x].m_start; sx <= m_columns[x].m_end; ++sx)
            {
                r += line[sx * 3];
                g += line[sx * 3 + 1];
                b += line[sx * 3 + 2];
            }
            m_across[x * 3] = r;
            m_across[x * 3 + 1] = g;
            m_across[x * 3 + 2] = b;
        }
        for (int y = m_targetRow; y <= m_targetRow + 1 && y < m_targetHeight; ++y)
        {
            if (m_sourceRow < m_rows[y].m_start || m_sourceRow > m_rows[y].m_end)
                continue;
            std::vector<uint64_t>& down = m_down[y & 1];
            for (size_t k = 0; k < m_across.size(); ++k)
                down[k] += m_across[k];
        }
        if (m_targetRow < m_targetHeight && m_sourceRow == m_rows[m_targetRow].m_end)
        {
            const AveragingBox& rowBox = m_rows[m_targetRow];
            std::vector<uint64_t>& down = m_down[m_targetRow & 1];
            unsigned char* dst = m_target + static_cast<size_t>(m_targetRow) * m_targetWidth * 3;
            const uint64_t rowsInBox = static_cast<uint64_t>(rowBox.m_end - rowBox.m_start + 1);
            for (int x = 0; x < m_targetWidth; ++x)
            {
                const uint64_t n =
                    rowsInBox * static_cast<uint64_t>(m_columns[x].m_end - m_columns[x].m_start + 1);
                *dst++ = static_cast<unsigned char>(down[x * 3] / n);
                *dst++ = static_cast<unsigned char>(down[x * 3 + 1] / n);
                *dst++ = static_cast<unsigned char>(down[x * 3 + 2] / n);
            }
            std::fill(down.begin(), down.end(), uint64_t{0});
            ++m_targetRow;
        }
    }
}
