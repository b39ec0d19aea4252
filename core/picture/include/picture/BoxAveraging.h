// Box averaging, the framework's high-quality reduction, as separable sums; and the same averaging
// done on rows as a decoder delivers them, so that a large picture is never held at full size.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

/// The source pixels averaged into one destination column or row, first and last inclusive.
struct AveragingBox
{
    int m_start;
    int m_end;
};

/// The boxes of a reduction from oldDim to newDim pixels, bounded as the framework bounds them.
std::vector<AveragingBox> GetAveragingBoxes(int oldDim, int newDim);

/// Reduces an RGB picture that arrives row by row, top first, to a smaller one in target (3 bytes a
/// pixel, rows without padding), giving exactly the bytes of the whole-picture box averaging. The
/// decoder fills slices of rows and hands them on; a second thread averages one slice while the
/// decoder fills the next.
class StreamingBoxReduction
{
public:
    /// Both target sides must be smaller than the source's.
    StreamingBoxReduction(int sourceWidth, int sourceHeight, unsigned char* target, int targetWidth,
                          int targetHeight);
    ~StreamingBoxReduction();
    StreamingBoxReduction(const StreamingBoxReduction&) = delete;
    StreamingBoxReduction& operator=(const StreamingBoxReduction&) = delete;

    int SourceWidth() const { return m_sourceWidth; }
    int SourceHeight() const { return m_sourceHeight; }
    int RowsPerSlice() const { return m_rowsPerSlice; }

    /// Room for RowsPerSlice() source rows; waits while every slice is still being averaged.
    unsigned char* NextSlice();
    /// Hands on the slice that NextSlice gave, with the number of rows filled.
    void Submit(int rows);
    /// Waits until every submitted row is averaged; the target is complete once all source rows were.
    void Finish();

private:
    void Average(const unsigned char* rows, int count);
    void Work();

    int m_sourceWidth, m_sourceHeight;
    unsigned char* m_target;
    int m_targetWidth, m_targetHeight;
    std::vector<AveragingBox> m_columns, m_rows;
    int m_rowsPerSlice;

    // 64-bit sums: the box of a picture reduced to a few pixels holds millions of them.
    std::vector<uint64_t> m_across;  // one source row summed over each column box
    std::vector<uint64_t> m_down[2]; // the sums of two destination rows in progress
    int m_sourceRow = 0;             // next source row to average
    int m_targetRow = 0;             // first destination row not yet complete

    std::vector<std::vector<unsigned char>> m_slices;
    std::deque<std::pair<int, int>> m_full; // slice index, rows
    std::deque<int> m_free;
    int m_current = -1;
    bool m_closing = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_worker;
};
