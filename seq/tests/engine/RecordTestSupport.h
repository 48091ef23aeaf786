// A fixture for recording through the engine with the real timing core: the
// capture device plays port 0, the loopback device is the MIDI input, and a
// master output on the loopback plays what the test "performs".
#pragma once

#include <atomic>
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
  // then the performer is joined and the last of its input read.
  void PollWhilePerforming(std::atomic<bool>& done, std::thread& performer) {
    while (!done) {
      SeqPollTransport();
      Sleep(5);
    }
    performer.join();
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
};

}  // namespace recordtest
