// The rectangles gathered for a paint: each joins the first one it lies on
// (from after the last joined) whose box with it is no larger than the two
// apart, wherever in the window they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "CPaintRects.h"

namespace {
// The rule as a plain walk of the whole list, to hold the list against.
struct PlainList {
  std::vector<CRect> rects;
  size_t next = 0;
  void Add(const CRect& r) {
    auto area = [](const CRect& a) { return (long long)a.Width() * a.Height(); };
    const size_t n = rects.size();
    for (size_t k = 0; k < n; ++k) {
      const size_t i = (next + k) % n;
      CRect& have = rects[i];
      const CRect both(std::min(have.left, r.left), std::min(have.top, r.top), std::max(have.right, r.right),
                       std::max(have.bottom, r.bottom));
      if (area(both) <= area(have) + area(r)) {
        have = both;
        next = i + 1;
        return;
      }
    }
    next = 0;
    if (rects.size() < CPaintRects::kMaxRects) rects.push_back(r);
    else rects.back().UnionRect(rects.back(), r);
  }
};

bool Same(const std::vector<CRect>& a, const std::vector<CRect>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const CRect& x, const CRect& y) {
           return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
         });
}
}  // namespace

TEST(PaintRects, JoinsWhatTouchesOrOverlapsAndNeverWhatLiesApart) {
  struct Case {
    const char* what;
    CRect first, second;
    size_t rects;
  } cases[] = {
      {"the same thumb a pixel further on", {10, 10, 40, 23}, {10, 11, 40, 24}, 1},
      {"side by side, edges touching", {10, 10, 40, 23}, {40, 10, 70, 23}, 1},
      {"one above the other, touching", {10, 10, 40, 23}, {10, 23, 40, 36}, 1},
      {"a pixel apart", {10, 10, 40, 23}, {41, 10, 71, 23}, 2},
      {"left of and above the window", {-50, -40, -10, -20}, {-50, -39, -10, -19}, 1},
      {"overlapping, the box much larger", {0, 0, 100, 2}, {0, 0, 2, 100}, 2},
  };
  for (const Case& c : cases) {
    CPaintRects list;
    list.Add(c.first);
    list.Add(c.second);
    EXPECT_EQ(list.Size(), c.rects) << c.what;
  }
}

TEST(PaintRects, EndsAsAPlainWalkOfTheListEnds) {
  // Widgets of many sizes in many places, changing at random, with the
  // list cleared now and then.
  std::mt19937 random(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int round = 0; round < 40; ++round) {
    CPaintRects list;
    PlainList plain;
    const int spread = round % 4 == 0 ? 4000 : 600;
    for (int step = 0; step < 600; ++step) {
      const int x = pick(-80, spread), y = pick(-80, spread), w = pick(1, 70), h = pick(1, 70);
      const CRect r(x, y, x + w, y + h);
      list.Add(r);
      plain.Add(r);
      if (pick(0, 150) == 0) {
        list.Clear();
        plain = PlainList();
      }
    }
    ASSERT_TRUE(Same(list.Rects(), plain.rects)) << "round " << round;
    const std::vector<CRect> taken = list.Take();
    EXPECT_TRUE(Same(taken, plain.rects));
    EXPECT_TRUE(list.Empty());
  }
}

TEST(PaintRects, PastTheMostTheLastTakesInTheRest) {
  CPaintRects list;
  for (size_t i = 0; i < CPaintRects::kMaxRects; ++i) {
    const int x = (int)(i % 32) * 40, y = (int)(i / 32) * 40;
    list.Add(CRect(x, y, x + 10, y + 10));
  }
  ASSERT_EQ(list.Size(), CPaintRects::kMaxRects);
  list.Add(CRect(2000, 2000, 2010, 2010));
  EXPECT_EQ(list.Size(), CPaintRects::kMaxRects);
  const CRect& last = list.Rects().back();
  EXPECT_EQ(last.right, 2010);
  EXPECT_EQ(last.bottom, 2010);
}
