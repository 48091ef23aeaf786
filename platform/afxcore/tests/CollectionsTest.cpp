/*
 * Exercises the list, array and map templates through their public calls, checking order, growth
 * and look-up results after each group of changes. The list and map are walked with a POSITION
 * that the step call itself advances and that turns null after the last element. The typed pointer
 * containers store addresses of locals, so the tests compare both pointers and the values behind
 * them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AfxColl.h"

namespace {

std::vector<int> Walk(const CTypedPtrList<CPtrList, int*>& l) {
  std::vector<int> out;
  // GetNext returns the element at pos and moves pos on, so the loop needs no step of its own and
  // an empty list skips it.
  for (POSITION pos = l.GetHeadPosition(); pos;) out.push_back(*l.GetNext(pos));
  return out;
}

TEST(Collections, ListKeepsOrderThroughInsertsAndRemovals) {
  int v[6] = {0, 1, 2, 3, 4, 5};
  CTypedPtrList<CPtrList, int*> l(10);
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_EQ(l.GetHeadPosition(), nullptr);
  // p2 is kept across the inserts on both sides of it, which relies on a position staying valid
  // while its neighbours change.
  POSITION p2 = l.AddTail(&v[2]);
  l.AddHead(&v[0]);
  l.AddTail(&v[4]);
  l.InsertBefore(p2, &v[1]);
  l.InsertAfter(p2, &v[3]);
  l.InsertAfter(nullptr, &v[5]);  // after nothing: at the tail
  EXPECT_EQ(Walk(l), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(l.GetCount(), 6);
  EXPECT_EQ(*l.GetAt(l.FindIndex(3)), 3);
  EXPECT_EQ(l.FindIndex(6), nullptr);
  EXPECT_EQ(l.Find(&v[2]), p2);
  l.RemoveAt(p2);
  EXPECT_EQ(l.Find(&v[2]), nullptr);
  EXPECT_EQ(*l.RemoveHead(), 0);
  EXPECT_EQ(*l.RemoveTail(), 5);
  EXPECT_EQ(Walk(l), (std::vector<int>{1, 3, 4}));
  // Backwards from the tail.
  std::vector<int> back;
  for (POSITION pos = l.GetTailPosition(); pos;) back.push_back(*l.GetPrev(pos));
  EXPECT_EQ(back, (std::vector<int>{4, 3, 1}));
  l.RemoveAll();
  EXPECT_TRUE(l.IsEmpty());
  l.InsertBefore(nullptr, &v[1]);  // before nothing on an empty list
  l.InsertBefore(nullptr, &v[0]);  // before nothing: at the head
  EXPECT_EQ(Walk(l), (std::vector<int>{0, 1}));
}

TEST(Collections, ArraysGrowInsertAndRemove) {
  CArray<int, int> a;
  a.SetSize(3);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a[2], 0);
  // Index 5 lies past the size of 3, so the array grows to 6 elements.
  a.SetAtGrow(5, 7);
  EXPECT_EQ(a.GetUpperBound(), 5);
  // Two copies of 9 go in front, moving the 7 from index 5 to 7; removing them below brings it
  // back to 5.
  a.InsertAt(0, 9, 2);
  EXPECT_EQ(a.GetSize(), 8);
  EXPECT_EQ(a[1], 9);
  a.RemoveAt(0, 2);
  EXPECT_EQ(a.GetAt(5), 7);
  int x = 1, y = 2;
  CTypedPtrArray<CPtrArray, int*> pa;
  pa.Add(&x);
  pa.SetAtGrow(2, &y);
  EXPECT_EQ(pa.GetSize(), 3);
  EXPECT_EQ(pa[0], &x);
  EXPECT_EQ(pa.GetAt(1), nullptr);
  EXPECT_EQ(*pa.GetAt(2), 2);
}

TEST(Collections, MapLooksUpReplacesAndWalksInKeyOrder) {
  CMap<int, int, int, int> m;
  int out = -1;
  EXPECT_FALSE(m.Lookup(3, out));
  // A failed look-up leaves the caller's variable as it was.
  EXPECT_EQ(out, -1);
  m.SetAt(3, 30);
  m.SetAt(1, 10);
  m[2] = 20;
  m.SetAt(3, 33);
  EXPECT_TRUE(m.Lookup(3, out));
  EXPECT_EQ(out, 33);
  std::vector<std::pair<int, int>> seen;
  for (POSITION pos = m.GetStartPosition(); pos;) {
    int k, v;
    m.GetNextAssoc(pos, k, v);
    seen.emplace_back(k, v);
  }
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}, {3, 33}}));
  EXPECT_TRUE(m.RemoveKey(2));
  EXPECT_FALSE(m.RemoveKey(2));
  EXPECT_EQ(m.GetCount(), 2);
}

}  // namespace
