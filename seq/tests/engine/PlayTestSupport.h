// A fixture for playing songs through the engine with the real timing core:
// the capture device as port 0, a song at 120 BPM and 120 ticks per quarter,
// and helpers to build tracks and to drive the play thread's work by hand
// while a stepped clock moves.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTimerManager.h"
#include "CTrack.h"
#include "EngineTestSupport.h"
#include "SeqEngine.h"
#include "SeqThreads.h"
#include "SeqTransport.h"
#include "win32/Win32Time.h"

namespace playtest {

inline CEvent Note(LONG t, int ch, int key, int vel, WORD dur) {
  CEvent e;
  e.Init(CEvent::Note | ch, (DWORD)t);
  e.SetKey(key);
  e.SetVelocity(vel);
  e.SetNoteDuration(dur);
  return e;
}

inline CEvent Ctrl(LONG t, int ch, int num, int val) {
  CEvent e;
  e.InitChannel(CEvent::Control | ch, num, val);
  e.SetTime((DWORD)t);
  return e;
}

inline void Add(CStream* c, const CEvent& e) { c->InsertEvent(c->FindFirstAfter((LONG)e.GetTime()), e); }

// A note-on, a note-off (note-on with velocity 0 or 0x80) or another message.
inline bool IsOn(DWORD m) { return (m & 0xF0) == 0x90 && ((m >> 16) & 0x7F) != 0; }
inline bool IsOff(DWORD m) { return (m & 0xF0) == 0x80 || ((m & 0xF0) == 0x90 && ((m >> 16) & 0x7F) == 0); }

// A short message captured, with its time after the start in ms.
struct Msg {
  DWORD ms;
  DWORD msg;
};

class PlayTest : public enginetest::EngineTest {
public:
  using Msg = playtest::Msg;

protected:
  void SetUp() override {
    EngineTest::SetUp();
    BeforeOpen();
    if (m_bStepped) SetMonotonicClock(&m_clock);
    enginetest::SetOutPorts({m_strOut});
    if (!m_strIn.empty()) {
      enginetest::SetIni("MIDI Input Devices", "0", m_strIn.c_str());
      enginetest::SetIni("MIDI Input Devices", "MaxInPort", "0");
    }
    enginetest::SetIni("Options", "SendLocalOff", "0");
    ASSERT_NE(SeqOpen("Sonadrive", 16, m_bStepped ? TRUE : FALSE), SEQOPEN_FAILED);
    FmCaptureTake();
    song = CSeq::Create();
    ASSERT_NE(song, nullptr);
    CTempoEntry te{0, 12000, 0};
    ASSERT_TRUE(song->GetTempoMap()->Reset(te));
    // Tests that chase or zero controllers say so.
    song->m_MidiOut.bChase = FALSE;
    song->m_MidiOut.bZeroControllers = FALSE;
    // Where the input is wired to the output, an echo would feed itself.
    if (!m_strIn.empty()) song->m_Echo.m_nMode = CMidiEcho::ModeOff;
  }
  void TearDown() override {
    SeqStopPlay(FALSE);
    SeqSetPlaySong(nullptr);
    g_SeqEngine.pLastPlaySong = nullptr;
    g_SeqEngine.pPendingPlaySong = nullptr;
    if (song) CSeq::Destroy(song);
    EngineTest::TearDown();
    SetMonotonicClock(nullptr);
    // The timer thread reads the clock under its lock: once we have held
    // that lock it no longer reads the stepped clock, which goes with us.
    FmTimerCount();
  }

  // Settings of a derived fixture, written after the profile is cleared and
  // before the engine opens its ports.
  virtual void BeforeOpen() {}

  CTrack* Track(int n, int ch) {
    CTrack* t = CTrack::Create(song, n);
    t->SetPort(0);
    t->SetChannel(ch);
    return t;
  }
  static CStream* Clip(CTrack* t) { return CStream::Create(t, 1, TRUE); }

  BOOL Start() {
    if (!SeqSetPlaySong(song)) return FALSE;
    FmCaptureTake();
    BOOL ok = SeqStartPlay(nullptr, nullptr);
    m_t0 = timeGetTime();
    return ok;
  }
  // Steps the clock a millisecond at a time, doing the play thread's pump
  // each step and the user interface's poll every 10 ms; TRUE when the poll
  // found the end.
  BOOL Run(DWORD ms) {
    for (DWORD i = 1; i <= ms; i++) {
      m_clock.AdvanceMs(1);
      if (!SeqPumpTimerManager()) SeqGetPlayThreadRecord()->bEndOfPlay = TRUE;
      if (i % 10 == 0 && SeqPollTransport()) return TRUE;
    }
    return FALSE;
  }
  // TRUE when the timing core finished a play-out buffer and found the
  // other one not filled: the play thread missed its fill window (each
  // buffer holds half a second) and play ended by itself, as it does when a
  // buffer runs dry. The flag stands from then until the next start.
  static bool OutputStarved() {
    SeqBufferControl* c = SeqGetOutputControl();
    return c && std::atomic_ref<WORD>(c->wStarved).load(std::memory_order_acquire) != 0;
  }
  // Plays a real-time run (what run does: build the song, start, play, stop)
  // so that the checks that follow see a run whose buffers were filled in
  // time. A machine whose every core is busy can hold the play thread past
  // its fill window now and then; such a run shows nothing of what is
  // checked, so it is played once more on a clean fixture (the engine opened
  // anew, an empty song: run builds everything it needs). A second starved
  // run is a fatal failure; use it as ASSERT_NO_FATAL_FAILURE(PlayUnstarved(…)).
  void PlayUnstarved(const std::function<void()>& run) {
    for (int attempt = 1;; attempt++) {
      run();
      if (HasFatalFailure() || IsSkipped() || !OutputStarved()) return;
      if (attempt == 2)
        FAIL() << "the play thread missed its fill window in two runs: the output starved and play ended by itself";
      std::printf("  the output starved (the play thread missed its fill window): once more on a clean run\n");
      TearDown();
      SetUp();
      if (HasFatalFailure() || IsSkipped()) return;
    }
  }
  std::vector<Msg> Captured() {
    std::vector<Msg> out;
    for (const FmCapturedMidi& m : FmCaptureTake())
      if (m.msg) out.push_back({m.timeMs - m_t0, m.msg});
    if (getenv("FM_PLAY_DUMP"))   // for a look at what a failing test heard
      for (const Msg& m : out) printf("%6u ms  %06X\n", (unsigned)m.ms, (unsigned)m.msg);
    return out;
  }

  // Set by a derived fixture's constructor: the stepped clock (and no play
  // thread: Run does its work), the output device of port 0, the input device.
  bool m_bStepped = true;
  std::string m_strOut = kMmCaptureName;
  std::string m_strIn;
  CSteppedClock m_clock;
  CSeq* song = nullptr;
  DWORD m_t0 = 0;
};

}  // namespace playtest
