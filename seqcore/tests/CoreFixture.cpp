/*
 * Opens the core on a stepped clock for each test and closes it afterwards. A test fills a buffer
 * with Add, publishes it with Ready, starts playback and advances time with Run. What was played
 * is then read from the capture device, and what came in is read through Ring.
 */
#include "CoreFixture.h"

#include <atomic>

LONG CoreFixture::s_fps = 25;

DWORD CoreFixture::Callback(UINT msg, LONG* frame, LONG* ticks) {
  if (msg != SEQCB_SYNCSTART) return 0;
  // Rounds up, so a whole second stays put: at 25 fps, frame 26 becomes 50 and gives 480 ticks.
  LONG f = (*frame + s_fps - 1) / s_fps * s_fps;
  *frame = f;
  *ticks = f / s_fps * 240;
  return 0;
}

void CoreFixture::SetUp() {
  SetMonotonicClock(&m_clock);
  m_lib = LoadLibrary("Tempocore");
  ASSERT_NE(m_lib, nullptr);
  auto get = reinterpret_cast<SEQCOREGETOBJECT>(reinterpret_cast<void*>(GetProcAddress(m_lib, SEQCORE_EXPORT_NAME)));
  ASSERT_NE(get, nullptr);
  m_core = get();
  m_play = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  m_input = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  ASSERT_TRUE(m_core->Open(Callback, m_play, m_input));
  ASSERT_EQ(m_core->OpenMidiOut(&m_cap, (UINT)FmMidiFindOutDevice(kMmCaptureName)), MMSYSERR_NOERROR);
  FmCaptureTake();
  m_t0 = timeGetTime();
}

void CoreFixture::TearDown() {
  if (m_core) {
    m_core->Stop();
    m_core->CloseMidiOut(m_cap);
    m_core->Close();
  }
  SetMonotonicClock(nullptr);
  FmTimerWaitIdle();   // the timer thread no longer reads the stepped clock when it goes
  CloseHandle(m_play);
  CloseHandle(m_input);
  if (m_lib) FreeLibrary(m_lib);
}

SeqOutputBuffer* CoreFixture::Buf(int which) {
  SeqBufferControl* c = (SeqBufferControl*)m_core->MapPointer((DWORD_PTR)m_core->GetOutputBuffers(), 24, 0);
  return (SeqOutputBuffer*)m_core->MapPointer(which ? c->dwBufferB : c->dwBufferA, sizeof(SeqOutputBuffer), 0);
}

// Appends at wCount, which Ready leaves alone, so a reused buffer needs wCount set to 0 first.
void CoreFixture::Add(SeqOutputBuffer* b, LONG time, DWORD msg, WORD duration, WORD track, DWORD kind) {
  SeqOutputEvent& e = b->events[b->wCount++];
  e.lTime = time;
  e.Set(kind, msg);
  e.wTrack = track;
  e.SetOut(m_cap);
  e.wDuration = duration;
}

void CoreFixture::Ready(SeqOutputBuffer* b, LONG start, LONG end) {
  b->lStart = start;
  b->lEnd = end;
  b->wRead = 0;
  // Published as the engine does: the events before the flag.
  std::atomic_ref<WORD>(b->wReady).store(1, std::memory_order_release);
}

void CoreFixture::StartInternal(LONG at) {
  SeqSyncSettings s = {25, 0, 0, 0x20};
  ASSERT_TRUE(m_core->SelectSyncSource(0, &s));
  m_core->SetTimebase(120);
  m_core->SetTempo(12000);
  // Track 0, the default track of Add, gets neutral state: no mute and no offsets.
  m_core->SetTrackState(0, 0, 0, 0);
  ASSERT_TRUE(m_core->Locate(at));
  std::atomic_ref<WORD>(m_core->GetOutputBuffers()->wActive).store(1, std::memory_order_release);
  ASSERT_TRUE(m_core->Start(at));
}

void CoreFixture::Run(DWORD ms) {
  // Single steps keep callbacks on time; one large advance would arrive as a single late callback
  // that catches up.
  for (DWORD i = 0; i < ms; ++i) m_clock.AdvanceMs(1);
}

std::vector<SeqInputEntry> CoreFixture::Ring() {
  SeqInputRing* r = (SeqInputRing*)m_core->MapPointer((DWORD_PTR)m_core->GetInputRing(), sizeof(SeqInputRing), 0);
  std::vector<SeqInputEntry> out;
  // Equal indices mean empty. Reading consumes the entries, so a second call returns only newer
  // ones.
  while (r->wRead != r->wWrite) {
    out.push_back(r->entries[r->wRead]);
    r->wRead = (WORD)((r->wRead + 1) % SEQ_INPUT_ENTRIES);
  }
  return out;
}
