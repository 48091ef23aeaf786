/*
 * Checks a map that binds a percussion note to a display note, a head, an articulation and a
 * circled flag. Notes without a binding are answered with a default, and a reverse index leads
 * from a display note back to the notes bound to it. The tests cover how that index follows
 * rebinding and removal, how the map is saved to bytes and loaded back, and what remains after a
 * failed load.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CPercussionMap.h"

namespace {

struct Map : ::testing::Test {
  CPercussionMap* m = nullptr;
  void SetUp() override {
    m = CPercussionMap::Create();
    ASSERT_NE(m, nullptr);
  }
  void TearDown() override { CPercussionMap::Destroy(m); }
};

}  // namespace

// Both directions fall back to the default while nothing is bound: note 36 shows as 60, and
// display note 64 reports one note, the default value 58, although the map is empty. Outputs that
// aren't wanted may be null.
TEST_F(Map, NewMapAnswersWithTheDefaultBinding) {
  int head = -1, artic = -1;
  BOOL circled = TRUE;
  EXPECT_EQ(m->GetBinding(36, &head, &artic, &circled), 60);
  EXPECT_EQ(head, 2);
  EXPECT_EQ(artic, 0);
  EXPECT_FALSE(circled);
  EXPECT_EQ(m->GetDefaultValue(), 58);
  EXPECT_EQ(m->GetCount(), 0);
  EXPECT_EQ(m->CountForDisplayNote(64), 1);
  EXPECT_EQ(m->GetReverse(64, 0, &head, nullptr, nullptr), 58);
  EXPECT_EQ(head, 2);
  EXPECT_EQ(m->GetBinding(36, nullptr, nullptr, nullptr), 60);
}

TEST_F(Map, ReverseIndexIsNewestFirstAndFollowsRebinding) {
  ASSERT_TRUE(m->SetBinding(36, 64, 1, 2, 1));
  ASSERT_TRUE(m->SetBinding(35, 64, 0, 0, 0));
  EXPECT_EQ(m->CountForDisplayNote(64), 2);
  EXPECT_EQ(m->GetReverse(64, 0, nullptr, nullptr, nullptr), 35);
  int head, artic;
  BOOL circled;
  EXPECT_EQ(m->GetReverse(64, 1, &head, &artic, &circled), 36);
  EXPECT_EQ(head, 1);
  EXPECT_EQ(artic, 2);
  EXPECT_TRUE(circled);
  // Binding 36 to another display note must also take it out of the list for 64, which leaves 35
  // as the first entry there.
  ASSERT_TRUE(m->SetBinding(36, 65, 0, 0, 0));
  EXPECT_EQ(m->CountForDisplayNote(64), 1);
  EXPECT_EQ(m->GetReverse(64, 0, nullptr, nullptr, nullptr), 35);
  EXPECT_TRUE(m->HasDisplayNote(65));
  ASSERT_TRUE(m->SetBinding(35, 64, 3, 0, 0));  // rebinding to the same note
  EXPECT_EQ(m->CountForDisplayNote(64), 1);
  EXPECT_TRUE(m->RemoveBinding(35));
  // Unlike CountForDisplayNote, this doesn't count the default, so it tells a real binding from
  // the fallback.
  EXPECT_FALSE(m->HasDisplayNote(64));
  EXPECT_FALSE(m->RemoveBinding(35));
  EXPECT_EQ(m->GetCount(), 1);
}

TEST_F(Map, BadNotesAreRefusedAndCircledIsExactlyOne) {
  // The circled flag is set only by exactly 1; a 2 is accepted but reads back as FALSE.
  ASSERT_TRUE(m->SetBinding(40, 50, 0, 0, 2));
  BOOL circled = TRUE;
  m->GetBinding(40, nullptr, nullptr, &circled);
  EXPECT_FALSE(circled);
  EXPECT_FALSE(m->SetBinding(40, 128, 0, 0, 0));
  EXPECT_FALSE(m->SetBinding(128, 50, 0, 0, 0));
  EXPECT_FALSE(m->SetBinding(-1, 50, 0, 0, 0));
  EXPECT_EQ(m->GetBinding(40, nullptr, nullptr, nullptr), 50);
  // From the low byte up: display note 60 (0x3C), head 2, articulation 3, circled 1.
  EXPECT_EQ(CPercussionMap::Pack(60, 2, 3, 1), 0x0103023Cu);
  int h, a;
  BOOL c;
  EXPECT_EQ(CPercussionMap::Unpack(0x0103023Cu, &h, &a, &c), 60);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(a, 3);
  EXPECT_TRUE(c);
}

TEST_F(Map, SaveAndLoad) {
  m->SetBinding(36, 64, 1, 0, 0);
  m->SetBinding(38, 65, 2, 1, 1);
  m->SetBinding(42, 67, 1, 0, 0);
  m->SetDefault(40, 59, 3, 1, 1);
  // Five bytes of default, two bytes of count with the low byte first, then five bytes per
  // binding: 5 + 2 + 3 * 5 = 22.
  ASSERT_EQ(m->GetSaveSize(), 22);
  std::vector<BYTE> buf(22);
  m->SaveTo(buf.data());
  EXPECT_EQ(buf[0], 40);
  EXPECT_EQ(buf[5], 3);
  EXPECT_EQ(buf[6], 0);
  EXPECT_EQ(buf[7], 36);
  EXPECT_EQ(buf[8], 64);
  EXPECT_EQ(buf[9], 1);

  CPercussionMap* n = CPercussionMap::Create();
  // This binding must be gone after the load, which replaces the contents instead of adding to
  // them.
  n->SetBinding(10, 20, 0, 0, 0);
  ASSERT_TRUE(n->LoadFrom(buf.data(), (int)buf.size()));
  EXPECT_EQ(n->GetCount(), 3);
  EXPECT_FALSE(n->HasBinding(10));
  EXPECT_EQ(n->GetDefaultValue(), 40);
  int head;
  EXPECT_EQ(n->GetBinding(38, &head, nullptr, nullptr), 65);
  EXPECT_EQ(head, 2);
  EXPECT_EQ(n->GetDefaultBinding(nullptr, nullptr, nullptr), 59);

  // a second binding with display note 200 keeps the first and fails
  buf[8 + 5] = 200;
  // Bindings start at byte 7, so byte 13 is the second one's display note. The load had already
  // dropped the old three bindings when it failed, so only the first new one remains.
  EXPECT_FALSE(n->LoadFrom(buf.data(), (int)buf.size()));
  EXPECT_EQ(n->GetCount(), 1);
  EXPECT_TRUE(n->HasBinding(36));

  // a count that claims more than the buffer holds changes nothing
  buf[8 + 5] = 65;
  buf[5] = 200;
  // 200 bindings would need 7 + 200 * 5 = 1007 bytes. The count is checked before the old contents
  // are dropped, so the one binding survives.
  EXPECT_FALSE(n->LoadFrom(buf.data(), (int)buf.size()));
  EXPECT_EQ(n->GetCount(), 1);
  EXPECT_FALSE(n->LoadFrom(buf.data(), 6));
  CPercussionMap::Destroy(n);
}

TEST_F(Map, CloneIsIndependent) {
  m->SetBinding(36, 64, 1, 0, 0);
  m->SetBinding(35, 64, 1, 0, 0);
  CPercussionMap* c = m->Clone();
  ASSERT_NE(c, nullptr);
  // The clone keeps the newest-first order: 35 was bound after 36 and still comes first.
  EXPECT_EQ(c->GetReverse(64, 0, nullptr, nullptr, nullptr), 35);
  m->RemoveAll();
  EXPECT_EQ(m->GetCount(), 0);
  EXPECT_EQ(c->GetCount(), 2);
  EXPECT_EQ(c->CountForDisplayNote(64), 2);
  CPercussionMap::Destroy(c);
  CPercussionMap::Destroy(nullptr);
}
