// Cost of the playback pump: one play-out window (PumpDataMsec, 500 ms) of 64
// tracks of dense MIDI (thirty-second notes and a controller on every
// sixteenth on every track) filled from the clips, passed through the queues
// and written into a play-out buffer for the capture device. The counter
// cpu_per_music_second is the CPU time the pump takes for one second of music.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "SeqCoreShared.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"
#include "SeqPump.h"
#include "mme/MmDevices.h"
#include "win32/Win32.h"

namespace {

constexpr int kTracks = 64;
constexpr LONG kSongTicks = 240 * 60;   // a minute at 120 BPM, 120 ticks a quarter
constexpr LONG kWindowTicks = 120;      // 500 ms

CSeq* MakeSong() {
  CSeq* song = CSeq::Create();
  CTempoEntry te{0, 12000, 0};
  song->GetTempoMap()->Reset(te);
  song->m_MidiOut.bChase = FALSE;
  for (int n = 0; n < kTracks; n++) {
    CTrack* t = CTrack::Create(song, n + 1);
    t->SetPort(0);
    t->SetChannel(n % 16);
    CStream* c = CStream::Create(t, 1, TRUE);
    int i = 0;
    for (LONG tick = 0; tick < kSongTicks; tick += 15, i++) {
      CEvent e;
      e.Init(CEvent::Note, (DWORD)tick);
      e.SetKey(36 + (i + n) % 64);
      e.SetVelocity(1 + i % 127);
      e.SetNoteDuration(10);
      c->InsertEvent(c->GetEventCount(), e);
      if (i % 2 == 0) {
        CEvent k;
        k.InitChannel(CEvent::Control, 74, i % 128);
        k.SetTime((DWORD)tick);
        c->InsertEvent(c->GetEventCount(), k);
      }
    }
  }
  return song;
}

void BM_PumpWindow64DenseTracks(benchmark::State& state) {
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/fm-pump-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("FRETMORA_CONFIG_DIR", dir.c_str(), 1);
    WritePrivateProfileString("MIDI Output Devices", "0", kMmCaptureName, "VNXSEQ.INI");
    WritePrivateProfileString("MIDI Output Devices", "MaxOutPort", "0", "VNXSEQ.INI");
    WritePrivateProfileString("Options", "SendLocalOff", "0", "VNXSEQ.INI");
  }
  if (SeqOpen("Sonadrive", 16, TRUE) == SEQOPEN_FAILED) {
    state.SkipWithError("the engine did not open");
    return;
  }
  CSeq* song = MakeSong();
  g_SeqEngine.pPlaySong = song;
  auto* buf = static_cast<SeqOutputBuffer*>(calloc(1, sizeof(SeqOutputBuffer)));
  LONG start = 0;
  BOOL locate = TRUE;
  int64_t windows = 0, events = 0;
  for (auto _ : state) {
    buf->lStart = start;
    buf->lEnd = start + kWindowTicks;
    buf->wFirst = locate ? 1 : 0;
    buf->wLoop = 0;
    buf->wEnd = 0;
    buf->wRead = 0;
    buf->wCount = 0;
    SeqPump(buf);
    events += buf->wCount;
    windows++;
    locate = FALSE;
    start = buf->lEnd;
    if (start + kWindowTicks > kSongTicks) {
      start = 0;
      locate = TRUE;
    }
  }
  FmCaptureTake();
  state.counters["events_per_window"] = benchmark::Counter((double)events / (double)windows);
  state.counters["cpu_per_music_second"] =
      benchmark::Counter((double)windows * 0.5, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  g_SeqEngine.pPlaySong = nullptr;
  SeqEmptyStreamList();
  SeqDeleteTrackQueues();
  free(buf);
  CSeq::Destroy(song);
  SeqClose();
}
BENCHMARK(BM_PumpWindow64DenseTracks)->Unit(benchmark::kMicrosecond);

}  // namespace
