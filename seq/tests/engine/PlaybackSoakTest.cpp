// Dense music played in real time (the real timer and the engine's own play
// thread) through the capture device: nothing lost, nothing twice, nothing
// left sounding. Two minutes of music by default; FRETMORA_SOAK_SECONDS
// changes the length. A run in which the play thread missed its fill window
// is played again (PlayUnstarved).
#include <chrono>
#include <map>
#include <cstdlib>
#include <thread>

#include "PlayTestSupport.h"

using playtest::Add;
using playtest::Ctrl;
using playtest::IsOff;
using playtest::IsOn;
using playtest::Msg;
using playtest::Note;
using playtest::PlayTest;

namespace {

class PlaybackSoak : public PlayTest {
protected:
  PlaybackSoak() { m_bStepped = false; }
};

int SoakSeconds() {
  const char* v = getenv("FRETMORA_SOAK_SECONDS");
  int n = v ? atoi(v) : 120;
  return n > 0 ? n : 120;
}

}  // namespace

TEST_F(PlaybackSoak, DenseMusicInRealTimeLosesNothingAndLeavesNothingSounding) {
  // 120 BPM, 120 ticks a quarter: a second is 240 ticks.
  const int seconds = SoakSeconds();
  const LONG end = 240 * seconds;
  const int tracks = 16;
  std::vector<std::vector<DWORD>> want;
  std::vector<Msg> got;
  int result = 0;
  auto play = [&] {
    want.assign(tracks, {});
    for (int n = 0; n < tracks; n++) {
      CStream* c = Clip(Track(n + 1, n));
      int i = 0;
      // Thirty-second notes, with a controller on every sixteenth.
      for (LONG t = 0; t < end; t += 15, i++) {
        int key = 36 + (i * 7 + n) % 64, vel = 1 + (i + n) % 127;
        Add(c, Note(t, 0, key, vel, 10));
        want[n].push_back(0x90u | (DWORD)n | (DWORD)key << 8 | (DWORD)vel << 16);
        if (i % 2 == 0) {
          Add(c, Ctrl(t, 0, 74, i % 128));
          want[n].push_back(0xB0u | (DWORD)n | 74u << 8 | (DWORD)(i % 128) << 16);
        }
      }
    }
    ASSERT_TRUE(Start());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds + 60);
    while (!(result = SeqPollTransport()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SeqStopPlay(FALSE);
    got = Captured();
  };
  ASSERT_NO_FATAL_FAILURE(PlayUnstarved(play));
  EXPECT_EQ(result, 1) << "the poll found the end of the song";
  std::vector<std::vector<DWORD>> heard(tracks);
  std::map<DWORD, int> sounding;
  for (const Msg& m : got) {
    int ch = (int)(m.msg & 0x0F);
    if (IsOn(m.msg) || (m.msg & 0xF0) == 0xB0) heard[ch].push_back(m.msg);
    DWORD key = m.msg & 0xFF0F;
    if (IsOn(m.msg)) sounding[key]++;
    else if (IsOff(m.msg) && sounding[key] > 0) sounding[key]--;
  }
  for (int n = 0; n < tracks; n++) {
    ASSERT_EQ(heard[n].size(), want[n].size()) << "track " << n + 1;
    for (size_t i = 0; i < want[n].size(); i++) ASSERT_EQ(heard[n][i], want[n][i]) << "track " << n + 1 << " event " << i;
  }
  for (auto& [k, c] : sounding) EXPECT_EQ(c, 0) << "note " << std::hex << k << " still sounds";
}
