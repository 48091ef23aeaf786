// The piano roll's note grid offscreen over 100,000 notes on one track in 16
// clips: spread over 2,000 measures, dense (half of them) in measures 1000
// to 1100. OnDraw of a 1920 x 1080 grid into the window's raster backing
// with 4, 64 and all measures visible; HitTest at every mouse move;
// SetNowTime at every idle tick; the recording display with 10,000 notes
// recorded. Plain peers in the same run: the same visible bars with their
// outlines and bevels drawn with QPainter from a precomputed rectangle list
// (goal: OnDraw within 2 x of it at 4 and 64 measures), and a binary search
// plus scan over a plain vector of the same notes (goal: HitTest within 2 x).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "AfxMsgBox.h"
#include "AppViews.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CBaseAppView.h"
#include "CDC.h"
#include "CPianoRollView.h"
#include "CPianoRollViewFactory.h"
#include "CPianoRollViewFrame.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTimeRulerView.h"
#include "CTrack.h"
#include "PianoRollBench.h"
#include "ScreenColors.h"
#include "SeqRecordSwitches.h"
#include "TarvelinRes.h"

namespace {

constexpr int kNotes = 100000, kClips = 16, kMeasures = 2000, kTimebase = 120, kMeasure = 4 * kTimebase;
constexpr int kWidth = 1920, kHeight = 1080;

// The mouse's path over the grid: one step per move.
void NextMouseMove(int& x, int& y) {
  x = (x + 37) % kWidth;
  y = (y + 11) % kHeight;
}

struct PlainNote {
  LONG start;
  int key, dur;
};

struct Roll : PianoRollBenchSong {
  CPianoRollView* grid = nullptr;
  std::vector<PlainNote> notes;  // the same notes, by start
};

Roll& TheRoll() {
  static Roll r = [] {
    Roll r;
    OpenBenchSong(r, kTimebase);
    CTrack* t = r.track;
    // Half the notes over all measures, half packed into 100 of them.
    std::vector<PlainNote> all;
    all.reserve(kNotes);
    for (int i = 0; i < kNotes / 2; ++i)
      all.push_back({(LONG)((long long)i * kMeasures * kMeasure / (kNotes / 2)), 36 + (i * 7) % 60, 90});
    for (int i = 0; i < kNotes / 2; ++i)
      all.push_back({1000 * kMeasure + (LONG)((long long)i * 100 * kMeasure / (kNotes / 2)), 40 + (i * 5) % 50, 30});
    std::sort(all.begin(), all.end(), [](const PlainNote& a, const PlainNote& b) { return a.start < b.start; });
    const size_t per = all.size() / kClips;
    for (int c = 0; c < kClips; ++c) {
      CStream* clip = CStream::Create(t, 0, TRUE);
      std::vector<CEvent> events;
      const size_t from = c * per, to = c == kClips - 1 ? all.size() : from + per;
      for (size_t i = from; i < to; ++i) {
        CEvent e;
        e.Init(CEvent::Note, (DWORD)all[i].start);
        e.SetKey(all[i].key);
        e.SetVelocity(100);
        e.SetNoteDuration(all[i].dur);
        events.push_back(e);
      }
      clip->AppendEvents(events.data(), (int)events.size());
    }
    t->SortClips();
    r.notes = all;
    OpenBenchRoll(r, kWidth + 300, kHeight + 300);
    r.grid = r.frame->GetGrid();
    r.grid->MoveWindow(200, 60, kWidth, kHeight);
    r.frame->SetVerticalZoom(3);
    AfxPumpMessages();
    return r;
  }();
  return r;
}

// The ruler's zoom that shows n measures across the grid, from measure 1000.
void Show(int nMeasures) {
  Roll& r = TheRoll();
  CTimeRulerView* ruler = r.frame->GetRuler();
  ruler->m_nMaxZoom = 100000;
  ruler->m_nZoom = std::max(1, kWidth * kTimebase / (nMeasures * kMeasure));
  const LONG left = nMeasures >= kMeasures ? 0 : 1000 * kMeasure;
  ruler->m_nOrigin = left;
  r.grid->m_nLeft = left;
  r.frame->SetTopPitch(100);
}

void BM_OnDraw(benchmark::State& state) {
  Roll& r = TheRoll();
  Show((int)state.range(0));
  for (auto _ : state) {
    r.grid->Invalidate(TRUE);
    r.grid->UpdateWindow();
  }
}
BENCHMARK(BM_OnDraw)->Arg(4)->Arg(64)->Arg(kMeasures)->Unit(benchmark::kMillisecond);

// The peer: the same bars, outlines and bevels from a list made beforehand.
void BM_PeerQPainterBars(benchmark::State& state) {
  Roll& r = TheRoll();
  Show((int)state.range(0));
  CPianoRollView* g = r.grid;
  const int K = g->KH(), top = g->GetTopPitch(), rows = kHeight / K;
  std::vector<QRect> bars;
  const LONG L = g->m_nLeft, E = g->GetRightTick();
  for (const PlainNote& n : r.notes) {
    const int D = g->GetDisplayDuration(n.dur);
    if (n.start >= E || n.start + D < L || n.key > top || n.key < top - rows) continue;
    const int x = g->TimeToX(n.start - L);
    bars.emplace_back(x, (top - n.key) * K, std::max(1, g->TimeToX(D)), K - 1);
  }
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  const COLORREF ev = GetScreenColor(16);
  const QColor fill(GetRValue(ev), GetGValue(ev), GetBValue(ev));
  for (auto _ : state) {
    QPainter p(&img);
    p.fillRect(0, 0, kWidth, kHeight, Qt::white);
    for (const QRect& b : bars) {
      p.setPen(Qt::black);
      p.setBrush(fill);
      p.drawRect(b.adjusted(0, 0, -1, -1));
      if (b.height() > 5) {
        p.setPen(Qt::white);
        p.drawLine(b.left() + 1, b.top() + 1, b.right() - 1, b.top() + 1);
        p.drawLine(b.left() + 1, b.top() + 1, b.left() + 1, b.bottom() - 1);
        p.setPen(Qt::gray);
        p.drawLine(b.right() - 2, b.top() + 2, b.right() - 2, b.bottom() - 1);
        p.drawLine(b.left() + 1, b.bottom() - 2, b.right() - 1, b.bottom() - 2);
      }
    }
  }
  state.counters["bars"] = (double)bars.size();
}
BENCHMARK(BM_PeerQPainterBars)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_HitTestPerMouseMove(benchmark::State& state) {
  Roll& r = TheRoll();
  Show(64);
  int x = 0, y = 0;
  for (auto _ : state) {
    CStream* clip = nullptr;
    int index = -1;
    LONG tick = 0;
    benchmark::DoNotOptimize(r.grid->HitTest(x, y, &clip, &index, &tick));
    NextMouseMove(x, y);
  }
}
BENCHMARK(BM_HitTestPerMouseMove)->Unit(benchmark::kMicrosecond);

// The peer: a binary search to the window's first note, then a scan.
void BM_PeerHitTestOverAVector(benchmark::State& state) {
  Roll& r = TheRoll();
  Show(64);
  CPianoRollView* g = r.grid;
  const LONG L = g->m_nLeft, E = g->GetRightTick(), from = std::max<LONG>(0, L - g->GetScanBackTicks());
  int x = 0, y = 0;
  for (auto _ : state) {
    const int pitch = g->YToPitch(y);
    auto it = std::lower_bound(r.notes.begin(), r.notes.end(), from,
                               [](const PlainNote& n, LONG t) { return n.start < t; });
    const PlainNote* best = nullptr;
    for (; it != r.notes.end() && it->start < E; ++it)
      if (it->key == pitch && g->TimeToX(it->start - L) <= x && x <= g->TimeToX(it->start - L + g->GetDisplayDuration(it->dur)))
        best = &*it;
    benchmark::DoNotOptimize(best);
    NextMouseMove(x, y);
  }
}
BENCHMARK(BM_PeerHitTestOverAVector)->Unit(benchmark::kMicrosecond);

void BM_SetNowTimePerIdleTick(benchmark::State& state) {
  Roll& r = TheRoll();
  Show(64);
  LONG now = r.grid->m_nLeft;
  for (auto _ : state) {
    r.grid->SetNowTime(now);
    now += 4;
    if (now >= r.grid->GetRightTick()) now = r.grid->m_nLeft;
  }
}
BENCHMARK(BM_SetNowTimePerIdleTick)->Unit(benchmark::kMicrosecond);

// 10,000 notes in the clip being recorded, painted from the record cursor
// on as Now moves through them.
void BM_RecordingDisplay(benchmark::State& state) {
  Roll& r = TheRoll();
  Show(64);
  CStream* rec = CStream::Create(r.grid->GetTrack(), 0, TRUE);
  std::vector<CEvent> events;
  const LONG L = r.grid->m_nLeft;
  for (int i = 0; i < 10000; ++i) {
    CEvent e;
    e.Init(CEvent::Note, (DWORD)(L + i * 3));
    e.SetKey(50 + i % 30);
    e.SetNoteDuration(20);
    events.push_back(e);
  }
  rec->AppendEvents(events.data(), (int)events.size());
  SeqRecorderHooks hooks = SeqGetRecorderHooks();
  static CStream* s_rec = nullptr;
  s_rec = rec;
  SeqRecorderHooks mine = hooks;
  mine.pfnGetStream = [](int) { return s_rec; };
  SeqSetRecorderHooks(mine);
  if (CAppShell* app = CAppShell::Get()) app->m_bRecording = TRUE;
  for (auto _ : state) {
    CPianoRollView::s_pRecordClip = nullptr;
    r.grid->m_nNow = L;
    for (LONG t = L + 300; t <= L + 30000; t += 300) r.grid->SetNowTime(t);
  }
  if (CAppShell* app = CAppShell::Get()) app->m_bRecording = FALSE;
  SeqSetRecorderHooks(hooks);
}
BENCHMARK(BM_RecordingDisplay)->Unit(benchmark::kMillisecond);

}  // namespace
