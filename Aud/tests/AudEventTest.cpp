#include <gtest/gtest.h>

#include "CAudEvent.h"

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
  q->SetVolume(5);
  EXPECT_EQ(p->GetVolume(), 1000);
  CAudEvent::Destroy(p);
  CAudEvent::Destroy(q);
}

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
