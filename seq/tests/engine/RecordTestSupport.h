// A fixture for recording through the engine with the real timing core: the
// capture device plays port 0, the loopback device is the MIDI input, and a
// master output on the loopback plays what the test "performs".
#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "CMidiInputMonitor.h"
#include "PlayTestSupport.h"
#include "SeqRecord.h"
#include "SeqRecordSwitches.h"
#include "SeqThreads.h"
#include "mme/MmSystem.h"

namespace recordtest {

class RecordTest : public playtest::PlayTest {
protected:
  RecordTest() { m_strIn = kMmLoopbackName; }
  void SetUp() override {
    PlayTest::SetUp();
    ASSERT_EQ(midiOutOpen(&m_master, (UINT)FmMidiFindOutDevice(kMmLoopbackName), 0, 0, 0), MMSYSERR_NOERROR);
    Track(1, 0);
    SeqSetRecordTrack(1);
  }
  void TearDown() override {
    midiOutClose(m_master);
    PlayTest::TearDown();
  }
  BOOL StartRecording() {
    if (!SeqSetPlaySong(song) || !SeqStartRecording()) return FALSE;
    if (SeqInputRing* r = SeqGetInputRing()) m_ringStart = std::atomic_ref<WORD>(r->wWrite).load();
    return Start();
  }
  void Send(DWORD msg) { midiOutShortMsg(m_master, msg); }
  // Until the input thread has read everything the core put in the ring.
  static void Drain() {
    SeqInputRing* r = SeqGetInputRing();
    auto pending = [r] { return std::atomic_ref<WORD>(r->wRead).load() != std::atomic_ref<WORD>(r->wWrite).load(); };
    for (int i = 0; r && i < 5000 && pending(); i++) Sleep(1);
    SeqThreadRecord* rec = SeqGetInputThreadRecord();
    EnterCriticalSection(&rec->lock);
    LeaveCriticalSection(&rec->lock);
  }
  // The user interface's poll while a performer thread plays in real time;
  // then the performer is joined and the last of its input read. Given the
  // number of messages the performer sent, it also waits until the core has
  // put that many entries into the input ring since recording started: on a
  // busy machine the core's timer, which moves input into the ring, may run
  // well behind the performer, and the last notes would still be on their
  // way when the test stops.
  void PollWhilePerforming(std::atomic<bool>& done, std::thread& performer,
                           const std::function<long()>& messagesSent = {}) {
    SeqInputRing* r = SeqGetInputRing();
    WORD last = m_ringStart;
    long written = 0;
    // Sampled far more often than the ring can wrap (4096 entries).
    auto count = [&] {
      if (!r) return;
      WORD w = std::atomic_ref<WORD>(r->wWrite).load();
      written += (w - last + SEQ_INPUT_ENTRIES) % SEQ_INPUT_ENTRIES;
      last = w;
    };
    while (!done) {
      SeqPollTransport();
      count();
      Sleep(5);
    }
    performer.join();
    // Once play has ended by itself (a starved output) nothing more is
    // recorded: there is no point in waiting for the rest.
    if (messagesSent) {
      const long want = messagesSent();
      for (int i = 0; i < 2000 && written < want && SeqIsPlaying(); i++) {
        SeqPollTransport();
        count();
        Sleep(5);
      }
    }
    Sleep(50);
    Drain();
  }
  // Runs the stepped clock to a song tick (the song plays 120 ticks a
  // quarter at 120 BPM: 1 tick = 25/6 ms).
  void RunToTick(LONG t) {
    while (song->GetNow() < t) Run(1);
  }
  // The clips of the record track, in start order.
  std::vector<CStream*> Clips(int n = 1) {
    std::vector<CStream*> out;
    CTrack* t = song->GetTrack(n);
    for (int i = 0; t && i < t->GetClipCount(); i++) out.push_back(t->GetClip(i));
    return out;
  }
  static std::vector<CEvent> Events(CStream* c) {
    std::vector<CEvent> out;
    for (int i = 0; c && i < c->GetEventCount(); i++) out.push_back(c->GetEventAt(i));
    return out;
  }

  HMIDIOUT m_master = nullptr;
  WORD m_ringStart = 0;   // the input ring's write index when recording started
};

}  // namespace recordtest
