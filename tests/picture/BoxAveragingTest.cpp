// The box averaging's integer quotients where rounding could tip them: sums that are an exact multiple
// of a box of millions of pixels, and one less.
#include <gtest/gtest.h>
#include <vector>

#include "picture/BoxAveraging.h"

TEST(BoxAveraging, QuotientsOfTheLargestNarrowBoxesAreExact)
{
    // A one-pixel column whose box holds n rows; the last row is v or v - 1.
    // 49 and 7999999 are boxes whose plain reciprocal gives 0.99999... for a sum of exactly one per pixel.
    for (const int n : {3, 49, 1000003, 7999999})
        for (const int v : {1, 2, 127, 128, 254, 255})
            for (const int last : {v, v - 1})
            {
                BoxRowAverager averager(1, {AveragingBox{0, 0}}, n, 1);
                const unsigned char row[3] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v),
                                              static_cast<unsigned char>(v)};
                const unsigned char lastRow[3] = {static_cast<unsigned char>(last),
                                                  static_cast<unsigned char>(v),
                                                  static_cast<unsigned char>(last)};
                for (int i = 0; i < n - 1; ++i)
                    averager.Add(0, row);
                averager.Add(0, lastRow);
                unsigned char pixel[3] = {};
                averager.Finish(0, n, pixel);
                EXPECT_EQ(pixel[0], last == v ? v : v - 1) << n << " rows of " << v;
                EXPECT_EQ(pixel[1], v) << n << " rows of " << v;
                EXPECT_EQ(pixel[2], pixel[0]);
            }
}
