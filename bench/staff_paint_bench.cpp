// The staff painter on a dense line: 16 staves of eighth notes over a
// full line of measures (31 records, the last ending the line) at 26 points, painted whole (PaintStrip) and followed tick by
// tick during playback (RedrawForNow). The plain peer in the same run draws
// the same glyphs (one head, one stem a note), the staff lines and the bar
// lines from a list made beforehand, through the same device context:
// PaintStrip should stay within twice its time (counter "ratio").
#include <benchmark/benchmark.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "Afx.h"
#include "CDC.h"
#include "CEvent.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStaffPainter.h"
#include "StaffBenchLine.h"
#include "CStream.h"
#include "CTrack.h"
#include "win32/Win32Settings.h"

namespace {

constexpr int kStaves = 16, kMeasures = 31;

class CBenchPainter : public CStaffPainter {
 public:
  CRect rect{0, 0, 100, 100};
  BOOL playing = TRUE;
  void GetPaintRect(CRect* p) const override { *p = rect; }
  BOOL IsSongPlaying() const override { return playing; }
};

struct Line {
  CSeq* seq = nullptr;
  CStaffDoc doc{nullptr};
  CBenchPainter painter;
  QImage image;
  int width = 0;
  bool ok = false;
  Line() {
    CDict<int, CTrack*>* tracks = MakeStaffBenchSong(seq, doc, kStaves, kMeasures);
    if (!tracks) return;
    // Wide enough for the 31 measures of a line.
    width = LayOutStaffBenchLine(painter, seq, doc, tracks);
    if (!width) return;
    image = QImage(width - painter.ScreenXOrigin() + 8, painter.m_nLineHeight + 40, QImage::Format_RGB32);
    painter.rect = CRect(0, 0, image.width(), image.height());
    // The engine keeps one record for the measure that ends the line.
    ok = painter.m_nMeasuresInLine >= kMeasures - 1;
  }
  ~Line() {
    painter.FreeAllLayout();
    if (seq) CSeq::Destroy(seq);
  }
};

Line& TheLine() {
  static Line line;
  return line;
}

// What the peer draws: every head and stem, every staff line and bar line.
struct Glyph {
  int x, y;
  char ch;
};
struct Stroke {
  int x1, y1, x2, y2;
};

void PeerList(CBenchPainter& p, std::vector<Glyph>* glyphs, std::vector<Stroke>* strokes, int width) {
  const int S = p.StaffSpace(), NW = p.NoteWidth();
  for (int s = 0; s < p.m_nStaves; s++) {
    const StaffRecord& st = p.m_Staves[s];
    for (int k = 0; k < 5; k++) strokes->push_back({0, st.y + k * S, width, st.y + k * S});
    for (int r = 1; r <= p.m_nMeasuresInLine; r++) {
      const MeasureRecord& rec = p.m_Measures[r];
      strokes->push_back({p.BarX(r), st.y, p.BarX(r), st.y + 4 * S});
      for (const VoiceNode* v = rec.pVoices[s]; v; v = v->pNext) {
        int pos3 = 0;
        for (const RhythmSlot* slot = v->pSlots; slot; slot = slot->pNext) {
          const int x = rec.x + (int)(((long long)pos3 * rec.scale + 48) / 96);
          pos3 += slot->nScale == STAFF_SCALE_TRIPLET ? slot->nDuration * 2 : slot->nDuration * 3;
          for (const NoteNode* n = slot->pNotes; n; n = n->pNext) {
            const int y = p.StepY(st, n->nStep);
            glyphs->push_back({x, y, 'q'});
            strokes->push_back({x + NW - 1, y, x + NW - 1, y - 3 * S});
          }
        }
      }
    }
  }
}

void BM_PaintStrip(benchmark::State& state) {
  Line& l = TheLine();
  if (!l.ok) {
    state.SkipWithError("the dense line could not be laid out");
    return;
  }
  CBenchPainter& p = l.painter;
  std::vector<Glyph> glyphs;
  std::vector<Stroke> strokes;
  PeerList(p, &glyphs, &strokes, l.width);
  double paint = 0, peer = 0;
  for (auto _ : state) {
    {
      CImageDC dc(&l.image);
      dc.AfxBeginBatch();
      const auto t0 = std::chrono::steady_clock::now();
      p.PaintStrip(&dc, 1, p.ScreenXOrigin(), l.width, FALSE);
      paint += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      dc.AfxEndBatch();
    }
    {
      CImageDC dc(&l.image);
      dc.AfxBeginBatch();
      const auto t0 = std::chrono::steady_clock::now();
      dc.FillSolidRect(0, 0, l.image.width(), l.image.height(), RGB(255, 255, 255));
      dc.SetWindowOrg(p.ScreenXOrigin(), 0);
      dc.SelectObject(p.GetFont(CStaffLayout::FONT_NOTATION));
      dc.SetTextAlign(TA_BASELINE | TA_LEFT);
      dc.SetBkMode(TRANSPARENT);
      for (const Stroke& s : strokes) {
        dc.MoveTo(s.x1, s.y1);
        dc.LineTo(s.x2, s.y2);
      }
      for (const Glyph& g : glyphs) dc.TextOut(g.x, g.y, &g.ch, 1);
      peer += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      dc.AfxEndBatch();
    }
  }
  const double n = (double)state.iterations();
  state.counters["paint_ms"] = paint * 1000 / n;
  state.counters["peer_ms"] = peer * 1000 / n;
  state.counters["ratio"] = peer > 0 ? paint / peer : 0;
  state.counters["glyphs"] = (double)glyphs.size();
  state.counters["measures"] = p.m_nMeasuresInLine;
  state.counters["staves"] = p.m_nStaves;
}
BENCHMARK(BM_PaintStrip)->Iterations(5)->Unit(benchmark::kMillisecond);

// One playback step of 30 ticks at a time over the line: only the notes
// whose highlight changes are drawn again.
void BM_RedrawForNow(benchmark::State& state) {
  Line& l = TheLine();
  if (!l.ok) {
    state.SkipWithError("the dense line could not be laid out");
    return;
  }
  CBenchPainter& p = l.painter;
  CImageDC dc(&l.image);
  LONG now = 0;
  int items = 0, steps = 0;
  for (auto _ : state) {
    dc.SetWindowOrg(p.ScreenXOrigin(), 0);
    p.RedrawForNow(&dc, now, now + 30, FALSE, FALSE);
    items += p.m_nItemsRedrawn;
    steps++;
    now = (now + 30) % (kMeasures * 1920);
  }
  state.counters["items_per_step"] = steps ? (double)items / steps : 0;
}
BENCHMARK(BM_RedrawForNow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
