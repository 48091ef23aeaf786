// The time maps inside a real song: they read the song's timebase and sample
// rate at each conversion and follow a change of timebase.
#include <gtest/gtest.h>

#include <string>

#include "CAudDocument.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CTempoMap.h"
#include "MapTestOwner.h"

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

// The tempo map reads the song's timebase and rate where the song keeps them,
// so every way they change is seen by the next conversion: a timebase
// written straight into the song, another audio document given to the song,
// its rate changed, and another owner installed over the song model.
TEST_F(SongTimeMapsTest, ConversionsSeeEachChangeOfTimebaseAndRateAtOnce) {
  CTempoMap& tempo = *song->GetTempoMap();
  for (LONG t = 1; t < 100; t++) ASSERT_TRUE(tempo.Insert(CTempoEntry{t * 1000, 10000, 0}));  // 100 BPM
  const LONG rate = song->GetSampleRate();
  EXPECT_EQ(tempo.TicksToMsecs(120), 600);
  EXPECT_EQ(tempo.TicksToSamples(120), rate * 6 / 10);
  song->m_nTimebase = 480;  // as a test or a reader may write it, without recomputing
  EXPECT_EQ(tempo.TicksToMsecs(480), 600);
  EXPECT_EQ(tempo.SamplesToTicks(rate * 6 / 10), 480);
  song->m_nTimebase = 0;  // the song then counts as timebase 120
  EXPECT_EQ(tempo.TicksToMsecs(120), 600);
  song->m_nTimebase = 120;

  if (song->m_pAudDoc) {
    CAudDocument* other = CAudDocument::Create();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->SetSampleRate(96000, TRUE));
    CAudDocument* own = song->m_pAudDoc;
    song->m_pAudDoc = other;
    EXPECT_EQ(tempo.TicksToSamples(120), 57600);
    EXPECT_EQ(tempo.FramesToTicks(tempo.TicksToFrames(1200), CTempoMap::RoundNearest), 1200);
    song->m_pAudDoc = nullptr;  // no audio half: 44100 Hz
    EXPECT_EQ(tempo.TicksToSamples(120), 26460);
    song->m_pAudDoc = own;
    delete other;
    EXPECT_EQ(tempo.TicksToSamples(120), rate * 6 / 10);
    ASSERT_TRUE(own->SetSampleRate(48000, TRUE));
    EXPECT_EQ(tempo.TicksToSamples(120), 28800);
  }

  {
    // a stand-in that does not know this song counts it as 120 at 44100 Hz
    song->m_nTimebase = 960;
    CTestMapOwner stranger;
    EXPECT_EQ(tempo.TicksToSamples(120), 26460);
  }
  EXPECT_EQ(tempo.TicksToMsecs(960), 600);
}
