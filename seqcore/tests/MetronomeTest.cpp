#include <mutex>

#include "CoreFixture.h"

namespace {

struct CBeeps : IBeepSink {
  std::mutex lock;
  std::vector<std::pair<DWORD, DWORD>> tones;   // (frequency, time ms)
  void Tone(DWORD freq, DWORD) override {
    std::lock_guard<std::mutex> g(lock);
    tones.push_back({freq, timeGetTime()});
  }
};

class Metronome : public CoreFixture {
protected:
  void SetUp() override {
    CoreFixture::SetUp();
    m_prev = SetBeepSink(&m_beeps);
  }
  void TearDown() override {
    SetBeepSink(m_prev);
    CoreFixture::TearDown();
  }
  SeqMetronomeSettings Settings(bool midi, LONG noteLength = 6) {
    SeqMetronomeSettings m = {1, 1, midi, 9, 36, 38, 127, 100, noteLength, (DWORD)(uintptr_t)m_cap};
    return m;
  }
  CBeeps m_beeps;
  IBeepSink* m_prev = nullptr;
};

TEST_F(Metronome, ClicksOnEveryBeatAccentedOnTheFirstAndCountsIn) {
  SeqSyncSettings s = {25, 0, 0, 0x20};
  ASSERT_TRUE(m_core->SelectSyncSource(0, &s));
  m_core->SetTimebase(120);
  m_core->SetTempo(12000);
  // Before Start the clock already runs: the clicks are the count-in.
  m_core->SetCountIn(480);   // one measure of 4/4
  SeqMetronomeSettings ms = Settings(true);
  m_core->StartMetronome(0, &ms);
  Run(2002);
  EXPECT_LE(m_core->GetCountIn(), 0);
  auto all = Take();
  std::vector<DWORD> ons, offs;
  for (auto& m : all) ((m.msg >> 16) ? ons : offs).push_back(m.msg);
  // Beats 1-4, then the accent of the next measure at clock 97.
  ASSERT_EQ(ons.size(), 5u);
  EXPECT_EQ(ons[0], 0x7F2499u);
  EXPECT_EQ(ons[1], 0x642699u);
  EXPECT_EQ(ons[3], 0x642699u);
  EXPECT_EQ(ons[4], 0x7F2499u);
  EXPECT_EQ(offs[0], 0x002499u);
  // The note ends at the sixth clock of the beat: 5 clocks of 20.8 ms later.
  EXPECT_NEAR((double)(all[1].timeMs - all[0].timeMs), 104.0, 3.0);
  // The speaker: a tone from the first to the second clock of each beat.
  std::lock_guard<std::mutex> g(m_beeps.lock);
  ASSERT_GE(m_beeps.tones.size(), 9u);
  EXPECT_EQ(m_beeps.tones[0].first, 3000u);
  EXPECT_EQ(m_beeps.tones[1].first, 0u);
  EXPECT_NEAR((double)(m_beeps.tones[1].second - m_beeps.tones[0].second), 21.0, 2.0);
  EXPECT_EQ(m_beeps.tones[2].first, 1500u);
}

TEST_F(Metronome, MeterEventsAndStopping) {
  SeqOutputBuffer* a = Buf(0);
  Add(a, 0, (8u << 8) | 12u, 0, 0, SEQEV_METER);   // 8/8: 12 clocks per beat
  Ready(a, 0, 4000);
  StartInternal();
  SeqMetronomeSettings ms = Settings(true, 24);   // ended by the next beat
  m_core->StartMetronome(0, &ms);
  Run(260);   // 12 clocks: one eighth-note beat
  auto all = Take();
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all[0].msg, 0x7F2499u);
  EXPECT_EQ(all[1].msg, 0x002499u);   // the next beat's silence first
  EXPECT_EQ(all[2].msg, 0x642699u);
  m_core->StopMetronome();   // a sounding click ends at once
  all = Take();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].msg, 0x002699u);
  Run(500);
  EXPECT_TRUE(Take().empty());
}

}  // namespace
