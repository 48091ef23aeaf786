#include <gtest/gtest.h>

#include <random>
#include <unordered_set>
#include <vector>

#include "AfxPtrSet.h"

namespace {

// Random insertions and removals over a pool of addresses (neighbours, so
// that many share a home and runs of probes form and are closed up again),
// each answer checked against a plain set, through several growths and
// back down to empty.
TEST(AfxPtrSetTest, AgreesWithAPlainSetUnderRandomChanges) {
  static int pool[4096];
  AfxPtrSet<int> set;
  std::unordered_set<const int*> model;
  std::mt19937 rng(7);
  for (int round = 0; round < 60000; ++round) {
    // First mostly growing, then mostly shrinking.
    const bool grow = round < 30000 ? rng() % 4 != 0 : rng() % 4 == 0;
    const int* p = &pool[rng() % 4096];
    if (grow) {
      set.insert(p);
      model.insert(p);
    } else {
      set.erase(p);
      model.erase(p);
    }
    ASSERT_EQ(model.size(), set.size()) << round;
    if (round % 97 == 0) {
      for (const int& q : pool) ASSERT_EQ(model.count(&q) != 0, set.count(&q)) << round;
    }
  }
  for (const int& q : pool) set.erase(&q);
  EXPECT_EQ(0u, set.size());
  for (const int& q : pool) EXPECT_FALSE(set.count(&q));
}

TEST(AfxPtrSetTest, NullIsNeverAMemberAndTwiceIsOnce) {
  AfxPtrSet<int> set;
  int a = 0;
  EXPECT_FALSE(set.count(&a));
  set.erase(&a);   // from an empty set: nothing
  set.insert(nullptr);
  EXPECT_FALSE(set.count(nullptr));
  set.insert(&a);
  set.insert(&a);
  EXPECT_EQ(1u, set.size());
  set.erase(&a);
  EXPECT_FALSE(set.count(&a));
  EXPECT_EQ(0u, set.size());
}

}  // namespace
