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

/// The two passes of the box averaging for one destination row at a time: whole source rows are
/// added up first, then the sums of each column box are divided into the destination pixels. The
/// sums are 32-bit wherever no box can reach 2^31 (every reduction to a screen), 64-bit otherwise: a
/// picture reduced to a few pixels has boxes of millions. Integer sums give the same totals in any
/// order, so the bytes are those of summing each box in one go.
class BoxRowAverager
{
public:
    /// Room for the given number of destination rows in progress at once; tallestBox is the most
    /// source rows that one destination row takes in.
    BoxRowAverager(int sourceWidth, std::vector<AveragingBox> columns, int tallestBox, int slots);

    /// Adds one source row (3 bytes a pixel) to the sums of a destination row in progress.
    void Add(int slot, const unsigned char* line);
    /// Writes the destination row of rowsInBox source rows, and clears the slot for the next one.
    void Finish(int slot, int rowsInBox, unsigned char* target);

private:
    std::vector<AveragingBox> m_columns;
    bool m_narrow;
    std::vector<std::vector<uint32_t>> m_narrowSums; // a source row's length of sums for each slot
    std::vector<std::vector<uint64_t>> m_wideSums;
    std::vector<uint32_t> m_boxSums;         // the sums of one destination row's boxes
    std::vector<double> m_columnReciprocals; // 1 / the width of each column box, once per channel
};

/// The tallest box among boxes.
int TallestBox(const std::vector<AveragingBox>& boxes);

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
    std::vector<AveragingBox> m_rows;
    // Two destination rows in progress: the boxes of neighbouring rows share at most one source row.
    BoxRowAverager m_averager;
    int m_rowsPerSlice;
    int m_sourceRow = 0; // next source row to average
    int m_targetRow = 0; // first destination row not yet complete

    std::vector<std::vector<unsigned char>> m_slices;
    std::deque<std::pair<int, int>> m_full; // slice index, rows
    std::deque<int> m_free;
    int m_current = -1;
    bool m_closing = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_worker;
};
