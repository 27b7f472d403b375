/*
 * Checks the integer helpers for text layout against tables of exact inputs and results: division
 * rounded to nearest and division rounded up, a text size turned into pixels per em at 78 dpi in
 * 1/64 units, rounding to a multiple of a step, and whole pixels from 1/64 units.
 */
#include "text/fixed_point.h"

#include <gtest/gtest.h>

namespace sprig::fixed {
namespace {

TEST(FixedPoint, DivRoundHalvesAwayFromZero) {
  struct Case {
    std::int64_t n, d, expected;
  };
  // Ties go away from zero: 5 / 2 = 2.5 gives 3 and -5 / 2 gives -3, and -1 / 2 = -0.5 gives -1
  // rather than 0.
  for (const Case& c : {Case{5, 2, 3}, Case{-5, 2, -3}, Case{4, 2, 2}, Case{7, 3, 2},
                        Case{-7, 3, -2}, Case{8, 3, 3}, Case{-8, 3, -3}, Case{0, 7, 0},
                        Case{1322500, 1000, 1323}, Case{-1, 2, -1}, Case{1, 3, 0}}) {
    EXPECT_EQ(divRound(c.n, c.d), c.expected) << c.n << " / " << c.d;
  }
}

TEST(FixedPoint, DivCeil) {
  struct Case {
    std::int64_t n, d, expected;
  };
  // For negative numbers, rounding up moves toward zero: -1 / 64 gives 0, and -65 / 64 = -1.02
  // gives -1.
  for (const Case& c : {Case{1, 64, 1}, Case{64, 64, 1}, Case{65, 64, 2}, Case{0, 64, 0},
                        Case{-1, 64, 0}, Case{-65, 64, -1}, Case{1322502, 1000, 1323}}) {
    EXPECT_EQ(divCeil(c.n, c.d), c.expected) << c.n << " / " << c.d;
  }
}

TEST(FixedPoint, PixelsPerEmAt78Dpi) {
  struct Case {
    double size;
    std::int64_t expected;
  };
  // 14 x 78 x 64 / 72 = 970.67; 28 -> 1941.33; 35 -> 2426.67; 42 -> 2912 exactly.
  for (const Case& c :
       {Case{14, 971}, Case{28, 1941}, Case{35, 2427}, Case{42, 2912}, Case{0, 0}, Case{1, 69}}) {
    EXPECT_EQ(ppemForSize(c.size), c.expected) << c.size;
  }
}

TEST(FixedPoint, RoundToQuarterPixel) {
  EXPECT_EQ(roundTo(1432, 16), 1440);  // 89.5 quarters: half goes up
  EXPECT_EQ(roundTo(1431, 16), 1424);
  EXPECT_EQ(roundTo(8, 16), 16);
  EXPECT_EQ(roundTo(7, 16), 0);
  // A remainder of 8 is half of 16, so 8 goes up to 16 and -8 goes down to -16, away from zero as
  // with divRound.
  EXPECT_EQ(roundTo(-8, 16), -16);
}

TEST(FixedPoint, WholePixels) {
  EXPECT_EQ(floorPixels(-1), -1);
  EXPECT_EQ(floorPixels(-64), -1);
  EXPECT_EQ(floorPixels(63), 0);
  // 569 / 64 = 8.89 rounds up to 9, and -63 / 64 = -0.98 rounds up to 0.
  EXPECT_EQ(ceilPixels(569), 9);
  EXPECT_EQ(ceilPixels(-63), 0);
}

}  // namespace
}  // namespace sprig::fixed
