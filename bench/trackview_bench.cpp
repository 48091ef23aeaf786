// The track view's repaint offscreen: the grid and the clips pane of a song
// of 16 tracks x 100 clips (1,000,000 events) drawn whole at zoom 1, 10 and
// 1000 (pixels per quarter note), beside a plain QPainter loop filling the
// same rectangles (each row, each visible clip, each grid cell) on a QImage
// of the panes' size in the same run; and the Now hint (13), which moves the
// Now line by inverting two columns instead of repainting (and, running on
// through the song, the page turns it brings). Goals: a repaint within 3 x
// the loop; the hint under 1 % of a repaint.
//
// The clips pane's contents: the pane alone at zoom 1 (the miniatures of all
// its events), and rows of waveforms whose pictures come from the cache
// (20 events a row) or miss it every time (40 events a row, more than its
// 32 pictures), each beside a loop filling one rectangle per pixel column
// of the same rows. Goals: contents within 3 x their loop, a cache hit
// within 2 x its loop.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QThread>

#include <cstdlib>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudEventImp.h"
#include "CRegion.h"
#include "TestEnv.h"
#include "CClipsView.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTimeRulerView.h"
#include "CTrack.h"
#include "CTrackView.h"
#include "CTrackViewFrame.h"
#include "DocCommandClasses.h"

namespace {

constexpr int kTracks = 16, kClips = 100, kClipEvents = 625;

struct Song {
  CTarvelinApp* app = nullptr;
  CTarvelinDoc* doc = nullptr;
  CTrackViewFrame* frame = nullptr;
};

Song& TheSong() {
  static Song s = [] {
    Song s;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    AfxEnsureApplication();
    s.app = new CTarvelinApp;
    s.app->CreateScreenFonts(8, 0, 600);
    SetSongFrameAndView(RUNTIME_CLASS(CTrackViewFrame), RUNTIME_CLASS(CTrackView));
    s.doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    CSeq* seq = s.doc->GetSeq();
    // Clips of 625 notes a sixteenth apart, a quarter note of gap between.
    for (int n = 0; n < kTracks; ++n) {
      CTrack* t = CTrack::Create(seq, n);
      LONG at = 0;
      for (int c = 0; c < kClips; ++c) {
        CStream* clip = CStream::Create(t, 0, TRUE);
        for (int i = 0; i < kClipEvents; ++i, at += 30) {
          CEvent e;
          e.Init(CEvent::Note, (DWORD)at);
          e.SetKey(40 + (i * 7 + n) % 48);
          e.SetVelocity(100);
          e.SetNoteDuration(20);
          clip->AddEvent(e);
        }
        clip->SetName("Clip");
        at += 120;
      }
      t->SortClips();
    }
    for (CView* v : s.doc->GetViews())
      if (auto* f = dynamic_cast<CTrackViewFrame*>(v->GetParentFrame())) s.frame = f;
    s.frame->ShowWindow(SW_SHOW);
    s.frame->MoveWindow(0, 0, 1400, 900);
    s.frame->SetTrackLines(2);
    AfxPumpMessages();
    return s;
  }();
  return s;
}

void SetZoom(int z) {
  Song& s = TheSong();
  s.frame->GetRuler()->SetZoom(z);
  s.frame->GetClipsView()->m_nOrigin = 480 * 200;
  AfxPumpMessages();
}

void Repaint() {
  Song& s = TheSong();
  CTrackView* g = s.frame->GetTrackView();
  CClipsView* c = s.frame->GetClipsView();
  g->Invalidate(TRUE);
  c->Invalidate(TRUE);
  g->UpdateWindow();
  c->UpdateWindow();
}

// The rectangles a repaint fills: each row of both panes, each visible clip,
// each grid cell.
std::vector<QRect> RectanglesOfARepaint() {
  Song& s = TheSong();
  CTrackView* g = s.frame->GetTrackView();
  CClipsView* c = s.frame->GetClipsView();
  CRect gc, cc;
  g->GetClientRect(&gc);
  c->GetClientRect(&cc);
  std::vector<QRect> out;
  const int rh = g->GetRowHeight();
  for (int row = 0; row * rh < cc.bottom && row < TRACK_ROW_COUNT; ++row) {
    out.emplace_back(0, row * rh, gc.Width() + cc.Width(), rh);
    for (int i = 0; i < TRACK_COLUMN_COUNT; ++i) {
      CRect cell = g->GetCellRect(g->m_columns[i].nId, row);
      out.emplace_back(cell.left, cell.top, cell.Width(), cell.Height());
    }
    if (CTrack* t = s.doc->GetSeq()->GetTrack(row))
      for (int k = 0; k < t->GetClipCount(); ++k) {
        CRect r = c->GetClipRect(t->GetClip(k));
        if (r.right < 0 || r.left > cc.right) continue;
        out.emplace_back(gc.Width() + std::max(0, (int)r.left), r.top, std::min((int)r.right, (int)cc.right) - std::max(0, (int)r.left), r.Height());
      }
  }
  return out;
}

void BM_Repaint(benchmark::State& state) {
  SetZoom((int)state.range(0));
  for (auto _ : state) Repaint();
}

void BM_QPainterLoop(benchmark::State& state) {
  SetZoom((int)state.range(0));
  std::vector<QRect> rects = RectanglesOfARepaint();
  Song& s = TheSong();
  CRect gc, cc;
  s.frame->GetTrackView()->GetClientRect(&gc);
  s.frame->GetClipsView()->GetClientRect(&cc);
  QImage img(gc.Width() + cc.Width(), cc.Height(), QImage::Format_RGB32);
  int k = 0;
  for (auto _ : state) {
    QPainter p(&img);
    for (const QRect& r : rects) p.fillRect(r, QColor::fromRgb((k++ * 2654435761u) | 0xFF000000u));
  }
  state.counters["rects"] = (double)rects.size();
}

// Now moving inside the visible page: the hint alone moves the line.
void BM_NowHint(benchmark::State& state) {
  SetZoom(10);
  Song& s = TheSong();
  CClipsView* c = s.frame->GetClipsView();
  s.doc->NotifyViews(nullptr, 13, 480 * 210);
  const LONG right = c->GetRightTime(), from = right - c->XToTime(c->m_rcClient.Width()) + 30;
  const LONG span = std::max<LONG>(60, (right - from) / 2);
  LONG now = from;
  for (auto _ : state) {
    now = from + (now - from + 30) % span;
    s.doc->NotifyViews(nullptr, 13, now);
  }
}

// Now running on through the song: every page it leaves scrolls the view
// (a repaint of the page it comes to), reported for comparison.
void BM_NowHintPaging(benchmark::State& state) {
  SetZoom(10);
  Song& s = TheSong();
  LONG now = 480 * 210;
  for (auto _ : state) {
    now += 30;
    s.doc->NotifyViews(nullptr, 13, now);
  }
}

// --- the clips pane's contents and waveforms ---

void PaintClipsRows(int nRows) {
  CClipsView* c = TheSong().frame->GetClipsView();
  CRect r(0, 0, c->m_rcClient.Width(), nRows * c->GetRowHeight());
  c->InvalidateRect(&r, TRUE);
  c->UpdateWindow();
}

// One rectangle per pixel column of the first rows of the clips pane.
void FillColumns(benchmark::State& state, int nRows) {
  CClipsView* c = TheSong().frame->GetClipsView();
  const int w = c->m_rcClient.Width(), rh = c->GetRowHeight();
  QImage img(w, nRows * rh, QImage::Format_RGB32);
  int k = 0;
  for (auto _ : state) {
    QPainter p(&img);
    for (int row = 0; row < nRows; ++row)
      for (int x = 0; x < w; ++x) p.fillRect(QRect(x, row * rh + 2, 1, rh - 4), QColor::fromRgb((k++ * 2654435761u) | 0xFF000000u));
  }
}

void BM_ClipContents(benchmark::State& state) {
  SetZoom(1);
  TheSong().frame->GetTrackView()->m_nTopTrack = 0;
  for (auto _ : state) PaintClipsRows(kTracks);
}

void BM_ClipContentsLoop(benchmark::State& state) {
  SetZoom(1);
  FillColumns(state, kTracks);
}

// Two audio tracks below the MIDI ones: 20 wave events a row (their
// pictures stay cached) and 40 (more than the cache holds).
constexpr int kHitTrack = 40, kMissTrack = 42;
// Two pixels a quarter note: the 40 events of a row (8 pixels each, 10
// apart) all show.
constexpr int kWaveZoom = 2;
bool WavesReady() {
  static bool ok = [] {
    Song& s = TheSong();
    if (AudOpen("Sonadrive", FALSE, 0x7FFFFFFF) != 0) return false;
    const std::string dir = fmtest::MakeTempDir("trackview_bench");
    const std::string wav = dir + "/tone.wav";
    if (std::system(("sox -n -r 44100 -b 16 -c 1 '" + wav + "' synth 2 sine 220 vol 0.7").c_str()) != 0) return false;
    CSeq* seq = s.doc->GetSeq();
    CAudDocument* aud = CAudDocument::Create();
    aud->SetDataPath(dir.c_str());
    seq->m_pAudDoc = aud;
    for (int n : {kHitTrack, kMissTrack}) {
      CTrack* t = CTrack::Create(seq, n);
      t->m_nPort = -1;
      CStream* clip = CStream::Create(t, 0, TRUE);
      const int count = n == kHitTrack ? 20 : 40;
      for (int i = 0; i < count; ++i) {
        CAudEvent* a = CAudEvent::Create();
        CRegion r;
        if (!r.Init(aud, wav.c_str()) || !a->GetImp()->PasteRegion(r, 0)) return false;
        CEvent e;
        e.InitWave(a);
        // Two seconds each, every two and a half seconds from the left edge.
        e.SetSampleStartTime(seq, SeqTicksToSamples(seq, 480 * 200) + i * 110250, FALSE);
        clip->InsertEvent(clip->FindFirstAfter((LONG)e.GetTime()), e);
      }
    }
    // The overview of the file, rendered once before anything is timed.
    const CAudEvent* first = seq->GetTrack(kHitTrack)->GetClip(0)->GetEventRef(0)->GetAudEvent();
    std::vector<LONG> pairs(8);
    CFileRef* pending = nullptr;
    first->GetWavePicture(0, first->GetDuration(), pairs.data(), 2, &pending);
    for (int i = 0; pending && i < 4000 && !CAudEvent::IsPictureReady(pending); ++i) QThread::msleep(5);
    return true;
  }();
  return ok;
}

void BM_WavePaint(benchmark::State& state) {
  if (!WavesReady()) {
    state.SkipWithError("no audio engine or sox");
    return;
  }
  SetZoom(kWaveZoom);
  TheSong().frame->GetTrackView()->m_nTopTrack = state.range(0) ? kMissTrack : kHitTrack;
  CClipsView* c = TheSong().frame->GetClipsView();
  const long before = c->m_pictureCache->m_nRenders;
  for (auto _ : state) PaintClipsRows(1);
  state.counters["renders"] = benchmark::Counter((double)(c->m_pictureCache->m_nRenders - before), benchmark::Counter::kAvgIterations);
  TheSong().frame->GetTrackView()->m_nTopTrack = 0;
}

void BM_WaveLoop(benchmark::State& state) {
  SetZoom(kWaveZoom);
  FillColumns(state, 1);
}

}  // namespace

BENCHMARK(BM_ClipContents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipContentsLoop)->Unit(benchmark::kMillisecond);
// 0: every picture from the cache; 1: every picture rendered.
BENCHMARK(BM_WavePaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaint)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterLoop)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NowHint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NowHintPaging)->Unit(benchmark::kMicrosecond);
