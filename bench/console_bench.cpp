// The track console offscreen: 64 MIDI strips, the aux container and the
// main strips of the virtual card (about a thousand child windows) in a
// 1920 x 1080 frame: build and first paint, a full repaint into an image, a
// page scroll, the relayout after a track is inserted, and 60 frames a
// second of a playing console (a fader and every meter moving). Beside them,
// in the same run, a plain tree of as many QWidgets of the same sizes, each
// filling its rectangle: its full repaint, and its repaint of the same
// rectangles a playing frame invalidates.
//
// Goals: a full repaint within 3 x the plain tree and under one 60 Hz frame
// (16.7 ms); a playing frame within 2 x the plain tree's, and 60 of them a
// second at most 10% of one core (the counter core_share: thread CPU time of
// 60 frames over one second); a scroll step paints no more than the strips
// in view (the counter strips_in_view).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <ctime>
#include <memory>
#include <vector>

#include "AfxMsgBox.h"
#include "AppViews.h"
#include "AudLibrary.h"
#include "CMainStrip.h"
#include "CMeterCtrl.h"
#include "CMidiTrackStrip.h"
#include "CSeq.h"
#include "CTarvConsoleView.h"
#include "CTarvConsoleViewFactory.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "DocHints.h"
#include "TarvelinRes.h"
#include "TestEnv.h"

namespace {

constexpr int kTracks = 64, kWidth = 1920, kHeight = 1080;

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

struct Song {
  CTarvelinApp* app = nullptr;
  CTarvelinDoc* doc = nullptr;
  CBaseAppViewFactory::Registry registry;
  bool ok = false;
};

Song& TheSong() {
  static Song s = [] {
    Song s;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    AfxEnsureApplication();
    s.app = new CTarvelinApp;
    s.app->CreateScreenFonts(8, 0, 600);
    if (AudOpen("Sonadrive", FALSE, 0x7FFFFFFF) != 0) return s;
    s.doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    if (!s.doc) return s;
    CSeq* seq = s.doc->GetSeq();
    for (int n = 0; n < kTracks; ++n) {
      CTrack* t = CTrack::Create(seq, n);
      t->m_nPort = 0;
      t->m_nChannel = n % 16;
    }
    s.registry = {{ID_VIEW_CONSOLE, &GetTarvConsoleViewFactory()}};
    CBaseAppViewFactory::InitAll(&s.registry);
    s.ok = true;
    return s;
  }();
  return s;
}

CTarvConsoleView* OpenConsole() {
  Song& s = TheSong();
  if (!s.ok || !OpenViewOfKind(s.doc, ID_VIEW_CONSOLE)) return nullptr;
  auto* v = dynamic_cast<CTarvConsoleView*>(GetTarvConsoleViewFactory().FindView(s.doc));
  if (!v) return nullptr;
  CWnd* f = v->GetParentFrame();
  f->ShowWindow(SW_SHOW);
  f->MoveWindow(0, 0, kWidth, kHeight);
  AfxPumpMessages();
  return v;
}

void CloseConsole(CTarvConsoleView* v) {
  if (CWnd* f = v ? v->GetParentFrame() : nullptr) f->DestroyWindow();
  AfxPumpMessages();
  // The widgets go as the program's message loop lets them go: left
  // waiting, a closed console's thousand widgets would weigh on every
  // benchmark after this one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The console, opened once for the benchmarks that use it as it stands.
CTarvConsoleView* Console() {
  static CTarvConsoleView* v = OpenConsole();
  return v;
}

// A plain widget that fills its rectangle, counting its paints.
class CPlainBox : public QWidget {
public:
  using QWidget::QWidget;
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(192, 192, 192));
    ++s_nPaints;
  }
  static int s_nPaints;
};
int CPlainBox::s_nPaints = 0;

// A tree of plain widgets with the console's child windows' geometry.
void Mirror(QWidget* from, QWidget* to) {
  for (QObject* o : from->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    auto* box = new CPlainBox(to);
    box->setGeometry(w->geometry());
    box->setVisible(w->isVisible());
    Mirror(w, box);
  }
}

int CountWidgets(QWidget* w) {
  int n = 1;
  for (QObject* o : w->children())
    if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow()) n += CountWidgets(c);
  return n;
}

std::unique_ptr<CPlainBox> PlainTree(CTarvConsoleView* v) {
  QWidget* view = v->AfxGetWidget();
  auto root = std::make_unique<CPlainBox>();
  root->resize(view->size());
  Mirror(view, root.get());
  root->show();
  return root;
}

void BM_BuildAndFirstPaint(benchmark::State& state) {
  if (!TheSong().ok) {
    state.SkipWithError("no audio engine");
    return;
  }
  int widgets = 0;
  const int before = (int)QApplication::allWidgets().size();
  for (auto _ : state) {
    CTarvConsoleView* v = OpenConsole();
    if (!v) {
      state.SkipWithError("the console did not open");
      break;
    }
    QImage img = v->AfxGrab();
    benchmark::DoNotOptimize(img);
    state.PauseTiming();
    widgets = CountWidgets(v->AfxGetWidget());
    CloseConsole(v);
    state.ResumeTiming();
  }
  state.counters["widgets"] = widgets;
  // What the closed consoles left behind: nothing.
  state.counters["widgets_left"] = (int)QApplication::allWidgets().size() - before;
}

void BM_FullRepaint(benchmark::State& state) {
  CTarvConsoleView* v = Console();
  if (!v) {
    state.SkipWithError("no console");
    return;
  }
  for (auto _ : state) {
    QImage img = v->AfxGrab();
    benchmark::DoNotOptimize(img);
  }
}

void BM_PlainTreeRepaint(benchmark::State& state) {
  CTarvConsoleView* v = Console();
  if (!v) {
    state.SkipWithError("no console");
    return;
  }
  std::unique_ptr<CPlainBox> tree = PlainTree(v);
  state.counters["widgets"] = CountWidgets(tree.get());
  for (auto _ : state) {
    QImage img = tree->grab().toImage();
    benchmark::DoNotOptimize(img);
  }
}

// How many strips are in view after one scroll step: the strips a step can
// have to paint at most.
int StripsInViewAfter(CTarvConsoleView* v, UINT code) {
  v->OnHScroll(code, 0, nullptr);
  AfxPumpMessages();
  int shown = 0;
  for (int i = 0; i < v->GetStripCount(); ++i) {
    CBaseConsoleStrip* s = v->GetStripAt(i);
    if (s->m_hWnd && !s->AfxGetWidget()->visibleRegion().isEmpty()) ++shown;
  }
  return shown;
}

void BM_PageScroll(benchmark::State& state) {
  CTarvConsoleView* v = Console();
  if (!v) {
    state.SkipWithError("no console");
    return;
  }
  UINT code = SB_PAGERIGHT;
  int n = 0, painted = 0;
  for (auto _ : state) {
    if (++n % 4 == 0) code = code == SB_PAGERIGHT ? SB_PAGELEFT : SB_PAGERIGHT;
    painted = StripsInViewAfter(v, code);
  }
  state.counters["strips_in_view"] = painted;
}

void BM_RelayoutAfterTrackInsert(benchmark::State& state) {
  CTarvConsoleView* v = Console();
  if (!v) {
    state.SkipWithError("no console");
    return;
  }
  CTarvelinDoc* doc = TheSong().doc;
  CSeq* seq = doc->GetSeq();
  for (auto _ : state) {
    state.PauseTiming();
    CTrack* t = CTrack::Create(seq, kTracks);
    t->m_nPort = 0;
    state.ResumeTiming();
    doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, kTracks);
    v->UpdateWindow();
    state.PauseTiming();
    CTrack::Delete(seq->GetTrack(kTracks));
    doc->NotifyViews(nullptr, HINT_TRACK_REMOVED, kTracks);
    // The removed strip's widgets go, as the program's loop lets them go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}

// One frame of a playing console: the first strip's fader moves and every
// meter takes a new level; the frame is painted.
void BM_PlayingFrame(benchmark::State& state) {
  CTarvConsoleView* v = Console();
  if (!v) {
    state.SkipWithError("no console");
    return;
  }
  CMidiTrackStrip* first = nullptr;
  std::vector<CMainStrip*> mains;
  for (int i = 0; i < v->GetStripCount(); ++i) {
    CBaseConsoleStrip* s = v->GetStripAt(i);
    if (!first) first = dynamic_cast<CMidiTrackStrip*>(s);
    if (auto* m = dynamic_cast<CMainStrip*>(s)) mains.push_back(m);
  }
  if (!first) {
    state.SkipWithError("no strips");
    return;
  }
  int frame = 0;
  const double cpu0 = ThreadSeconds();
  for (auto _ : state) {
    ++frame;
    first->SetVolume((float)(frame % 128), 2, &first->GetVolumeControl(), TRUE);
    const float level = -(float)(frame % 40);
    for (CMainStrip* m : mains) m->SetMeterLevels(level, level - 3.0f);
    // What the frame invalidated is painted before the next one.
    AfxPumpMessages();
  }
  const double perFrame = (ThreadSeconds() - cpu0) / std::max(1, frame);
  state.counters["core_share"] = perFrame * 60.0;
}

// The plain tree repainting the rectangles a playing frame invalidates: the
// first strip's fader and each main strip's meter.
void BM_PlainTreePlayingFrame(benchmark::State& state) {
  CTarvConsoleView* v = Console();
  if (!v) {
    state.SkipWithError("no console");
    return;
  }
  std::unique_ptr<CPlainBox> tree = PlainTree(v);
  std::vector<QRect> rects;
  QWidget* view = v->AfxGetWidget();
  for (int i = 0; i < v->GetStripCount(); ++i) {
    CBaseConsoleStrip* s = v->GetStripAt(i);
    QWidget* part = nullptr;
    if (auto* m = dynamic_cast<CMainStrip*>(s)) part = m->GetMeter().AfxGetWidget();
    else if (auto* t = dynamic_cast<CMidiTrackStrip*>(s); t && rects.empty()) part = t->GetVolumeControl().AfxGetWidget();
    if (part) rects.push_back(QRect(part->mapTo(view, QPoint(0, 0)), part->size()));
  }
  const double cpu0 = ThreadSeconds();
  int frames = 0;
  for (auto _ : state) {
    ++frames;
    for (const QRect& r : rects) tree->update(r);
    AfxPumpMessages();
  }
  state.counters["core_share"] = (ThreadSeconds() - cpu0) / std::max(1, frames) * 60.0;
}

}  // namespace

BENCHMARK(BM_BuildAndFirstPaint)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTreeRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutAfterTrackInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingFrame)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTreePlayingFrame)->Iterations(600)->Unit(benchmark::kMillisecond);
