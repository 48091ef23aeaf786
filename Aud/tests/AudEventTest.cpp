/*
 * Checks a clip's settings, its length and its two ways of being duplicated, CreateClone and
 * copyData. Clips come from Create and go back through Destroy, which also accepts null. The
 * duplicates are tested for independence by changing or destroying one side and then reading the
 * other.
 */
#include <gtest/gtest.h>

#include "CAudEvent.h"
#include "CAutomationTrack.h"

TEST(AudEvent, CreateGivesTheDefaults) {
  CAudEvent* p = CAudEvent::Create();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetHotSpot(), 0);
  EXPECT_EQ(p->GetAnchorPoint(), 0);
  EXPECT_EQ(p->GetVolume(), 26575);
  EXPECT_EQ(p->GetMaterialType(), 1);
  EXPECT_EQ(p->GetDuration(), 0);
  CAudEvent::Destroy(p);
  CAudEvent::Destroy(nullptr);
}

TEST(AudEvent, CloneCopiesSettingsAndLength) {
  CAudEvent* p = CAudEvent::Create();
  ASSERT_NE(p, nullptr);
  p->SetHotSpot(-12);
  p->SetAnchorPoint(300);
  p->SetVolume(1000);
  p->SetMaterialType(-4);
  ASSERT_TRUE(p->InsertSilence(0, 4410));
  CAudEvent* q = p->CreateClone();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->GetHotSpot(), -12);
  EXPECT_EQ(q->GetAnchorPoint(), 300);
  EXPECT_EQ(q->GetVolume(), 1000);
  EXPECT_EQ(q->GetMaterialType(), 0);  // negative material reads as 0
  EXPECT_EQ(q->GetDuration(), 4410);
  // A change to the clone must not reach the clip it came from.
  q->SetVolume(5);
  EXPECT_EQ(p->GetVolume(), 1000);
  CAudEvent::Destroy(p);
  CAudEvent::Destroy(q);
}

// Silence may start anywhere from 0 to the current length, the end included. With 15 samples in
// the clip a start at 16 is refused, as is a negative length, and refusals leave the length at 15.
TEST(AudEvent, SilenceOnlyInsideTheClip) {
  CAudEvent* p = CAudEvent::Create();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->InsertSilence(1, 10));
  EXPECT_TRUE(p->InsertSilence(0, 10));
  EXPECT_TRUE(p->InsertSilence(10, 5));
  EXPECT_FALSE(p->InsertSilence(16, 5));
  EXPECT_FALSE(p->InsertSilence(0, -1));
  EXPECT_EQ(p->GetDuration(), 15);
  CAudEvent::Destroy(p);
}

TEST(AudEvent, CopyDataTakesOverEverythingAndOwnsItsCopy) {
  CAudEvent* from = CAudEvent::Create();
  CAudEvent* to = CAudEvent::Create();
  ASSERT_TRUE(from && to);
  from->SetHotSpot(7);
  from->SetAnchorPoint(40);
  from->SetVolume(20000);
  from->SetMaterialType(3);
  from->SetDescription("Take 2");
  from->SetCreateTime(CTime(981173106));
  ASSERT_TRUE(from->InsertSilence(0, 1000));
  ASSERT_NE(from->CreateAutomationTrack(0xFFFF0007), nullptr);
  ASSERT_TRUE(to->InsertSilence(0, 50));
  // The target gets an envelope under a different id from the source's, so one left over after the
  // copy would be noticed.
  ASSERT_NE(to->CreateAutomationTrack(0xFFFF000A), nullptr);
  ASSERT_TRUE(to->copyData(*from));
  EXPECT_EQ(to->GetHotSpot(), 7);
  EXPECT_EQ(to->GetAnchorPoint(), 40);
  EXPECT_EQ(to->GetVolume(), 20000);
  EXPECT_EQ(to->GetMaterialType(), 3);
  EXPECT_EQ(to->GetDescription(), "Take 2");
  EXPECT_EQ(to->GetCreateDate(), from->GetCreateDate());
  EXPECT_EQ(to->GetDuration(), 1000);
  EXPECT_EQ(to->GetAutomationTrack(0xFFFF000A), nullptr) << "its own envelopes are replaced";
  CAutomationTrack* env = to->GetAutomationTrack(0xFFFF0007);
  ASSERT_NE(env, nullptr);
  EXPECT_NE(env, from->GetAutomationTrack(0xFFFF0007)) << "a copy of its own";
  // The source goes first, so what is read from the target afterwards cannot depend on it.
  CAudEvent::Destroy(from);
  EXPECT_EQ(to->GetAutomationTrack(0xFFFF0007), env);
  // Copying a clip onto itself succeeds and must not empty it on the way.
  EXPECT_TRUE(to->copyData(*to));
  EXPECT_EQ(to->GetDuration(), 1000);
  CAudEvent::Destroy(to);
}
