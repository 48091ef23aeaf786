// The piano roll's controller pane offscreen over 100,000 events of
// controller 7 on one track in 16 clips, spread over 2,000 measures and
// dense (half of them) in measures 1000 to 1100: OnDraw of a 1920 x 128 pane
// into the window's raster backing with 4, 64 and all measures visible.
// The plain peer in the same run: the same two-pixel bars drawn with
// QPainter from a list made beforehand (goal: OnDraw within 2 x of it).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "AppViews.h"
#include "CBaseAppView.h"
#include "CControllerView.h"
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
#include "TarvelinRes.h"

namespace {

constexpr int kEvents = 100000, kClips = 16, kMeasures = 2000, kTimebase = 120, kMeasure = 4 * kTimebase;
constexpr int kWidth = 1920, kHeight = 128;

struct PlainValue {
  LONG tick;
  int value;
};

struct Pane : PianoRollBenchSong {
  CControllerView* pane = nullptr;
  std::vector<PlainValue> values;  // the same events, by tick
};

Pane& ThePane() {
  static Pane r = [] {
    Pane r;
    OpenBenchSong(r, kTimebase);
    CTrack* t = r.track;
    std::vector<PlainValue> all;
    all.reserve(kEvents);
    for (int i = 0; i < kEvents / 2; ++i)
      all.push_back({(LONG)((long long)i * kMeasures * kMeasure / (kEvents / 2)), (i * 7) % 128});
    for (int i = 0; i < kEvents / 2; ++i)
      all.push_back({1000 * kMeasure + (LONG)((long long)i * 100 * kMeasure / (kEvents / 2)), (i * 5) % 128});
    std::sort(all.begin(), all.end(), [](const PlainValue& a, const PlainValue& b) { return a.tick < b.tick; });
    const size_t per = all.size() / kClips;
    for (int c = 0; c < kClips; ++c) {
      CStream* clip = CStream::Create(t, 0, TRUE);
      std::vector<CEvent> events;
      const size_t from = c * per, to = c == kClips - 1 ? all.size() : from + per;
      for (size_t i = from; i < to; ++i) {
        CEvent e;
        e.Init(CEvent::Control, (DWORD)all[i].tick);
        e.SetCtrlNum(7);
        e.SetCtrlValue(all[i].value);
        events.push_back(e);
      }
      clip->AppendEvents(events.data(), (int)events.size());
    }
    t->SortClips();
    r.values = all;
    OpenBenchRoll(r, kWidth + 300, 900);
    r.pane = r.frame->GetControllerView();
    r.pane->MoveWindow(200, 700, kWidth, kHeight);
    AfxPumpMessages();
    r.pane->SetTrack(t);
    r.pane->SetKind(CControllerView::KindControl);
    r.pane->m_nNumber = 7;
    r.pane->m_nChannel = 0;
    return r;
  }();
  return r;
}

void Show(int nMeasures) {
  Pane& r = ThePane();
  CTimeRulerView* ruler = r.frame->GetRuler();
  ruler->m_nMaxZoom = 100000;
  ruler->m_nZoom = std::max(1, kWidth * kTimebase / (nMeasures * kMeasure));
  const LONG left = nMeasures >= kMeasures ? 0 : 1000 * kMeasure;
  ruler->m_nOrigin = left;
  r.pane->m_nOrigin = left;
}

void BM_OnDraw(benchmark::State& state) {
  Pane& r = ThePane();
  Show((int)state.range(0));
  for (auto _ : state) {
    r.pane->Invalidate(TRUE);
    r.pane->UpdateWindow();
  }
}
BENCHMARK(BM_OnDraw)->Arg(4)->Arg(64)->Arg(kMeasures)->Unit(benchmark::kMillisecond);

// The peer: the same bars from a list made beforehand.
void BM_PeerQPainterBars(benchmark::State& state) {
  Pane& r = ThePane();
  Show((int)state.range(0));
  CControllerView* p = r.pane;
  const LONG L = p->m_nOrigin, E = p->TickAt(kWidth);
  std::vector<QLine> bars;
  for (const PlainValue& v : r.values) {
    if (v.tick < L || v.tick >= E) continue;
    const int x = p->ColumnOf(v.tick), y = p->ValueToY(v.value), base = p->BaseLine();
    bars.emplace_back(x, base, x, y - 1);
    bars.emplace_back(x + 1, base, x + 1, y - 1);
  }
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  const COLORREF ev = GetScreenColor(16);
  const QColor pen(GetRValue(ev), GetGValue(ev), GetBValue(ev));
  for (auto _ : state) {
    QPainter q(&img);
    q.fillRect(0, 0, kWidth, kHeight, Qt::white);
    q.setPen(pen);
    q.drawLines(bars.data(), (int)bars.size());
  }
  state.counters["bars"] = (double)bars.size() / 2;
}
BENCHMARK(BM_PeerQPainterBars)->Arg(4)->Arg(64)->Arg(kMeasures)->Unit(benchmark::kMillisecond);

}  // namespace
