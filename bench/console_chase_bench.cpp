// The track console's audio strips following a playing song: 64 audio
// tracks, each one clip of controller events (volume, pan and the first
// two sends' levels in turn, one a tick, the values drifting slowly), the
// console open offscreen with its 64 audio strips, the song's now stepped a
// tick at a time as a stepped transport moves it, and every strip chasing
// each tick.
//
// In the same run, a plain loop visits the same new events of every track
// each tick (a walk over the clip's own events from where it stood, keeping
// the latest value of each controller). The goal: a tick of chasing costs
// within 2x of the plain loop, and the same per tick whether the song holds
// 10,000 or 100,000 events a track (otherwise the run reports an error).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <map>
#include <vector>

#include "AppViews.h"
#include "AudLibrary.h"
#include "CAppShell.h"
#include "CAudioTrackStrip.h"
#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvConsoleView.h"
#include "CTarvConsoleViewFactory.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "TarvelinRes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTracks = 64;
constexpr LONG kWindow = 2000;   // ticks chased per pass, from the song's middle

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Rig {
  CTarvelinApp* app = nullptr;
  CBaseAppViewFactory::Registry registry;
  bool ok = false;
};

Rig& TheRig() {
  static Rig r = [] {
    Rig r;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    AfxEnsureApplication();
    r.app = new CTarvelinApp;
    r.app->CreateScreenFonts(8, 0, 600);
    if (AudOpen("Sonadrive", FALSE, 0x7FFFFFFF) != 0) return r;
    r.registry = {{ID_VIEW_CONSOLE, &GetTarvConsoleViewFactory()}};
    CBaseAppViewFactory::InitAll(&r.registry);
    r.ok = true;
    return r;
  }();
  return r;
}

CEvent Cc(LONG t, int channel, int number, int value) {
  CEvent e;
  e.Init(CEvent::Control | channel, (DWORD)t);
  e.SetCtrlNum(number);
  e.SetCtrlValue(value);
  return e;
}

// A song of audio tracks with an event a tick on each.
CTarvelinDoc* MakeSong(int nEvents) {
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  if (!doc) return nullptr;
  CSeq* seq = doc->GetSeq();
  for (int n = 0; n < kTracks; ++n) {
    CTrack* t = CTrack::Create(seq, n);
    t->SetPort(-1);
    t->m_nChannel = 0;
    CStream* c = CStream::Create(t, 0, TRUE);
    static const int kKinds[4][2] = {{7, 0}, {10, 0}, {91, 0}, {91, 1}};
    for (int i = 0; i < nEvents; ++i) {
      const int* k = kKinds[i % 4];
      c->AddEvent(Cc(i, k[1], k[0], (i / 997 + n) % 128));
    }
  }
  return doc;
}

// The plain loop's state of one track: where its walk stands and the
// latest value of each controller (by number and channel).
struct PlainTrack {
  CStream* clip = nullptr;
  int next = 0;
  int values[128][2] = {};
};

void BM_ConsoleChasePerTick(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ok) {
    state.SkipWithError("the audio engine did not open");
    return;
  }
  const int events = (int)state.range(0);
  CTarvelinDoc* doc = MakeSong(events);
  if (!doc || !OpenViewOfKind(doc, ID_VIEW_CONSOLE)) {
    state.SkipWithError("no console");
    return;
  }
  auto* view = dynamic_cast<CTarvConsoleView*>(GetTarvConsoleViewFactory().FindView(doc));
  std::vector<CAudioTrackStrip*> strips;
  for (int n = 0; n < kTracks && view; ++n)
    if (CTarvConsoleView::SStripInfo* info = view->FindTrackStrip(n))
      if (auto* s = dynamic_cast<CAudioTrackStrip*>(info->strip)) strips.push_back(s);
  if (strips.size() != (size_t)kTracks) {
    state.SkipWithError("the console lacks audio strips");
    return;
  }
  CSeq* seq = doc->GetSeq();
  std::vector<PlainTrack> plain((size_t)kTracks);
  for (int n = 0; n < kTracks; ++n) plain[(size_t)n].clip = seq->GetTrack(n)->GetClip(0);
  CAppShell::Get()->m_bPlaying = TRUE;
  const LONG from = events / 2 - kWindow / 2;

  double chase = 0, loop = 0;
  long long visited = 0, ticks = 0;
  for (auto _ : state) {
    // Each goes over the window in a pass of its own, so that each meets the
    // song's events cold; both start where the window starts (not timed).
    for (CAudioTrackStrip* s : strips) s->Chase(from, FALSE, 0);
    for (LONG t = from + 1; t <= from + kWindow; ++t) {
      seq->SetNow(t);
      const Clock::time_point a = Clock::now();
      for (CAudioTrackStrip* s : strips) s->Chase(t, FALSE, 0);
      chase += Seconds(a, Clock::now());
      ++ticks;
    }
    for (PlainTrack& p : plain) p.next = p.clip->FindFirstAtOrAfter(from + 1);
    for (LONG t = from + 1; t <= from + kWindow; ++t) {
      seq->SetNow(t);
      const Clock::time_point a = Clock::now();
      for (PlainTrack& p : plain) {
        const int n = p.clip->GetEventCount();
        LONG at = 0;
        while (p.next < n) {
          const CEvent* e = p.clip->GetEventRef(p.next, &at);
          if (at > t) break;
          p.values[e->GetCtrlNum() & 127][e->GetChannel() & 1] = e->GetCtrlValue();
          ++p.next;
          ++visited;
        }
      }
      loop += Seconds(a, Clock::now());
    }
    benchmark::DoNotOptimize(plain.data());
  }
  CAppShell::Get()->m_bPlaying = FALSE;
  state.counters["chase_us_per_tick"] = chase / (double)ticks * 1e6;
  state.counters["loop_us_per_tick"] = loop / (double)ticks * 1e6;
  state.counters["events_per_tick"] = (double)visited / (double)ticks;
  state.counters["ratio"] = loop > 0 ? chase / loop : 0;
  std::fprintf(stderr, "%d events a track: chase %.2f us, plain loop %.2f us a tick (%.1f events)\n", events,
               chase / (double)ticks * 1e6, loop / (double)ticks * 1e6, (double)visited / (double)ticks);
  static std::map<int, double> s_perTick;
  s_perTick[events] = chase / (double)ticks;
  if (view && view->GetParentFrame()) view->GetParentFrame()->DestroyWindow();
  AfxPumpMessages();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  doc->OnCloseDocument();
  if (loop > 0 && chase > 2.0 * loop) state.SkipWithError("the chase costs more than twice the plain loop");
  // Flat in the song's length: the long song's tick within 1.5x of the short one's.
  if (s_perTick.count(10000) && s_perTick.count(100000) && s_perTick[100000] > 1.5 * s_perTick[10000])
    state.SkipWithError("a tick of chasing grows with the song's length");
}
BENCHMARK(BM_ConsoleChasePerTick)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
