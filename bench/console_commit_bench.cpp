// The stop's commit of the track console's fader recording: eight tracks'
// volume faders, each with a segment of 2000 points over a span where the
// track holds older CC7 events, written by one "Recording" command in a
// song of 16 tracks and in one of 255. Only the tracks that recorded enter
// the undo snapshot, so the larger song must commit within 1.5x of the
// smaller (otherwise the run reports an error).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "CBaseConsoleStrip.h"
#include "CCmdFaderRecord.h"
#include "CTarvConsoleControl.h"
#include "CommandBench.h"

namespace {

constexpr int kRecorded = 8;
constexpr int kPoints = 2000;

class CBenchConsole : public ITarvConsoleRecorder {
public:
  BOOL IsFaderRecording() override { return TRUE; }
  CSeq* GetRecordSong() override { return m_pSong; }
  void SetMovesRecorded() override {}
  CSeq* m_pSong = nullptr;
};

// A track's strip with its volume fader, as the commit sees it.
class CBenchStrip : public CBaseConsoleStrip, public ITarvControlStrip {
public:
  CBenchStrip(int track, CBenchConsole* c) : CBaseConsoleStrip(nullptr, 0), m_nTrack(track), m_pConsole(c) {
    m_fader.m_pStrip = this;
    m_fader.m_nRecordController = 7;
    m_fader.m_nRecordSubIndex = track % 16;
  }
  void OnUpdate(CView*, LPARAM, CObject*) override {}
  BOOL ChangeLayout(int, int) override { return FALSE; }
  void GetFaderControls(CPtrList* p) override { p->AddTail(static_cast<CBaseConsoleControl*>(&m_fader)); }
  void GetAllControls(CPtrList* p) override { GetFaderControls(p); }
  int GetStripNumber() override { return m_nTrack; }
  int GetTrackNumber() override { return m_nTrack; }
  BOOL OnCommand(WPARAM, LPARAM) override { return TRUE; }
  ITarvConsoleRecorder* GetRecorder() override { return m_pConsole; }
  void ApplyControlValue(CTarvConsoleControl*, float, int) override {}
  int m_nTrack;
  CBenchConsole* m_pConsole;
  CTarvConsoleFader m_fader;
};

// One commit in a song of nTracks tracks, each holding 2000 notes and a CC7
// every 12 ticks; its seconds, -1 when the command failed.
double Commit(int nTracks) {
  SelectedNotesLayout l;
  l.nTracks = nTracks;
  l.nClipEvents = 2000;
  l.nEvents = 2000 * nTracks;
  CSelectedNotesDoc doc(l);
  for (int n = 0; n < nTracks; ++n) {
    doc.GetSelectionHolder().GetSelection()->SelectTrack(n, FALSE);
    CTrack* t = doc.GetSeq()->GetTrack(n);
    CStream* c = t->GetClip(0);
    for (LONG tick = 0; tick < 24000; tick += 12) {
      CEvent e;
      e.Init(CEvent::Control | (n % 16), (DWORD)tick);
      e.SetCtrlNum(7);
      e.SetCtrlValue(100);
      c->InsertEvent(c->FindFirstAfter(tick), e);
    }
  }
  CBenchConsole console;
  console.m_pSong = doc.GetSeq();
  std::vector<std::unique_ptr<CBenchStrip>> strips;
  std::vector<std::unique_ptr<CBaseConsoleView::SStripInfo>> infos;
  CCmdFaderRecord::StripList list;
  for (int i = 0; i < kRecorded; ++i) {
    strips.push_back(std::make_unique<CBenchStrip>(1 + i * (nTracks - 2) / kRecorded, &console));
    infos.push_back(std::make_unique<CBaseConsoleView::SStripInfo>(CBaseConsoleView::SStripInfo{strips.back().get(), FALSE, TRUE}));
    list.AddTail(infos.back().get());
    CTarvConsoleFader& f = strips.back()->m_fader;
    f.OpenRecordSegment(doc.GetSeq(), 4800, FALSE);
    for (int k = 0; k < kPoints; ++k) f.AddRecordEvent(4800 + k * 4, (float)(k % 128));
    f.CloseRecordSegment(doc.GetSeq(), 4800 + kPoints * 4, FALSE);
  }
  const double s = RunCommand(doc, new CCmdFaderRecord(&list, 24000));
  doc.GetUndoHistory().Clear();
  return s;
}

void BM_CommitEightRecordedTracks(benchmark::State& state) {
  double small = 1e9, large = 1e9;
  for (auto _ : state) {
    const double a = Commit(16), b = Commit(255);
    if (a < 0 || b < 0) {
      state.SkipWithError("the commit failed");
      return;
    }
    small = std::min(small, a);
    large = std::min(large, b);
    state.SetIterationTime(b);
  }
  state.counters["commit_16_ms"] = small * 1e3;
  state.counters["commit_255_ms"] = large * 1e3;
  state.counters["ratio"] = large / small;
  if (large > 1.5 * small) state.SkipWithError("the commit grows with the tracks that did not record");
}
BENCHMARK(BM_CommitEightRecordedTracks)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
