// The audio view's lanes painted offscreen: 16 lanes, each a 10-minute
// stereo 44.1 kHz clip (sox makes the file), in a 1920 x 1080 lane pane at
// 10000, 1000, 10 and 0.5 samples per pixel: the first paint (the engine's
// overviews built), a warm repaint, a one-line scroll, and a repaint per
// Now page while the virtual card plays. Beside them, in the same run, a
// plain QPainter loop drawing the same min/max columns (one vertical line
// a column a lane; below a sample a pixel the samples, each column joined
// to the one before) into a QImage of the pane's size. Goals: a warm repaint
// within 1.5 x the plain loop and under 16 ms; a scroll step under a
// quarter of a warm repaint.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "AfxMsgBox.h"
#include "AppViews.h"
#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTransport.h"
#include "CAudioView.h"
#include "CAudioViewFactory.h"
#include "CRegion.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "DocCommandClasses.h"
#include "TestEnv.h"

namespace {

constexpr int kLanes = 16, kPaneWidth = 1920, kPaneHeight = 1080;
constexpr LONG kClipSamples = 44100L * 600;

struct Song {
  CTarvelinApp* app = nullptr;
  CTarvelinDoc* doc = nullptr;
  CAudioView* view = nullptr;
  CAudDocument* aud = nullptr;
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
    const std::string dir = fmtest::MakeTempDir("audioview_bench");
    const std::string wav = dir + "/long.wav";
    if (std::system(("sox -n -r 44100 -b 16 -c 2 '" + wav + "' synth 600 sine 220 sine 330 vol 0.7").c_str()) != 0)
      return s;
    s.doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    CSeq* seq = s.doc->GetSeq();
    s.aud = CAudDocument::Create();
    s.aud->SetDataPath(dir.c_str());
    seq->m_pAudDoc = s.aud;
    for (int n = 0; n < kLanes; ++n) {
      CTrack* t = CTrack::Create(seq, n);
      CStream* clip = CStream::Create(t, 0, TRUE);
      CAudEvent* a = CAudEvent::Create();
      CRegion r;
      if (!r.Init(s.aud, wav.c_str()) || !a->GetImp()->PasteRegion(r, 0)) return s;
      a->SetDescription("Long take");
      CEvent e;
      e.InitWave(a);
      e.SetSampleStartTime(seq, 0, FALSE);
      clip->InsertEvent(clip->FindFirstAfter((LONG)e.GetTime()), e);
      if (n == 0) s.doc->SetCurrentTrack(0);
      else s.doc->GetSelection()->SelectTrack(n, TRUE);
    }
    s.registry = {{ID_VIEW_AUDIO, &GetAudioViewFactory()}};
    CBaseAppViewFactory::InitAll(&s.registry);
    CAudioView::s_nScreenWidth = kPaneWidth + 200;
    if (!OpenViewOfKind(s.doc, ID_VIEW_AUDIO)) return s;
    s.view = dynamic_cast<CAudioView*>(GetAudioViewFactory().FindView(s.doc));
    s.doc->GetSelection()->SelectNone();
    if (!s.view) return s;
    // A frame whose lane pane is 1920 x 1080.
    CWnd* f = s.view->GetParentFrame();
    f->ShowWindow(SW_SHOW);
    f->MoveWindow(0, 0, kPaneWidth + 200, kPaneHeight + 200);
    AfxPumpMessages();
    CRect pane, frame;
    s.view->m_pane.GetClientRect(&pane);
    f->GetWindowRect(&frame);
    f->MoveWindow(0, 0, frame.Width() + kPaneWidth - pane.Width(), frame.Height() + kPaneHeight - pane.Height());
    AfxPumpMessages();
    s.ok = true;
    return s;
  }();
  return s;
}

// The view at a scale, its lanes sharing the pane's height, scrolled a
// minute into the clips.
CAudioView* Placed(float fScale) {
  Song& s = TheSong();
  if (!s.ok) return nullptr;
  CAudioView* v = s.view;
  v->m_horz.m_fScale = fScale;
  v->m_vert.m_fScale = (float)CAudioView::kLaneUnits * kLanes / kPaneHeight;
  v->UpdateLayout(-1);
  v->m_horz.m_nOrigin = 44100 * 60;
  v->m_horz.UpdateScrollBar();
  v->m_vert.m_nOrigin = 0;
  return v;
}

void Paint(CAudioView* v) {
  v->m_pane.Invalidate(FALSE);
  v->m_pane.UpdateWindow();
}

// Paints until no lane waits for the engine's overviews.
void PaintSettled(CAudioView* v) {
  Paint(v);
  for (int i = 0; i < 3000 && v->m_pending.IsTimerRunning(); i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    v->OnTimer(CPendingPictures::kTimerId);
    AfxPumpMessages();
  }
}

void BM_FirstPaint(benchmark::State& state) {
  const float scale = (float)state.range(0) / 10.0f;
  for (auto _ : state) {
    state.PauseTiming();
    CAudioView* v = Placed(scale);
    if (!v) {
      state.SkipWithError("no audio engine or sox");
      break;
    }
    v->m_cache.Reset(scale);
    state.ResumeTiming();
    PaintSettled(v);
  }
}

void BM_WarmRepaint(benchmark::State& state) {
  CAudioView* v = Placed((float)state.range(0) / 10.0f);
  if (!v) {
    state.SkipWithError("no audio engine or sox");
    return;
  }
  PaintSettled(v);
  for (auto _ : state) Paint(v);
}

void BM_ScrollLine(benchmark::State& state) {
  CAudioView* v = Placed((float)state.range(0) / 10.0f);
  if (!v) {
    state.SkipWithError("no audio engine or sox");
    return;
  }
  PaintSettled(v);
  UINT code = SB_LINEDOWN;
  int n = 0;
  for (auto _ : state) {
    // Back and forth, so that the origin stays where the clips are.
    if (++n % 64 == 0) code = code == SB_LINEDOWN ? SB_LINEUP : SB_LINEDOWN;
    v->OnHScroll(code, 0, nullptr);
    v->m_pane.UpdateWindow();
  }
}

void BM_NowPagesWhilePlaying(benchmark::State& state) {
  CAudioView* v = Placed((float)state.range(0) / 10.0f);
  if (!v || !CAudTransport::SetPlayDocument(TheSong().aud)) {
    state.SkipWithError("no audio engine or sox");
    return;
  }
  PaintSettled(v);
  CAudTransport::PreRoll();
  CAudTransport::Start();
  const LONG span = v->m_horz.VisibleSpan();
  LONG now = v->m_horz.m_nOrigin;
  for (auto _ : state) {
    // Now one column past the right edge: the view pages and repaints.
    now = v->m_horz.m_nOrigin + span + 1;
    if (now + span >= kClipSamples) {
      state.PauseTiming();
      v->m_horz.m_nOrigin = 44100 * 60;
      v->m_horz.UpdateScrollBar();
      now = v->m_horz.m_nOrigin + span + 1;
      state.ResumeTiming();
    }
    v->MoveNowLine(now, TRUE);
    v->m_pane.UpdateWindow();
  }
  CAudTransport::Stop();
  CAudTransport::SetPlayDocument(nullptr);
}

// The peer: the same columns drawn with QPainter into an image of the
// pane's size, one vertical line a column a lane.
void BM_PlainMinMaxLoop(benchmark::State& state) {
  CAudioView* v = Placed((float)state.range(0) / 10.0f);
  if (!v) {
    state.SkipWithError("no audio engine or sox");
    return;
  }
  PaintSettled(v);
  const CAudViewTrk::Ref& r = v->GetLane(0)->GetAt(0);
  const CAudEvent* a = r.pClip->GetEventRef(r.nIndex)->GetAudEvent();
  const LONG from = v->m_horz.m_nOrigin, to = v->m_horz.FromPixel(kPaneWidth);
  std::vector<LONG> cols((size_t)(kPaneWidth + 1) * 2);
  CFileRef* pending = nullptr;
  if (to - from > kPaneWidth) {
    a->GetWavePicture(from, to, cols.data(), kPaneWidth, &pending);
  } else {
    // A sample a pixel or less: each column runs from where the one before
    // it ended to its own sample, as the view joins its steps.
    std::vector<LONG> samples((size_t)(to - from + 2));
    a->GetWaveDataLong(from, to + 1, samples.data());
    LONG last = samples[0];
    for (int x = 0; x < kPaneWidth; x++) {
      const LONG value = samples[(size_t)std::clamp<LONG>(v->m_horz.FromPixel(x) - from, 0, to - from)];
      cols[2 * (size_t)x] = last;
      cols[2 * (size_t)x + 1] = value;
      last = value;
    }
  }
  QImage img(kPaneWidth, kPaneHeight, QImage::Format_RGB32);
  const int lane = kPaneHeight / kLanes, h = lane - 2;
  for (auto _ : state) {
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(255, 255, 255));
    p.setPen(QColor(0, 0, 128));
    for (int l = 0; l < kLanes; l++) {
      const int m = l * lane + h / 2;
      for (int x = 0; x < kPaneWidth; x++)
        p.drawLine(x, m - (int)(((long long)cols[2 * (size_t)x] * h) >> 32), x,
                   m - (int)(((long long)cols[2 * (size_t)x + 1] * h) >> 32));
    }
  }
}

}  // namespace

// Samples per pixel times ten.
BENCHMARK(BM_FirstPaint)->Arg(100000)->Arg(10000)->Arg(100)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmRepaint)->Arg(100000)->Arg(10000)->Arg(100)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollLine)->Arg(100000)->Arg(10000)->Arg(100)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NowPagesWhilePlaying)->Arg(100000)->Arg(10000)->Arg(100)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMinMaxLoop)->Arg(100000)->Arg(10000)->Arg(100)->Arg(5)->Unit(benchmark::kMillisecond);
