/*
 * Tests a set of half-open ranges [start, end) and the growing buffer CGrowBuf. The range tests
 * load a set from a list of pairs, apply one operation and compare the whole content; a random run
 * then checks longer sequences against a simple model. The buffer tests look at capacity, zeroing,
 * overlapping copies and failed growth, with a derived class that counts or refuses resizes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "CRangeSet.h"

namespace {

using Ranges = std::vector<std::pair<LONG, LONG>>;

Ranges Of(const CRangeSet& s) {
  Ranges r;
  for (int i = 0; i < s.GetCount(); ++i) r.emplace_back(s[i].start, s[i].end);
  return r;
}

// The input has to be sorted, with no empty or touching ranges, or the set would merge them and
// the second check would fail. An ASSERT here leaves only this helper, not the calling test.
void Fill(CRangeSet& s, const Ranges& r) {
  s.RemoveAll();
  for (auto& x : r) ASSERT_TRUE(s.AddRange(x.first, x.second));
  ASSERT_EQ(Of(s), r);
}

// '+' adds [s, e), '-' removes it.
TEST(RangeSet, AddMergesAndRemoveCutsSplitsAndDrops) {
  struct Case {
    char op;
    const char* name;
    Ranges before;
    LONG s, e;
    // The expected return value. Adding an empty range succeeds and changes nothing, but removing
    // an empty one is refused, as is a reversed range in both directions. A refusal leaves the set
    // as it was.
    BOOL ok;
    Ranges after;
  } cases[] = {
      {'+', "touching", {{0, 5}}, 5, 8, TRUE, {{0, 8}}},
      {'+', "apart", {{0, 8}}, 10, 12, TRUE, {{0, 8}, {10, 12}}},
      {'+', "before all", {{10, 12}}, 0, 3, TRUE, {{0, 3}, {10, 12}}},
      {'+', "touching at the end", {{10, 12}}, 0, 10, TRUE, {{0, 12}}},
      {'+', "between", {{0, 2}, {10, 12}}, 4, 6, TRUE, {{0, 2}, {4, 6}, {10, 12}}},
      {'+', "bridges three", {{0, 2}, {4, 6}, {8, 9}, {20, 21}}, 1, 8, TRUE, {{0, 9}, {20, 21}}},
      {'+', "inside", {{0, 10}}, 2, 3, TRUE, {{0, 10}}},
      {'+', "covers", {{2, 3}, {5, 6}}, 0, 10, TRUE, {{0, 10}}},
      {'+', "empty range", {{0, 2}}, 4, 4, TRUE, {{0, 2}}},
      {'+', "reversed", {{0, 2}}, 5, 4, FALSE, {{0, 2}}},
      {'+', "negative", {{-5, -2}}, -2, 0, TRUE, {{-5, 0}}},
      {'-', "split", {{0, 8}}, 3, 4, TRUE, {{0, 3}, {4, 8}}},
      {'-', "tail", {{0, 8}}, 5, 10, TRUE, {{0, 5}}},
      {'-', "head", {{0, 8}}, -2, 3, TRUE, {{3, 8}}},
      {'-', "whole", {{0, 8}}, 0, 8, TRUE, {}},
      {'-', "touching only", {{0, 3}, {6, 8}}, 3, 6, TRUE, {{0, 3}, {6, 8}}},
      {'-', "across three", {{0, 3}, {4, 5}, {6, 9}}, 2, 7, TRUE, {{0, 2}, {7, 9}}},
      {'-', "drops inner ones", {{0, 1}, {2, 3}, {4, 5}, {6, 7}}, 1, 6, TRUE, {{0, 1}, {6, 7}}},
      {'-', "empty set", {}, 1, 6, TRUE, {}},
      {'-', "empty range", {{0, 8}}, 4, 4, FALSE, {{0, 8}}},
      {'-', "reversed", {{0, 8}}, 5, 4, FALSE, {{0, 8}}},
  };
  for (const Case& c : cases) {
    CRangeSet s;
    Fill(s, c.before);
    // In "bridges three", [1, 8) overlaps [0, 2) and [4, 6) and touches [8, 9) at 8, so all of
    // them become [0, 9).
    EXPECT_EQ(c.op == '+' ? s.AddRange(c.s, c.e) : s.RemoveRange(c.s, c.e), c.ok) << c.op << c.name;
    EXPECT_EQ(Of(s), c.after) << c.op << c.name;
  }
}

TEST(RangeSet, GapsKeepTheSelectionOnTheSameEvents) {
  struct Case {
    const char* name;
    Ranges before;
    // Position and signed length: a positive n inserts unselected positions at p, a negative one
    // deletes -n positions from p on and moves the rest down. In "delete cuts both", deleting 2 to
    // 7 leaves [0, 2) and [7, 9); the latter moves to [2, 4), and the two join to [0, 4).
    LONG p, n;
    Ranges after;
  } cases[] = {
      {"insert cuts a run", {{0, 8}}, 3, 2, {{0, 3}, {5, 10}}},
      {"insert at a start", {{3, 8}}, 3, 2, {{5, 10}}},
      {"insert at an end", {{0, 3}}, 3, 2, {{0, 3}}},
      {"insert before all", {{4, 6}, {8, 9}}, 0, 1, {{5, 7}, {9, 10}}},
      {"delete inside", {{0, 8}}, 3, -2, {{0, 6}}},
      {"delete joins", {{0, 3}, {5, 10}}, 3, -2, {{0, 8}}},
      {"delete a whole run", {{3, 5}}, 3, -2, {}},
      {"delete over a run", {{0, 2}, {3, 4}, {6, 8}}, 2, -3, {{0, 2}, {3, 5}}},
      {"delete cuts both", {{0, 4}, {6, 9}}, 2, -5, {{0, 4}}},
      {"delete after all", {{0, 2}}, 5, -2, {{0, 2}}},
      {"delete before all", {{5, 7}}, 0, -2, {{3, 5}}},
  };
  for (const Case& c : cases) {
    CRangeSet s;
    Fill(s, c.before);
    if (c.n > 0)
      EXPECT_TRUE(s.InsertGap(c.p, c.n)) << c.name;
    else
      EXPECT_TRUE(s.DeleteGap(c.p, c.n)) << c.name;
    EXPECT_EQ(Of(s), c.after) << c.name;
  }
}

TEST(RangeSet, Searches) {
  CRangeSet s;
  EXPECT_EQ(s.FindRangeAtOrBefore(3), -1);
  // On an empty set this search also gives -1, whereas in a filled set a value past the last end
  // gives the count, 3 for the value 11 below.
  EXPECT_EQ(s.FindRangeEndingAtOrAfter(3), -1);
  Fill(s, {{0, 2}, {4, 6}, {8, 10}});
  struct Case {
    LONG v;
    // The first finds the last range whose start is not above v, the second the first range whose
    // end is not below v. For 3, in the hole between [0, 2) and [4, 6), they give 0 and 1.
    int atOrBefore, endingAtOrAfter;
  } cases[] = {{-1, -1, 0}, {0, 0, 0}, {2, 0, 0}, {3, 0, 1}, {4, 1, 1}, {9, 2, 2}, {10, 2, 2}, {11, 2, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(s.FindRangeAtOrBefore(c.v), c.atOrBefore) << c.v;
    EXPECT_EQ(s.FindRangeEndingAtOrAfter(c.v), c.endingAtOrAfter) << c.v;
  }
  EXPECT_TRUE(s.Contains(5));
  // The end itself is not part of the range.
  EXPECT_FALSE(s.Contains(6));
}

// Every operation against a plain model: one flag per position, where a gap
// inserts or erases flags. The set must always equal the model's runs and
// keep its invariant (sorted, none empty, none touching).
TEST(RangeSet, RandomOperationsMatchAModelOfSelectedPositions) {
  // The fixed seed makes each run take the same steps, so a failing round and step can be
  // repeated.
  std::mt19937 rng(12345);
  for (int round = 0; round < 200; ++round) {
    CRangeSet s;
    std::vector<bool> model(200, false);
    for (int step = 0; step < 60; ++step) {
      const int op = rng() % 4;
      // Positions reach at most 59 + 8 = 67, well inside the model's 200 flags.
      const LONG a = rng() % 60, len = 1 + rng() % 8;
      std::string what = std::to_string(op) + " " + std::to_string(a) + " " + std::to_string(len);
      if (op == 0) {
        ASSERT_TRUE(s.AddRange(a, a + len));
        for (LONG i = a; i < a + len; ++i) model[i] = true;
      } else if (op == 1) {
        ASSERT_TRUE(s.RemoveRange(a, a + len));
        for (LONG i = a; i < a + len; ++i) model[i] = false;
      } else if (op == 2) {
        ASSERT_TRUE(s.InsertGap(a, len));
        model.insert(model.begin() + a, len, false);
      } else {
        ASSERT_TRUE(s.DeleteGap(a, -len));
        model.erase(model.begin() + a, model.begin() + a + len);
      }
      // Only refills what a deletion took away. A model that insertions made longer is never cut,
      // so flags pushed past 200 still count.
      if (model.size() < 200) model.resize(200, false);
      Ranges expect;
      for (int i = 0; i < (int)model.size(); ++i)
        if (model[i]) {
          // A flag right at the end of the last run extends it, any other starts a new run: flags
          // 3, 4 and 7 give [3, 5) and [7, 8).
          if (!expect.empty() && expect.back().second == i)
            ++expect.back().second;
          else
            expect.emplace_back(i, i + 1);
        }
      ASSERT_EQ(Of(s), expect) << "round " << round << " step " << step << " op " << what;
      for (int i = 0; i < s.GetCount(); ++i) {
        ASSERT_LT(s[i].start, s[i].end);
        if (i) {
          ASSERT_LT(s[i - 1].end, s[i].start);
        }
      }
    }
  }
}

TEST(RangeSet, GrowsByFourAndNeverShrinks) {
  CRangeSet s;
  // The ranges lie ten apart, so none merge and the fifth one forces the capacity from 4 to 8.
  for (LONG i = 0; i < 5; ++i) ASSERT_TRUE(s.AddRange(i * 10, i * 10 + 1));
  EXPECT_EQ(s.GetCapacity(), 8);
  s.RemoveAll();
  EXPECT_EQ(s.GetCount(), 0);
  EXPECT_EQ(s.GetCapacity(), 8);
}

// ---- CGrowBuf -------------------------------------------------------------

// A derived buffer that watches every resize: internal resizes must come
// through the virtual SetSize.
class CCountingBuf : public CGrowBuf {
public:
  CCountingBuf(int cb, int growBy, BOOL shrink) : CGrowBuf(cb, growBy, shrink) {}
  BOOL SetSize(int n) override {
    ++m_nResizes;
    // A refusal returns before the base class is reached, so the buffer stays untouched, as after
    // a failed allocation.
    return m_bRefuse ? FALSE : CGrowBuf::SetSize(n);
  }
  int m_nResizes = 0;
  bool m_bRefuse = false;
};

TEST(GrowBuf, CapacityRoundsUpAndShrinksOnlyWithTheFlag) {
  CGrowBuf keep(4, 8, FALSE), shrink(4, 8, TRUE);
  for (CGrowBuf* b : {&keep, &shrink}) {
    // 9 elements round up to the next multiple of 8, which is 16.
    ASSERT_TRUE(b->SetSize(9));
    EXPECT_EQ(b->GetCapacity(), 16);
    ASSERT_TRUE(b->SetSize(0));
    EXPECT_EQ(b->GetCount(), 0);
  }
  EXPECT_EQ(keep.GetCapacity(), 16);
  EXPECT_NE(keep.GetData(), nullptr);
  EXPECT_EQ(shrink.GetCapacity(), 0);
  EXPECT_EQ(shrink.GetData(), nullptr);
  EXPECT_FALSE(keep.SetSize(-1));
}

TEST(GrowBuf, ElementsThatJoinTheCountAreZero) {
  CGrowBuf b(4, 8, FALSE);
  ASSERT_TRUE(b.SetSize(4));
  // Four elements of 4 bytes each, filled so that stale data can be told from zeros.
  for (int i = 0; i < 16; ++i) b.GetData()[i] = 0xCD;
  ASSERT_TRUE(b.SetSize(1));
  ASSERT_TRUE(b.SetSize(4));  // same block, stale bytes must not come back
  // Element 0 never left the count, so its bytes survive.
  EXPECT_EQ(b.GetData()[0], 0xCD);
  for (int i = 4; i < 16; ++i) EXPECT_EQ(b.GetData()[i], 0) << i;
}

TEST(GrowBuf, InsertAtOpensZeroedElementsThroughTheVirtualResize) {
  CCountingBuf b(sizeof(int), 4, FALSE);
  ASSERT_TRUE(b.SetSize(3));
  int* p = reinterpret_cast<int*>(b.GetData());
  p[0] = 1, p[1] = 2, p[2] = 3;
  // Forgets the resize made while setting up, so that only the one from InsertAt is counted.
  b.m_nResizes = 0;
  ASSERT_TRUE(b.InsertAt(1, 2));
  EXPECT_EQ(b.m_nResizes, 1);
  // Five elements exceed the capacity of 4, so the block may have moved and the old pointer must
  // not be used.
  p = reinterpret_cast<int*>(b.GetData());
  EXPECT_EQ(std::vector<int>(p, p + 5), (std::vector<int>{1, 0, 0, 2, 3}));
  // Index 6 lies beyond the count of 5.
  EXPECT_FALSE(b.InsertAt(6, 1));
  b.m_bRefuse = true;  // a failed growth changes nothing
  EXPECT_FALSE(b.InsertAt(0, 10));
  EXPECT_EQ(b.GetCount(), 5);
  EXPECT_EQ(p[0], 1);
}

TEST(GrowBuf, CopyElementsMovesOverlappingRunsAndGrows) {
  CGrowBuf b(sizeof(int), 4, FALSE);
  ASSERT_TRUE(b.SetSize(5));
  for (int i = 0; i < 5; ++i) reinterpret_cast<int*>(b.GetData())[i] = i;
  // Needs 3 + 5 = 8 elements. Copying forwards one by one would read elements 3 and 4 after they
  // were overwritten and end in 0, 1 instead of 3, 4.
  ASSERT_TRUE(b.CopyElements(3, b, 0, 5));  // overlapping, reaches past the count
  ASSERT_EQ(b.GetCount(), 8);
  int* p = reinterpret_cast<int*>(b.GetData());
  EXPECT_EQ(std::vector<int>(p, p + 8), (std::vector<int>{0, 1, 2, 0, 1, 2, 3, 4}));
  EXPECT_TRUE(b.CopyElements(0, b, 2, 2));
  // Elements 2 to 10 are asked for, but the source has only 8.
  EXPECT_FALSE(b.CopyElements(0, b, 2, 9));
}

TEST(GrowBuf, CopyTakesElementSizeAndShrinkFlagButKeepsGrowBy) {
  CGrowBuf src(12, 4, TRUE);
  ASSERT_TRUE(src.SetSize(3));
  for (int i = 0; i < 36; ++i) src.GetData()[i] = (BYTE)i;
  CGrowBuf dst(4, 16, FALSE);
  ASSERT_TRUE(dst.SetSize(2));  // a 64-byte block measured in 4-byte elements
  // Three elements round up by dst's own step to 16, now of 12 bytes each. That is 192 bytes, so
  // the capacity cannot be carried over from the old 64-byte block.
  ASSERT_TRUE(dst.Copy(src));
  EXPECT_EQ(dst.GetElementSize(), 12);
  EXPECT_EQ(dst.m_bShrink, TRUE);
  EXPECT_EQ(dst.m_nGrowBy, 16);
  ASSERT_EQ(dst.GetCount(), 3);
  EXPECT_EQ(dst.GetCapacity(), 16);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(dst.GetData()[i], (BYTE)i);
  // Copying a buffer onto itself must succeed and keep its content.
  EXPECT_TRUE(dst.Copy(dst));
  EXPECT_EQ(dst.GetCount(), 3);
}

}  // namespace
