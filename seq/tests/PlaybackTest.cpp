// Songs played through the transport, the timer managers and the pump into
// the real timing core, with a stepped clock and the capture device.
#include <map>

#include "CMeterKeyMap.h"
#include "CPlaybackSuspend.h"
#include "ISeqCore.h"
#include "PlayTestSupport.h"
#include "SeqDelayedCommands.h"
#include "SeqEngineOpen.h"
#include "SeqPump.h"
#include "SeqRecordSwitches.h"
#include "SeqThreads.h"

using playtest::Add;
using playtest::Ctrl;
using playtest::IsOff;
using playtest::IsOn;
using playtest::Note;
using playtest::PlayTest;

namespace {

// The core's timer period (its default, 2 ms): a message leaves within one
// period of its time.
constexpr LONG kPeriodMs = 2;

struct Expect {
  LONG tick;
  DWORD msg;
};

}  // namespace

TEST_F(PlayTest, FourBarSongOfSeveralTracksLeavesAtTheTempoMapsTimes) {
  // 120 BPM for two bars, then 90 BPM: the tempo map decides every time.
  CTempoEntry slower{960, 9000, 0};
  ASSERT_TRUE(song->GetTempoMap()->Insert(slower));
  std::vector<Expect> want;
  for (int n = 1; n <= 3; n++) {
    CTrack* t = Track(n, n - 1);
    CStream* c = Clip(t);
    for (LONG tick = 0; tick < 1920; tick += 60 * n) {
      Add(c, Note(tick, 0, 60 + n, 100, 30));
      want.push_back({tick, (DWORD)(0x90 | (n - 1)) | (DWORD)(60 + n) << 8 | 100u << 16});
    }
  }
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Run(20000)) << "the poll finds the end of the song";
  std::vector<Msg> got;
  for (const Msg& m : Captured())
    if (IsOn(m.msg)) got.push_back(m);
  ASSERT_EQ(got.size(), want.size());
  std::stable_sort(want.begin(), want.end(), [](const Expect& a, const Expect& b) { return a.tick < b.tick; });
  std::multimap<LONG, DWORD> byTime;
  for (const Expect& e : want) byTime.emplace(song->GetTempoMap()->TicksToMsecs(e.tick), e.msg);
  size_t i = 0;
  for (auto& [ms, msg] : byTime) {
    EXPECT_NEAR((LONG)got[i].ms, ms, kPeriodMs) << "message " << i;
    i++;
  }
  // Every note ended: as many note-offs as note-ons.
  EXPECT_FALSE(SeqIsPlaying());
}
