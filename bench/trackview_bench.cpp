// The track view's repaint offscreen: the grid and the clips pane of a song
// of 16 tracks x 100 clips (1,000,000 events) drawn whole at zoom 1, 10 and
// 1000 (pixels per quarter note), beside a plain QPainter loop filling the
// same rectangles (each row, each visible clip, each grid cell) on a QImage
// of the panes' size in the same run; and the Now hint (13), which moves the
// Now line by inverting two columns instead of repainting. Goals: a repaint
// within 3 x the loop; the hint under 1 % of a repaint.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <vector>

#include "AfxMsgBox.h"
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

void BM_NowHint(benchmark::State& state) {
  SetZoom(10);
  Song& s = TheSong();
  LONG now = 480 * 210;
  for (auto _ : state) {
    now += 30;
    s.doc->NotifyViews(nullptr, 13, now);
  }
}

}  // namespace

BENCHMARK(BM_Repaint)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterLoop)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NowHint)->Unit(benchmark::kMicrosecond);
