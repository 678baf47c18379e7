// The balloon's shapes, its colour key and its opacity.
#include "trova/builtins/balloon.h"

#include <gtest/gtest.h>

#include <vector>

namespace trova {
namespace {

// Copies the points in use, since a rectangle fills just 5 of the 8 places. Pairs can be compared
// and printed by EXPECT_EQ, while POINT has no equality operator.
std::vector<std::pair<int, int>> Points(const TBalloonShape& s) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < s.count; ++i) out.emplace_back(s.points[size_t(i)].x, s.points[size_t(i)].y);
  return out;
}

TEST(BalloonShapeTest, TailsAndRectangle) {
  // W 100, H 40: t = 13, b = 23; the first point closes the outline.
  using P = std::vector<std::pair<int, int>>;
  const struct {
    int tail;
    POINT label;
    P points;
  } rows[] = {
      {1, {10, 15}, P{{0, 10}, {13, 10}, {13, 0}, {23, 10}, {100, 10}, {100, 40}, {0, 40}, {0, 10}}},
      {2, {10, 5}, P{{0, 0}, {100, 0}, {100, 30}, {23, 30}, {13, 40}, {13, 30}, {0, 30}, {0, 0}}},
      {3, {15, 10}, P{{10, 0}, {100, 0}, {100, 40}, {10, 40}, {10, 23}, {0, 13}, {10, 13}, {10, 0}}},
      {4, {5, 10}, P{{0, 0}, {90, 0}, {90, 13}, {100, 13}, {90, 23}, {90, 40}, {0, 40}, {0, 0}}},
      {0, {10, 10}, P{{0, 0}, {100, 0}, {100, 40}, {0, 40}, {0, 0}}},
      {7, {10, 10}, P{{0, 0}, {100, 0}, {100, 40}, {0, 40}, {0, 0}}},
  };
  // Tails 0 and 7 lie on either side of the valid range and must both give the plain rectangle.
  // The tail is added to each message to identify the failing row.
  for (const auto& r : rows) {
    const TBalloonShape s = BalloonShape(r.tail, 100, 40);
    EXPECT_EQ(r.points, Points(s)) << r.tail;
    EXPECT_EQ(r.label.x, s.label.x) << r.tail;
    EXPECT_EQ(r.label.y, s.label.y) << r.tail;
    EXPECT_EQ(r.tail >= 1 && r.tail <= 4, s.hasTail) << r.tail;
  }
}

TEST(BalloonColourTest, KeyAvoidsTheFontColour) {
  const struct {
    int32_t back, font, key;
  } rows[] = {
      {0xFFFF, 0, 0xFFFE}, {0xFFFF, 0xFFFE, 0xFFFD}, {0, 5, 1}, {0, 1, 2}, {1, 0, 2}, {1, 2, 0},
  };
  // For back colour 0 and font colour 1, the key falls to -1, moves up to 1, meets the font colour
  // and ends at 2.
  for (const auto& r : rows) EXPECT_EQ(r.key, BalloonColourKey(r.back, r.font)) << r.back << "," << r.font;
}

TEST(BalloonColourTest, OpacityOfAlphaMode) {
  EXPECT_EQ(127, BalloonOpacity(128));
  // A negative value is limited to 0 first and so gives full opacity.
  EXPECT_EQ(255, BalloonOpacity(-5));
  EXPECT_EQ(8, BalloonOpacity(248));
  EXPECT_EQ(8, BalloonOpacity(1000));
  // 246 still follows the subtraction, one step above the floor of 8.
  EXPECT_EQ(9, BalloonOpacity(246));
}

}  // namespace
}  // namespace trova
