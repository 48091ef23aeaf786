// Conversions that must agree with each other over any tempo map: ticks to
// real time and back give the tick again, within the rounding of one real
// time unit, on songs with 200 random tempo changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "CTempoMap.h"
#include "MapTestOwner.h"

namespace {

struct RandomSong {
  int nTimebase;
  LONG nRate;
};

// 200 tempo changes between 20 and 300 BPM (hundredths), at random gaps.
void FillRandomMap(CTempoMap& map, std::mt19937& rng, int nChanges) {
  std::uniform_int_distribution<int> tempo(2000, 30000), gap(1, 2000);
  ASSERT_TRUE(map.Reset(CTempoEntry{0, (DWORD)tempo(rng), 0}));
  LONG t = 0;
  for (int i = 1; i < nChanges; i++) {
    t += gap(rng);
    ASSERT_TRUE(map.Insert(CTempoEntry{t, (DWORD)tempo(rng), 0}));
  }
  ASSERT_EQ(map.GetCount(), nChanges);
}

// Ticks per unit of a rate at the tempos around a tick: a real-time unit
// rounds to at most half of that many ticks either way.
double TicksPerUnit(const CTempoMap& map, LONG tick, int tb, LONG rate) {
  double most = 0;
  int i = map.FindIndex(tick);
  for (int j = std::max(0, i - 1); j <= std::min(map.GetCount() - 1, i + 1); j++) {
    double bpm = map.GetEntry(j)->nTempo / 100.0;
    most = std::max(most, tb * bpm / 60.0 / rate);
  }
  return most;
}

class TimeConversionProperty : public ::testing::TestWithParam<RandomSong> {};

}  // namespace

TEST_P(TimeConversionProperty, TicksThroughRealTimeAndBack) {
  const RandomSong song = GetParam();
  for (unsigned seed = 1; seed <= 8; seed++) {
    CTestMapOwner owner;
    CSeq* pSeq = owner.NewSong(song.nTimebase, song.nRate);
    CTempoMap& map = *owner.Of(pSeq).pTempo;
    std::mt19937 rng(seed * 7919 + (unsigned)song.nTimebase);
    FillRandomMap(map, rng, 200);
    const LONG last = map.GetEntry(map.GetCount() - 1)->nTick + 5000;
    std::uniform_int_distribution<LONG> tick(0, last);

    for (int n = 0; n < 4000; n++) {
      // Every tick near the tempo changes, then random ones.
      LONG t = n < 600 ? std::max<LONG>(0, map.GetEntry(n / 3)->nTick + (n % 3) - 1) : tick(rng);

      // At the sample rate one sample is far shorter than a tick: exact.
      LONG samples = map.TicksToSamples(t);
      ASSERT_EQ(map.SamplesToTicks(samples), t) << "seed " << seed << " tick " << t;
      ASSERT_EQ(map.RefTimeToTicks(map.TicksToRefTime(t)), t) << "seed " << seed << " tick " << t;

      // A millisecond may be longer than a tick: within half a millisecond.
      LONG ms = map.TicksToMsecs(t);
      LONG back = map.MsecsToTicks(ms);
      double tolerance = std::floor(TicksPerUnit(map, t, song.nTimebase, 1000) / 2 + 0.5);
      ASSERT_LE(std::abs(back - t), tolerance) << "seed " << seed << " tick " << t << " ms " << ms;
      // And the other way round a millisecond survives whenever ticks are finer.
      if (TicksPerUnit(map, t, song.nTimebase, 1000) > 2) {
        ASSERT_EQ(map.TicksToMsecs(map.MsecsToTicks(ms)), ms) << "seed " << seed << " ms " << ms;
      }
    }

    // Real time never runs backwards.
    LONG prevSamples = -1;
    for (LONG t = 0; t < last; t += 37) {
      LONG s = map.TicksToSamples(t);
      ASSERT_GE(s, prevSamples) << t;
      prevSamples = s;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Songs, TimeConversionProperty,
                         ::testing::Values(RandomSong{120, 44100}, RandomSong{480, 48000}, RandomSong{960, 96000},
                                           RandomSong{96, 22050}, RandomSong{384, 44100}),
                         [](const ::testing::TestParamInfo<RandomSong>& info) {
                           return "Timebase" + std::to_string(info.param.nTimebase) + "At" +
                                  std::to_string(info.param.nRate);
                         });
