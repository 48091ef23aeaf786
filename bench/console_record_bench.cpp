// Fader-move recording of the track console: eight faders in one Absolute
// group, the first moved every millisecond of song time for 60 seconds
// (the song's now stepped by hand, as a stepped clock moves it), every move
// captured as a point on each of the eight, then the segments written into
// the track, where old CC7 events of the faders' channels lie in the span.
//
// In the same run, the capture of the same points beside a plain
// std::vector append, and the writing beside plain CStream::InsertEvent of
// the same events into new clips: capture must stay within 2x of the
// vector, writing within 3x of the inserts (otherwise the run reports an
// error). Bytes per captured point are reported.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "CBaseConsoleGroupMgr.h"
#include "CBaseConsoleStrip.h"
#include "CEvent.h"
#include "CPtrSet.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvConsoleControl.h"
#include "CTrack.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFaders = 8;
constexpr int kMoves = 60000;    // 1 kHz for 60 s
constexpr int kTicksPerSecond = 240;   // 120 ticks a quarter at 120 BPM

size_t HeapInUse() { return mallinfo2().uordblks; }
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
LONG TickOf(int ms) { return (LONG)((long long)ms * kTicksPerSecond / 1000); }

class CBenchConsole : public ITarvConsoleRecorder {
public:
  BOOL IsFaderRecording() override { return TRUE; }
  CSeq* GetRecordSong() override { return m_pSong; }
  void SetMovesRecorded() override {}
  CSeq* m_pSong = nullptr;
};

class CBenchStrip : public CBaseConsoleStrip, public ITarvControlStrip {
public:
  CBenchStrip(int track, CBenchConsole* c) : CBaseConsoleStrip(nullptr, 0), m_nTrack(track), m_pConsole(c) {}
  void OnUpdate(CView*, LPARAM, CObject*) override {}
  BOOL ChangeLayout(int, int) override { return FALSE; }
  void GetFaderControls(CPtrList*) override {}
  void GetAllControls(CPtrList*) override {}
  int GetStripNumber() override { return m_nTrack; }
  int GetTrackNumber() override { return m_nTrack; }
  BOOL OnCommand(WPARAM, LPARAM) override { return TRUE; }
  ITarvConsoleRecorder* GetRecorder() override { return m_pConsole; }
  void ApplyControlValue(CTarvConsoleControl*, float, int) override {}
  int m_nTrack;
  CBenchConsole* m_pConsole;
};

CEvent Cc(LONG t, int channel, int number, int value) {
  CEvent e;
  e.Init(CEvent::Control | channel, (DWORD)t);
  e.SetCtrlNum(number);
  e.SetCtrlValue(value);
  return e;
}

// A song whose track 1 holds, on each fader's channel, a CC7 every 12 ticks
// over the span and a CC10 beside it.
CSeq* MakeSong() {
  CSeq* song = CSeq::Create();
  CTrack* t = CTrack::Create(song, 1);
  CStream* c = CStream::Create(t, 0, TRUE);
  for (LONG tick = 0; tick <= TickOf(kMoves); tick += 12)
    for (int ch = 0; ch < kFaders; ++ch) {
      c->AddEvent(Cc(tick, ch, 7, 100));
      c->AddEvent(Cc(tick, ch, 10, 64));
    }
  return song;
}

struct SRig {
  CBenchConsole console;
  std::unique_ptr<CBenchStrip> strip;
  CBaseConsoleGroupMgr group{CBaseConsoleGroupMgr::Absolute, "A", 0, nullptr, 0x020000FF};
  std::vector<std::unique_ptr<CTarvConsoleFader>> faders;
  explicit SRig(CSeq* song) {
    console.m_pSong = song;
    strip = std::make_unique<CBenchStrip>(1, &console);
    for (int i = 0; i < kFaders; ++i) {
      auto f = std::make_unique<CTarvConsoleFader>();
      f->m_pStrip = strip.get();
      f->m_nRecordController = 7;
      f->m_nRecordSubIndex = i;
      f->SetRange(0, 127);
      f->SetNormalRange(0, 127);
      f->SetPos(40.0f + 4 * i, FALSE);
      f->SetGroup(&group);
      group.AddControl(f.get());
      faders.push_back(std::move(f));
    }
  }
  ~SRig() {
    for (auto& f : faders) {
      group.RemoveControl(f.get(), FALSE);
      f->SetGroup(nullptr);
    }
  }
};

void BM_RecordGroupedFaders(benchmark::State& state) {
  double move = 0, capture = 0, vectorAppend = 0, write = 0, inserts = 0;
  double bytesPerPoint = 0;
  size_t points = 0;
  for (auto _ : state) {
    CSeq* song = MakeSong();
    CSeq* plain = MakeSong();
    {
      SRig rig(song);
      CTarvConsoleFader* lead = rig.faders[0].get();
      // The grouped moves as the user makes them: the leader's widget moves,
      // its strip passes the change on, the group moves the others and
      // every fader captures its point.
      lead->OpenRecordSegment(song, 0, TRUE);
      const size_t h0 = HeapInUse();
      auto t0 = Clock::now();
      for (int ms = 1; ms <= kMoves; ++ms) {
        song->SetNow(TickOf(ms));
        lead->SetPos(40.0f + 20.0f * std::sin((float)ms * 0.001f), FALSE);
        lead->OnValueChanged(lead->GetPos());
      }
      auto t1 = Clock::now();
      move += Seconds(t0, t1);
      lead->CloseRecordSegment(song, TickOf(kMoves), TRUE);
      points = 0;
      for (auto& f : rig.faders) points += (size_t)f->GetSegment(0).events.GetSize();
      bytesPerPoint = (double)(HeapInUse() - h0) / (double)points;
      if (points != (size_t)kFaders * kMoves) state.SkipWithError("a point was lost");

      // The same points captured again, and appended to plain vectors.
      std::vector<std::vector<std::pair<LONG, float>>> given(kFaders);
      for (int i = 0; i < kFaders; ++i) {
        const auto& seg = rig.faders[i]->GetSegment(0);
        for (INT_PTR k = 0; k < seg.events.GetSize(); ++k)
          given[i].emplace_back(seg.events.GetData()[k].time, (float)seg.events.GetData()[k].value - 0.25f);
      }
      CTarvConsoleFader copy[kFaders];
      for (int i = 0; i < kFaders; ++i) {
        copy[i].m_nRecordController = 7;
        copy[i].OpenRecordSegment(nullptr, 0, FALSE);
      }
      t0 = Clock::now();
      for (int i = 0; i < kFaders; ++i)
        for (const auto& [t, v] : given[i]) copy[i].AddRecordEvent(t, v);
      t1 = Clock::now();
      capture += Seconds(t0, t1);
      std::vector<std::vector<CTarvConsoleControl::CRecordSegment::Event>> vectors(kFaders);
      t0 = Clock::now();
      for (int i = 0; i < kFaders; ++i)
        for (const auto& [t, v] : given[i]) vectors[i].push_back({(int32_t)t, (int32_t)std::ceil(v)});
      t1 = Clock::now();
      vectorAppend += Seconds(t0, t1);
      benchmark::DoNotOptimize(vectors.data());

      // Writing: the segments into the track; beside it the same events
      // inserted into new clips of the other song's track.
      CPtrSet clips;
      t0 = Clock::now();
      for (auto& f : rig.faders) f->WriteRecordSegments(song, 0, &clips);
      t1 = Clock::now();
      write += Seconds(t0, t1);
      if (clips.GetCount() != kFaders) state.SkipWithError("a clip was not written");
      CTrack* other = plain->GetTrack(1);
      t0 = Clock::now();
      for (int i = 0; i < kFaders; ++i) {
        CStream* c = CStream::Create(other, (int)vectors[i].size(), TRUE);
        for (const auto& p : vectors[i]) {
          const CEvent e = Cc(p.time, i, 7, p.value);
          c->InsertEvent(c->FindFirstAfter(p.time), e);
        }
      }
      t1 = Clock::now();
      inserts += Seconds(t0, t1);
    }
    CSeq::Destroy(song);
    CSeq::Destroy(plain);
  }
  const double n = (double)state.iterations();
  state.SetIterationTime(move / n);
  state.counters["points"] = (double)points;
  state.counters["bytes_per_point"] = bytesPerPoint;
  state.counters["move_ns_per_point"] = move / n / (double)points * 1e9;
  state.counters["capture_ns_per_point"] = capture / n / (double)points * 1e9;
  state.counters["vector_ns_per_point"] = vectorAppend / n / (double)points * 1e9;
  state.counters["write_ns_per_event"] = write / n / (double)points * 1e9;
  state.counters["insert_ns_per_event"] = inserts / n / (double)points * 1e9;
  state.counters["capture_vs_vector"] = capture / vectorAppend;
  state.counters["write_vs_inserts"] = write / inserts;
  if (capture > 2.0 * vectorAppend) state.SkipWithError("capture is more than 2x a plain vector append");
  if (write > 3.0 * inserts) state.SkipWithError("writing is more than 3x plain inserts");
}

}  // namespace

BENCHMARK(BM_RecordGroupedFaders)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
