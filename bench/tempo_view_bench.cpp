// The tempo graph offscreen over a map of 10,000 tempo changes, one every
// 48 ticks: OnDraw of a 1920 x 1080 graph into the window's raster backing
// with 40, 400 and all changes visible. The plain peer in the same run
// draws the same staircase with QPainter from a precomputed point list
// (goal: OnDraw within 2 x of it).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "AfxMsgBox.h"
#include "AppViews.h"
#include "CBaseAppView.h"
#include "CSeq.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTempoMap.h"
#include "CTempoView.h"
#include "CTempoViewFactory.h"
#include "CTempoViewFrame.h"
#include "CTimeRulerView.h"
#include "TarvelinRes.h"

namespace {

constexpr int kEntries = 10000, kStep = 48, kTimebase = 120;
constexpr int kWidth = 1920, kHeight = 1080;

struct Graph {
  CTarvelinDoc* doc = nullptr;
  CTempoViewFrame* frame = nullptr;
  CTempoView* graph = nullptr;
  CBaseAppViewFactory::Registry registry;
};

Graph& TheGraph() {
  static Graph g = [] {
    Graph g;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    AfxEnsureApplication();
    static CTarvelinApp* app = new CTarvelinApp;
    app->CreateScreenFonts(8, 0, 600);
    SetSongFrameAndView(nullptr, nullptr);
    g.doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    CSeq* seq = g.doc->GetSeq();
    seq->SetTimebase(kTimebase);
    CTempoMap* map = seq->GetTempoMap();
    for (int i = 1; i < kEntries; ++i) map->Insert(CTempoEntry{(LONG)i * kStep, (DWORD)(6000 + (i * 37) % 12000), 0});
    g.registry = {{ID_VIEW_TEMPO, CTempoViewFactory::GetInstance()}};
    CBaseAppViewFactory::InitAll(&g.registry);
    OpenViewOfKind(g.doc, ID_VIEW_TEMPO);
    CBaseAppView* v = CTempoViewFactory::GetInstance()->FindView(g.doc);
    g.frame = dynamic_cast<CTempoViewFrame*>(v->GetFrame());
    g.frame->ShowWindow(SW_SHOW);
    g.frame->MoveWindow(0, 0, kWidth + 300, kHeight + 300);
    AfxPumpMessages();
    g.graph = g.frame->GetGraph();
    g.graph->MoveWindow(200, 60, kWidth, kHeight);
    g.graph->SetVerticalScale(20);
    g.graph->SetTopTempo(25000);
    AfxPumpMessages();
    return g;
  }();
  return g;
}

// The ruler's zoom that shows n tempo changes across the graph, from the
// middle of the map (or the whole map).
void Show(int nChanges) {
  Graph& g = TheGraph();
  CTimeRulerView* ruler = g.frame->GetRuler();
  ruler->m_nMaxZoom = 100000;
  ruler->m_nZoom = std::max(1, kWidth * kTimebase / (nChanges * kStep));
  const LONG left = nChanges >= kEntries ? 0 : (kEntries / 2) * kStep;
  ruler->m_nOrigin = left;
  g.graph->m_nOrigin = left;
  g.graph->m_nNow = -1;
}

void BM_OnDraw(benchmark::State& state) {
  Graph& g = TheGraph();
  Show((int)state.range(0));
  for (auto _ : state) {
    g.graph->Invalidate(TRUE);
    g.graph->UpdateWindow();
  }
}
BENCHMARK(BM_OnDraw)->Arg(40)->Arg(400)->Arg(kEntries)->Unit(benchmark::kMillisecond);

// The peer: the same staircase (and the grid's horizontal rules) from a
// point list made beforehand.
void BM_PeerQPainterStaircase(benchmark::State& state) {
  Graph& g = TheGraph();
  Show((int)state.range(0));
  const CTempoMap* map = g.doc->GetSeq()->GetTempoMap();
  const int first = std::max(0, map->FindIndex(g.graph->m_nOrigin));
  const LONG right = g.graph->RightTick();
  std::vector<QPointF> points;
  int r = g.graph->TempoToRow((int)map->GetEntry(first)->nTempo);
  points.emplace_back(0, r);
  for (int i = first + 1; i < map->GetCount(); ++i) {
    const CTempoEntry* e = map->GetEntry(i);
    const int x = g.graph->TickToX(e->nTick);
    points.emplace_back(x, r);
    if (e->nTick > right) break;
    r = g.graph->TempoToRow((int)e->nTempo);
    points.emplace_back(x, r);
  }
  points.emplace_back(kWidth, r);
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&img);
    p.fillRect(img.rect(), Qt::white);
    p.setPen(QPen(QColor(0, 128, 128), 1));
    for (int y = 0; y < kHeight; y += 20) p.drawLine(0, y, kWidth, y);
    p.setPen(QPen(QColor(255, 0, 255), 2));
    p.drawPolyline(points.data(), (int)points.size());
    p.end();
    benchmark::DoNotOptimize(img.bits());
  }
}
BENCHMARK(BM_PeerQPainterStaircase)->Arg(40)->Arg(400)->Arg(kEntries)->Unit(benchmark::kMillisecond);

}  // namespace
