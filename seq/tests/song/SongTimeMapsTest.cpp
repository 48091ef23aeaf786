// The time maps inside a real song: they read the song's timebase and sample
// rate at each conversion and follow a change of timebase.
#include <gtest/gtest.h>

#include <string>

#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CTempoMap.h"

namespace {

class SongTimeMapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    song = CSeq::Create();
    ASSERT_NE(song, nullptr);
  }
  void TearDown() override { CSeq::Destroy(song); }
  CSeq* song = nullptr;
};

}  // namespace

TEST_F(SongTimeMapsTest, NewSongConvertsAtItsOwnTimebaseAndRate) {
  CTempoMap& tempo = *song->GetTempoMap();
  EXPECT_EQ(tempo.TicksToMsecs(120), 600);
  song->SetSampleRate(48000);
  ASSERT_GT(song->GetSampleRate(), 0);
  EXPECT_EQ(tempo.TicksToSamples(120), song->GetSampleRate() * 6 / 10);
  int m, b, t;
  ASSERT_TRUE(tempo.ParseSmpteToMbt("00:00:02:12", &m, &b, &t));  // 2.4 s through the song's meter map
  EXPECT_EQ(m, 2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(t, 0);
}

TEST_F(SongTimeMapsTest, ChangingTheTimebaseKeepsRealTimesAndMeasures) {
  CTempoMap& tempo = *song->GetTempoMap();
  CMeterKeyMap& meter = *song->GetMeterKeyMap();
  CMarkerList& markers = *song->GetMarkers();
  ASSERT_TRUE(tempo.Insert(CTempoEntry{480, 12000, 0}));
  ASSERT_TRUE(meter.Insert(CMeterEntry{3, 3, 2, 1, 0, 0, 0}));
  CMarkerEntry byTicks, byFrames;
  byTicks.nTime = 960;
  byTicks.strName = "ticks";
  byFrames.nTimeBase = CMarkerEntry::Frames;
  byFrames.nTime = 30;  // one second: 200 ticks at 100 BPM
  byFrames.strName = "frames";
  ASSERT_TRUE(markers.Add(byTicks));
  ASSERT_TRUE(markers.Add(byFrames));
  const LONG msBefore = tempo.TicksToMsecs(960);

  ASSERT_TRUE(song->SetTimebase(480));
  EXPECT_EQ(tempo.GetEntry(1)->nTick, 1920);
  EXPECT_EQ(tempo.TicksToMsecs(3840), msBefore);
  EXPECT_EQ(meter.MbtToTicks(3, 1, 0), 3840);
  EXPECT_EQ(meter.GetTicksPerMeasure(3840), 1440);
  std::string s;
  meter.FormatMbt(3840 + 1440, s, FALSE);
  EXPECT_EQ(s, "4:1:000");
  ASSERT_EQ(markers.GetCount(), 2);
  EXPECT_EQ(markers.GetAt(0)->strName, "frames");
  EXPECT_EQ(markers.GetAt(0)->nTime, 30);  // locked to its frame
  EXPECT_EQ(markers.GetTicks(*markers.GetAt(0)), 800);
  EXPECT_EQ(markers.GetAt(1)->nTime, 3840);
}
