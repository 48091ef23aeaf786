// The flat indexes a panel keeps its objects in, and the pool its small
// objects come from: each against a plain model under long runs of random
// changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CVariable.h"
#include "PanelAliasIndex.h"
#include "PanelNodeSet.h"
#include "PanelPool.h"
#include "WidgetIdMap.h"

namespace {
// Members come in order; the model keeps that order with erased ones cut.
TEST(PanelNodeSetTest, KeepsTheOrderMembersCameInAndAgreesWithASetUnderRandomChanges) {
  std::vector<int> objects(600);
  std::mt19937 random(7);
  PanelNodeSet<int*> set;
  std::vector<int*> model;
  for (int step = 0; step < 40000; ++step) {
    int* p = &objects[random() % objects.size()];
    bool present = std::find(model.begin(), model.end(), p) != model.end();
    if (random() % 3) {
      // A member known to be new waits for the next look-up to enter the
      // table: half of them come so.
      if (!present && random() % 2) {
        set.insert_new(p);
      } else {
        EXPECT_EQ(set.insert(p), !present);
      }
      if (!present) model.push_back(p);
    } else {
      EXPECT_EQ(set.erase(p), present ? 1u : 0u);
      model.erase(std::remove(model.begin(), model.end(), p), model.end());
    }
    if (step % 97 == 0) {
      ASSERT_EQ(set.size(), model.size()) << step;
      ASSERT_EQ(std::vector<int*>(set.begin(), set.end()), model) << step;
      for (int& o : objects) ASSERT_EQ(set.count(&o), std::count(model.begin(), model.end(), &o) ? 1u : 0u);
    }
  }
  EXPECT_FALSE(set.insert(nullptr));
  EXPECT_EQ(set.count(nullptr), 0u);
  PanelNodeSet<int*> other;
  other.swap(set);
  EXPECT_EQ(std::vector<int*>(other.begin(), other.end()), model);
  EXPECT_TRUE(set.empty());
}

TEST(PanelNodeSetTest, MembersTakenOutWhileALoopRunsAreNotVisited) {
  std::vector<int> objects(100);
  PanelNodeSet<int*> set;
  for (int& o : objects) set.insert(&o);
  // Each visited member takes out the next two: every third one is seen.
  std::vector<int*> seen;
  for (int* p : set) {
    seen.push_back(p);
    for (int k = 1; k <= 2 && p + k <= &objects.back(); ++k) set.erase(p + k);
  }
  ASSERT_EQ(seen.size(), 34u);
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], &objects[3 * i]);
  EXPECT_EQ(set.size(), 34u);
}

// What a list keeps of a node: its place.
struct ListedNode {
  size_t m_nListPlace = 0;
};

TEST(PanelNodeListTest, KeepsTheOrderAndTakesOutOnlyItsOwnMembersAfterClosingUp) {
  std::vector<ListedNode> nodes(400);
  std::mt19937 random(9);
  PanelNodeList<ListedNode> list, other;
  std::vector<ListedNode*> model;
  for (int step = 0; step < 20000; ++step) {
    ListedNode* p = &nodes[random() % nodes.size()];
    bool present = std::find(model.begin(), model.end(), p) != model.end();
    if (!present && random() % 2) {
      list.insert(p);
      model.push_back(p);
    } else {
      list.erase(p);
      model.erase(std::remove(model.begin(), model.end(), p), model.end());
    }
    if (step % 89 == 0) {
      ASSERT_EQ(list.size(), model.size());
      ASSERT_EQ(std::vector<ListedNode*>(list.begin(), list.end()), model) << step;
    }
  }
  // A node of another list is no member: taking it out here changes nothing.
  ListedNode stranger;
  other.insert(&stranger);
  stranger.m_nListPlace = 0;
  const size_t before = list.size();
  list.erase(&stranger);
  EXPECT_EQ(list.size(), before);
  other.swap(list);
  EXPECT_EQ(std::vector<ListedNode*>(other.begin(), other.end()), model);
  EXPECT_EQ(list.size(), 1u);
}

TEST(WidgetIdMapTest, AgreesWithAMapUnderRandomChangesAndClears) {
  std::mt19937 random(11);
  WidgetIdMap<int> map;
  std::map<DWORD, int> model;
  for (int step = 0; step < 30000; ++step) {
    // Ids 0..499, 0 among them, and a few far ones.
    DWORD id = random() % 8 == 0 ? 0xFFFF0000u + random() % 5 : random() % 500;
    switch (random() % 4) {
      case 0:
      case 1: {
        bool made = false;
        ++map.Get(id, &made);
        EXPECT_EQ(made, !model.count(id));
        ++model[id];
        break;
      }
      case 2:
        map.Erase(id);
        model.erase(id);
        break;
      default:
        if (step % 1000 == 999) {
          map.Clear();
          model.clear();
        }
        break;
    }
    if (step % 101 == 0) {
      ASSERT_EQ(map.Size(), model.size()) << step;
      for (DWORD k = 0; k < 500; ++k) {
        int* v = map.Find(k);
        auto it = model.find(k);
        ASSERT_EQ(v != nullptr, it != model.end()) << k;
        if (v) {
          ASSERT_EQ(*v, it->second) << k;
        }
      }
    }
  }
}

TEST(PanelAliasIndexTest, FindsNamesWithoutLetterCaseAndListsThemSorted) {
  std::vector<std::unique_ptr<CVariable>> made;
  PanelAliasIndex index;
  std::mt19937 random(5);
  std::set<std::string> names;
  for (int i = 0; i < 300; ++i) {
    std::string name = "n" + std::to_string(random() % 100000);
    if (i % 3 == 0) name[0] = 'N';
    if (!names.insert(std::string("n") + name.substr(1)).second) continue;
    made.push_back(std::make_unique<CVariable>(nullptr, name.c_str()));
    index.Insert(made.back().get());
  }
  ASSERT_EQ(index.size(), made.size());
  for (auto& v : made) {
    std::string other = v->GetName();
    other[0] = other[0] == 'n' ? 'N' : 'n';
    EXPECT_EQ(index.Find(other.c_str()), v.get()) << other;
  }
  EXPECT_EQ(index.Find("absent"), nullptr);
  EXPECT_EQ(index.Find(""), nullptr);
  // Every other one goes; the rest are found, sorted, letter case aside.
  for (size_t i = 0; i < made.size(); i += 2) index.Erase(made[i].get());
  std::vector<std::string> want, got;
  for (size_t i = 1; i < made.size(); i += 2) {
    want.push_back(made[i]->GetName());
    EXPECT_EQ(index.Find(made[i]->GetName()), made[i].get());
  }
  for (size_t i = 0; i < made.size(); i += 2) EXPECT_EQ(index.Find(made[i]->GetName()), nullptr);
  std::sort(want.begin(), want.end(),
            [](const std::string& a, const std::string& b) { return PanelAliasIndex::NameLess(a.c_str(), b.c_str()); });
  for (CVariable* v : index.Sorted()) got.push_back(v->GetName());
  EXPECT_EQ(got, want);
  // The ones that went come back in the cells a look-up finds for them
  // (cells of removed ones among them), and every name is found again.
  for (size_t i = 0; i < made.size(); i += 2) {
    uint32_t hash = 0;
    size_t place = PanelAliasIndex::kNoPlace;
    ASSERT_EQ(index.Find(made[i]->GetName(), PanelAliasIndex::kNoLength, &hash, &place), nullptr);
    index.InsertAt(made[i].get(), hash, place);
  }
  ASSERT_EQ(index.size(), made.size());
  for (auto& v : made) EXPECT_EQ(index.Find(v->GetName()), v.get()) << v->GetName();
  for (size_t i = 0; i < made.size(); i += 2) index.Erase(made[i].get());

  // Two of one name: the first is the one found while it is there.
  CVariable first(nullptr, "Same"), second(nullptr, "sAME");
  index.Insert(&first);
  index.Insert(&second);
  EXPECT_EQ(index.Find("same"), &first);
  index.Erase(&second);
  EXPECT_EQ(index.Find("SAME"), &first);
  index.Erase(&first);
  EXPECT_EQ(index.Find("same"), nullptr);
  // What one index found last stays with it when two are swapped.
  index.Insert(&first);
  EXPECT_EQ(index.Find("same"), &first);
  PanelAliasIndex other;
  other.Insert(&second);
  index.swap(other);
  EXPECT_EQ(index.Find("SAME"), &second);
  EXPECT_EQ(other.Find("Same"), &first);
  index.Erase(&second);
  other.Erase(&first);
}

// Names longer than a word of eight bytes, letter case differing within a
// word or after it, and bytes that differ in the case bit but are no
// letters ('@' and '`', '[' and '{').
TEST(PanelAliasIndexTest, LongNamesAreFoundWithoutLetterCaseAndNoOtherBytesAlike) {
  CVariable volume(nullptr, "VolumeOfTrackNumber12"), send(nullptr, "Mixer_Channel_Send_A"),
      marks(nullptr, "x@y`z[w{_ABCDEFGH");
  PanelAliasIndex index;
  for (CVariable* v : {&volume, &send, &marks}) index.Insert(v);
  struct Case {
    const char* name;
    CVariable* want;
  } cases[] = {
      {"VolumeOfTrackNumber12", &volume}, {"volumeoftracknumber12", &volume}, {"VOLUMEOFTRACKNUMBER12", &volume},
      {"VolumeOfTrackNumber13", nullptr}, {"VolumeOfTrackNumber1", nullptr},   {"VolumeOfTrackNumber123", nullptr},
      {"mIXER_cHANNEL_sEND_a", &send},    {"Mixer_Channel_Send_B", nullptr},   {"Mixer_Channel_Send_", nullptr},
      {"X@Y`Z[W{_abcdefgh", &marks},      {"x`y@z[w{_ABCDEFGH", nullptr},      {"x@y`z{w[_ABCDEFGH", nullptr},
  };
  // Twice: the second time each look-up follows one of another name.
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) EXPECT_EQ(index.Find(c.name), c.want) << c.name << " " << round;
  for (CVariable* v : {&volume, &send, &marks}) index.Erase(v);
}

TEST(PanelSmallArrayTest, HoldsItsFirstValuesInItselfAndTheRestInABlockLikeAVector) {
  for (size_t n : {0u, 1u, 2u, 3u, 9u, 300u}) {
    PanelSmallArray<uint64_t, 2> a;
    std::vector<uint64_t> model;
    for (size_t i = 0; i < n; ++i) {
      a.push_back(i * 7919);
      model.push_back(i * 7919);
      if (i == 4) a.reserve(64);
    }
    ASSERT_EQ(a.size(), n);
    EXPECT_GE(a.capacity(), std::max<size_t>(n, 2));
    EXPECT_EQ(std::vector<uint64_t>(a.begin(), a.end()), model) << n;
    // Room stays after clearing, as a vector's.
    const size_t room = a.capacity();
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.capacity(), room);
    a.push_back(5);
    EXPECT_EQ(a[0], 5u);
  }
}

TEST(PanelPoolTest, BlocksOfEverySizeAreAlignedApartAndKeepWhatIsWrittenInThem) {
  std::mt19937 random(3);
  struct Block {
    unsigned char* p;
    size_t n;
    unsigned char fill;
  };
  std::vector<Block> live;
  for (int step = 0; step < 20000; ++step) {
    if (live.size() < 500 && (live.empty() || random() % 3)) {
      size_t n = 1 + random() % (panelpool::kMaxBlock + 200);
      auto* p = static_cast<unsigned char*>(panelpool::Allocate(n));
      ASSERT_EQ((uintptr_t)p % alignof(std::max_align_t), 0u) << n;
      unsigned char fill = (unsigned char)random();
      memset(p, fill, n);
      live.push_back({p, n, fill});
    } else {
      size_t i = random() % live.size();
      Block b = live[i];
      for (size_t k = 0; k < b.n; ++k) ASSERT_EQ(b.p[k], b.fill) << b.n;
      panelpool::Free(b.p, b.n);
      live[i] = live.back();
      live.pop_back();
    }
  }
  for (const Block& b : live) {
    for (size_t k = 0; k < b.n; ++k) ASSERT_EQ(b.p[k], b.fill) << b.n;
    panelpool::Free(b.p, b.n);
  }
}
}  // namespace
