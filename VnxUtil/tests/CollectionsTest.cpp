/*
 * Pins down the ordering, growth and failure rules of the dictionary, set, arrays and list, and
 * the rounding of MulDivTrunc. The typed templates are used next to untyped classes, so
 * conversions of keys and values are checked along with the storage. Where exact positions matter,
 * results are compared with a simple model: a linear scan for the search and a vector for the
 * list. The collections hold pointers without owning them, which a counting stub shows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Collections.h"

namespace {

// s_live is constructions minus destructions, so an object deleted by a collection would show as a
// lower count.
struct CTrackStub {
  static int s_live;
  CTrackStub() { ++s_live; }
  ~CTrackStub() { --s_live; }
};
int CTrackStub::s_live = 0;

// B lies above 127: read as a signed byte it would be -56 and sort before A.
enum class Kind : unsigned char { A = 1, B = 200 };

// ---- ordering -----------------------------------------------------------

TEST(Dict, KeysIterateInSignedThirtyTwoBitOrder) {
  CDict<int, int> di;
  CDict<DWORD, int> dd;
  // As signed numbers these are 5, -1 and -1879048192, so they arrive in exactly the reverse of
  // the expected order.
  for (DWORD k : {5u, 0xFFFFFFFFu, 0x90000000u}) {
    ASSERT_TRUE(di.Add((int)k, 1));
    ASSERT_TRUE(dd.Add(k, 1));
  }
  ASSERT_EQ(di.GetCount(), 3);
  EXPECT_EQ(di.GetKeyAt(0), (int)0x90000000u);
  EXPECT_EQ(di.GetKeyAt(1), -1);
  EXPECT_EQ(di.GetKeyAt(2), 5);
  // DWORD keys follow the signed order too, yet come back with their unsigned values.
  EXPECT_EQ(dd.GetKeyAt(0), 0x90000000u);
  EXPECT_EQ(dd.GetKeyAt(1), 0xFFFFFFFFu);
  EXPECT_EQ(dd.GetKeyAt(2), 5u);
}

TEST(Dict, PointerKeysSortByTheirBitsAsSigned) {
  CDict<void*, int> d;
  // The top bit is set, so this sorts as negative and comes first. These pointers are only
  // compared, never followed.
  void* high = reinterpret_cast<void*>(static_cast<uintptr_t>(INTPTR_MIN) + 0x10);
  void* low = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000));
  void* mid = reinterpret_cast<void*>(static_cast<uintptr_t>(0x7f0000001000ull));
  ASSERT_TRUE(d.Add(mid, 3));
  ASSERT_TRUE(d.Add(low, 2));
  ASSERT_TRUE(d.Add(high, 1));
  EXPECT_EQ(d.GetKeyAt(0), high);
  EXPECT_EQ(d.GetKeyAt(1), low);
  EXPECT_EQ(d.GetKeyAt(2), mid);
  int v = 0;
  EXPECT_TRUE(d.Lookup(mid, &v));
  EXPECT_EQ(v, 3);
}

TEST(Dict, FloatValuesAndEnumKeysRoundTrip) {
  CDict<LONG, float> d;
  // Converting to an integer would turn -0.25 into 0 and could not hold 1e30, so the bits
  // themselves must be kept.
  ASSERT_TRUE(d.Add(-7, -0.25f));
  ASSERT_TRUE(d.Add(3, 1e30f));
  float f = 0;
  EXPECT_TRUE(d.Lookup(-7, &f));
  EXPECT_EQ(f, -0.25f);
  // Lookup takes its output by reference here and by pointer above; both forms must work.
  EXPECT_TRUE(d.Lookup(3, f));
  EXPECT_EQ(f, 1e30f);

  CSet<Kind> s;
  s.Add(Kind::B);
  s.Add(Kind::A);
  ASSERT_EQ(s.GetCount(), 2);
  EXPECT_EQ(s[0], Kind::A);
  EXPECT_EQ(s[1], Kind::B);
  EXPECT_TRUE(s.Contains(Kind::B));
}

TEST(Dict, AddKeepsTheOldValueAndSetAtReplacesIt) {
  CDict<int, int> d;
  EXPECT_TRUE(d.Add(4, 40));
  // A refused Add must leave 40 in place, as the next lookup checks.
  EXPECT_FALSE(d.Add(4, 41));
  int v = 0;
  EXPECT_TRUE(d.Lookup(4, &v));
  EXPECT_EQ(v, 40);
  EXPECT_TRUE(d.SetAt(4, 42));
  EXPECT_TRUE(d.Lookup(4, &v));
  EXPECT_EQ(v, 42);
  // SetAt also inserts a key that is absent, at its sorted place.
  EXPECT_TRUE(d.SetAt(2, 20));
  EXPECT_EQ(d.GetCount(), 2);
  EXPECT_EQ(d.GetKeyAt(0), 2);
  EXPECT_FALSE(d.Lookup(3));
}

TEST(Dict, RemovalsAndLowerBound) {
  CDict<int, int> d;
  for (int k : {10, 30, 20, 50, 40}) ASSERT_TRUE(d.Add(k, k * 2));
  EXPECT_EQ(d.FindIndex(5), 0);
  EXPECT_EQ(d.FindIndex(20), 1);
  // FindIndex gives the place where a key belongs, present or not: 21 falls before 30, at index 2.
  EXPECT_EQ(d.FindIndex(21), 2);
  EXPECT_EQ(d.FindIndex(51), 5);  // above every key: the count
  EXPECT_TRUE(d.RemoveKey(30));
  EXPECT_FALSE(d.RemoveKey(30));
  // Four keys are left after 30 is gone, so index 4 is just past the end.
  EXPECT_FALSE(d.RemoveAt(4));
  EXPECT_FALSE(d.RemoveAt(-1));
  EXPECT_TRUE(d.RemoveAt(0));
  ASSERT_EQ(d.GetCount(), 3);
  EXPECT_EQ(d.GetKeyAt(0), 20);
  // 20, 40 and 50 remain; index 2 still pairs key 50 with its value 100.
  EXPECT_EQ(d.GetValueAt(2), 100);
  d.RemoveAll();
  EXPECT_EQ(d.GetCount(), 0);
  EXPECT_EQ(d.Untyped().GetCount(), 0);
}

TEST(Dict, LowerBoundMatchesALinearScanForEverySize) {
  for (int n = 0; n < 40; ++n) {
    CPtrToPtrDict d(3);
    // Keys lie 3 apart, so the values tried below fall on keys as well as between them.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(d.Add(i * 3 - 20, i));
    // Runs from 5 below the first key to 7 above the last.
    for (INT_PTR v = -25; v < n * 3 - 15; ++v) {
      int expect = 0;
      while (expect < n && d.GetKeyAt(expect) < v) ++expect;
      ASSERT_EQ(d.FindIndex(v), expect) << "n=" << n << " v=" << v;
      ASSERT_EQ(d.Lookup(v), expect < n && d.GetKeyAt(expect) == v);
    }
  }
}

TEST(Dict, DestroyingLeavesTheObjectsAlive) {
  CTrackStub* a = new CTrackStub;
  CTrackStub* b = new CTrackStub;
  {
    CDict<int, CTrackStub*> d;
    d.Add(1, a);
    d.Add(2, b);
    // Deleting through the base needs a virtual destructor there.
    CCollection* base = new CDict<int, CTrackStub*>;
    delete base;  // destroyed through the base
  }
  EXPECT_EQ(CTrackStub::s_live, 2);
  delete a;
  delete b;
}

// ---- set ----------------------------------------------------------------

TEST(Set, AddOfAPresentValueObeysTheFlagAndKeepsOneCopy) {
  CPtrSet s;
  EXPECT_TRUE(s.Add(7));
  // With TRUE a value already present is reported as FALSE; with FALSE it counts as success.
  // Neither adds a second copy.
  EXPECT_FALSE(s.Add(7, TRUE));
  EXPECT_TRUE(s.Add(7, FALSE));
  EXPECT_EQ(s.GetCount(), 1);
  EXPECT_TRUE(s.Add(-3));
  EXPECT_TRUE(s.Add(100));
  EXPECT_EQ(s.GetAt(0), -3);
  EXPECT_EQ(s.GetAt(2), 100);
  EXPECT_TRUE(s.Remove(7));
  EXPECT_FALSE(s.Remove(7));
  EXPECT_FALSE(s.Contains(7));
  // Only -3 and 100 are left, so 50 belongs at index 1.
  EXPECT_EQ(s.FindIndex(50), 1);
  s.RemoveAll();
  EXPECT_EQ(s.GetCount(), 0);
}

TEST(Set, UnsignedMembersOfThirtyTwoBitsSortAsSigned) {
  CSet<DWORD> s;
  s.Add(1);
  // As signed this is the lowest 32-bit value, so it sorts before 0.
  s.Add(0x80000000u);
  s.Add(0);
  EXPECT_EQ(s[0], 0x80000000u);
  EXPECT_EQ(s[1], 0u);
  EXPECT_EQ(s[2], 1u);
}

// ---- arrays -------------------------------------------------------------

TEST(RawArray, CapacityFollowsTheCountInStepsOfGrowBy) {
  CWPtrArray a(16);
  for (int i = 0; i < 17; ++i) ASSERT_TRUE(a.InsertAt(-1, i));
  // 17 elements in steps of 16 need two steps, hence 32.
  EXPECT_EQ(a.GetCapacity(), 32);
  ASSERT_TRUE(a.RemoveAt(0));
  // Removing one element drops the count to 16 and gives a step back, so capacity shrinks as well
  // as grows.
  EXPECT_EQ(a.GetCapacity(), 16);
  EXPECT_EQ(a.GetAt(0), 1);
  EXPECT_EQ(a.GetAt(15), 16);
  ASSERT_TRUE(a.SetSize(0));
  EXPECT_EQ(a.GetCapacity(), 0);
  // An emptied array keeps no block at all.
  EXPECT_EQ(a.Raw().GetData(), nullptr);
}

TEST(RawArray, InitialCapacityIsReservedZeroedAndEmpty) {
  // Elements of 12 bytes, steps of 8, and 10 reserved, which rounds up to 16.
  CRawArray r(12, 8, 10);
  EXPECT_EQ(r.GetSize(), 0);
  EXPECT_EQ(r.GetCapacity(), 16);
  ASSERT_NE(r.GetData(), nullptr);
  for (int i = 0; i < 16 * 12; ++i) ASSERT_EQ(r.GetData()[i], 0);
}

TEST(RawArray, GrowingZeroesOnlyTheNewBlock) {
  CRawArray r(4, 4);
  ASSERT_TRUE(r.SetSize(4));
  for (int i = 0; i < 16; ++i) r.GetData()[i] = 0xAB;
  ASSERT_TRUE(r.SetSize(2));  // same step: the block keeps its bytes
  ASSERT_TRUE(r.SetSize(6));  // new step: bytes of the new part are zero
  EXPECT_EQ(r.GetCapacity(), 8);
  // Element 3 was dropped by SetSize(2) and is back in range with its old bytes, so growing does
  // not promise zeroed elements.
  EXPECT_EQ(r.GetData()[3 * 4], 0xAB);
  for (int i = 16; i < 32; ++i) EXPECT_EQ(r.GetData()[i], 0);
}

TEST(RawArray, SpaceOperationsRefuseBadArguments) {
  CRawArray r(4);
  struct Case {
    int index, n;
    BOOL insert, remove;
  } cases[] = {
      {-1, 1, FALSE, FALSE}, {0, -1, FALSE, FALSE}, {3, 0, TRUE, FALSE},  {3, 1, TRUE, FALSE},
      {4, 1, FALSE, FALSE},  {2, 1, TRUE, TRUE},    {0, 3, TRUE, TRUE},   {1, 3, TRUE, FALSE},
  };
  for (const Case& c : cases) {
    // The size is set back before each call, since a successful insert or removal changes it.
    ASSERT_TRUE(r.SetSize(3));
    EXPECT_EQ(r.InsertSpace(c.index, c.n), c.insert) << c.index << "," << c.n;
    ASSERT_TRUE(r.SetSize(3));
    // A removal must lie wholly inside the 3 elements: 2 + 1 fits and 1 + 3 does not. Inserting
    // may also start at the count itself.
    EXPECT_EQ(r.RemoveSpace(c.index, c.n), c.remove) << c.index << "," << c.n;
  }
}

TEST(WPtrArray, InsertAtMinusOneAndAtCountAppend) {
  CWPtrArray a;
  ASSERT_TRUE(a.InsertAt(-1, 1));
  ASSERT_TRUE(a.InsertAt(1, 2));
  ASSERT_TRUE(a.InsertAt(0, 0));
  EXPECT_FALSE(a.InsertAt(4, 9));
  // -1 means append, but other negative indexes are refused.
  EXPECT_FALSE(a.InsertAt(-2, 9));
  ASSERT_EQ(a.GetSize(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.GetAt(i), i);
  EXPECT_FALSE(a.RemoveAt(3));
  EXPECT_TRUE(a.RemoveAt(2));
}

TEST(WPtrArray, FindFromAnIndexAndRemoveTheFirst) {
  CWArray<int> a;
  for (int v : {4, 7, 4, 9}) a.Add(v);
  int i = 0;
  EXPECT_TRUE(a.Find(4, i));
  EXPECT_EQ(i, 0);
  // The index is both input and output: the search starts at it and leaves the match there.
  i = 1;
  EXPECT_TRUE(a.Find(4, i));
  EXPECT_EQ(i, 2);
  i = 3;
  EXPECT_FALSE(a.Find(4, i));
  EXPECT_TRUE(a.Remove(4));
  // Only the first 4 went; the second moved down to index 1.
  EXPECT_EQ(a[0], 7);
  EXPECT_EQ(a[1], 4);
  EXPECT_FALSE(a.Remove(5));
}

TEST(WArray, ElementsAreWrittenInPlaceAndSetAtGrowZeroesTheGap) {
  CWArray<int> a;
  // Writing index 3 of an empty array makes 4 elements, the skipped ones zero.
  ASSERT_TRUE(a.SetAtGrow(3, -5));
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[3], -5);
  a[1] = -1;
  a.ElementAt(2) += 7;
  EXPECT_EQ(a.GetAt(1), -1);
  EXPECT_EQ(a.GetAt(2), 7);
  EXPECT_TRUE(a.Find(-1));
  // Points straight into the array's storage, so it should be used only until the size changes.
  int* p = &a[0];
  *p = 11;
  EXPECT_EQ(a.GetAt(0), 11);

  CTrackStub t;
  CWArray<CTrackStub*> ptrs(128);
  ASSERT_TRUE(ptrs.Add(&t));
  EXPECT_EQ(ptrs[0], &t);
  EXPECT_EQ(ptrs.GetCapacity(), 128);
}

// ---- list ---------------------------------------------------------------

TEST(WPtrList, OutOfRangeReadsGiveZeroAndTheDummySlot) {
  CWList<int> l;
  EXPECT_TRUE(l.IsEmpty());
  ASSERT_TRUE(l.InsertAt(0, 5));  // index == count appends
  ASSERT_TRUE(l.InsertAt(1, 6));
  EXPECT_FALSE(l.InsertAt(3, 7));
  EXPECT_EQ(l.GetAt(0), 5);
  EXPECT_EQ(l.GetAt(2), 0);
  EXPECT_EQ(l.GetAt(-1), 0);
  l.ElementAt(2) = 99;  // the dummy: no list changes
  EXPECT_EQ(l.GetCount(), 2);
  EXPECT_EQ(l.GetAt(1), 6);
  // Reads 0 although 99 was written to the dummy above, so an earlier stray write does not leak
  // into later reads.
  EXPECT_EQ(l.ElementAt(7), 0);
  l.ElementAt(1) = 60;
  EXPECT_EQ(l.GetAt(1), 60);
  EXPECT_FALSE(l.RemoveAt(2));
}

TEST(WPtrList, InsertRemoveAndFindKeepIndexesRightAroundTheCursor) {
  CWList<int> l;
  std::vector<int> model;
  // A scripted mix of reads, inserts and removals, compared with a vector
  // after every step: the cursor must never leave indexes off by one.
  struct Step {
    char op;
    int index, value;
  } steps[] = {{'i', -1, 1}, {'i', -1, 2}, {'i', -1, 3}, {'g', 1, 0}, {'i', 1, 10}, {'g', 2, 0},
               {'g', 1, 0},  {'r', 1, 0},  {'g', 1, 0},  {'i', 0, 0},  {'g', 3, 0}, {'r', 3, 0},
               {'g', 2, 0},  {'i', 2, 7},  {'g', 3, 0},  {'r', 0, 0},  {'g', 0, 0}, {'i', 3, 8}};
  for (const Step& s : steps) {
    if (s.op == 'i') {
      ASSERT_TRUE(l.InsertAt(s.index, s.value));
      // A negative index appends, in the model as in the list.
      model.insert(s.index < 0 ? model.end() : model.begin() + s.index, s.value);
    } else if (s.op == 'r') {
      ASSERT_TRUE(l.RemoveAt(s.index));
      model.erase(model.begin() + s.index);
    } else {
      ASSERT_EQ(l.GetAt(s.index), model[s.index]);
    }
    ASSERT_EQ(l.GetCount(), (int)model.size());
    for (int i = 0; i < (int)model.size(); ++i) ASSERT_EQ(l.GetAt(i), model[i]) << "index " << i;
    // Reading backwards as well makes the cursor step both ways.
    for (int i = (int)model.size() - 1; i >= 0; --i) ASSERT_EQ(l.GetAt(i), model[i]) << "index " << i;
  }
  int i = 0;
  ASSERT_TRUE(l.Find(7, i));
  // Checked through the model, so the index found must be right in both.
  EXPECT_EQ(model[i], 7);
  EXPECT_TRUE(l.Remove(7));
  EXPECT_FALSE(l.Remove(7));
  l.RemoveAll();
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_FALSE(l.Find(1));
}

TEST(WPtrList, SequentialAccessBothWaysIsLinear) {
  // Walking from the first node for every index would take about n*n/4 steps
  // here (minutes); the cursor makes each read one step.
  constexpr int n = 200000;
  CWList<int> l;
  for (int i = 0; i < n; ++i) ASSERT_TRUE(l.AddTail(i));
  // Must be 64-bit: the upward pass alone adds up to 19999900000. The downward pass takes the same
  // values off again.
  long long sum = 0;
  for (int i = 0; i < n; ++i) sum += l.GetAt(i);
  for (int i = n - 1; i >= 0; --i) sum -= l[i];
  EXPECT_EQ(sum, 0);
}

TEST(WPtrList, NodesReturnToThePool) {
  // The count covers all lists, so only differences from this starting value are compared.
  const int before = CWPtrList::GetPoolNodesInUse();
  {
    CWList<CTrackStub*> l;
    CTrackStub t;
    for (int i = 0; i < 130; ++i) l.AddTail(&t);
    EXPECT_EQ(CWPtrList::GetPoolNodesInUse(), before + 130);
    for (int i = 0; i < 30; ++i) l.RemoveAt(0);
    EXPECT_EQ(CWPtrList::GetPoolNodesInUse(), before + 100);
  }
  // The list's destructor must return the 100 nodes still in it.
  EXPECT_EQ(CWPtrList::GetPoolNodesInUse(), before);
}

// ---- MulDivTrunc ----------------------------------------------------------

TEST(MulDivTrunc, TruncatesTowardZeroWithA64BitProduct) {
  struct Case {
    LONG a, b, c, expect;
  } cases[] = {
      {7, 3, 2, 10},
      {-7, 3, 2, -10},
      {7, -3, 2, -10},
      {-7, -3, 2, 10},
      {100000, 100000, 1000, 10000000},   // product beyond 32 bits
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
      {1, 1, 0, -1},                      // no divisor
      {INT32_MAX, 4, 1, -1},              // quotient beyond 32 bits
  };
  // 7 x 3 / 2 is 10.5: truncation gives 10 and -10, where rounding down would give -11 for the
  // negative case.
  for (const Case& c : cases) EXPECT_EQ(MulDivTrunc(c.a, c.b, c.c), c.expect) << c.a << "*" << c.b << "/" << c.c;
}

}  // namespace
