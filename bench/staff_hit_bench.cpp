// The staff hit test per mouse move over a dense line: 16 staves of eighth
// notes over a full line of measures at 26 points, the pointer moved over
// every head and beside it with node search, as the Draw tool hovers. The plain peer in
// the same run answers the same points from a list of the note heads'
// rectangles made beforehand, by a linear scan: HitTestStaff should stay
// within twice its time (counter "ratio").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "Afx.h"
#include "CEvent.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStaffToolHost.h"
#include "CStream.h"
#include "CTrack.h"
#include "StaffBenchLine.h"
#include "StaffHitTest.h"
#include "win32/Win32Settings.h"

namespace {

constexpr int kStaves = 16, kMeasures = 31;

struct Line {
  CSeq* seq = nullptr;
  CStaffDoc doc{nullptr};
  CStaffBenchHost host;
  bool ok = false;
  Line() {
    CDict<int, CTrack*>* tracks = MakeStaffBenchSong(seq, doc, kStaves, kMeasures);
    if (!tracks) return;
    const int width = LayOutStaffBenchLine(host, seq, doc, tracks);
    if (!width) return;
    host.rect = CRect(0, 0, width - host.ScreenXOrigin() + 8, host.m_nLineHeight + 40);
    // The ink extents painting would leave: a staff space beyond the lines.
    for (int s = 0; s < host.m_nStaves; s++) {
      StaffRecord& st = host.m_Staves[s];
      st.nInkTop = st.y - host.StaffSpace();
      st.nInkBottom = st.y + 5 * host.StaffSpace();
    }
    ok = host.m_nMeasuresInLine >= kMeasures - 1;
  }
  ~Line() {
    host.FreeAllLayout();
    if (seq) CSeq::Destroy(seq);
  }
};

Line& TheLine() {
  static Line line;
  return line;
}

// The peer's list: every head's rectangle (client coordinates).
struct Head {
  CRect r;
  const NoteNode* note;
};

std::vector<Head> PeerList(CStaffBenchHost& h) {
  std::vector<Head> heads;
  for (int s = 0; s < h.m_nStaves; s++)
    for (int r = 1; r <= h.m_nMeasuresInLine; r++) {
      const MeasureRecord& rec = h.m_Measures[r];
      for (const VoiceNode* v = rec.pVoices[s]; v; v = v->pNext) {
        int pos3 = 0;
        for (const RhythmSlot* slot = v->pSlots; slot; slot = slot->pNext) {
          const int x = rec.x + (int)(((long long)pos3 * rec.scale + 48) / 96);
          pos3 += slot->nScale == STAFF_SCALE_TRIPLET ? slot->nDuration * 2 : slot->nDuration * 3;
          for (const NoteNode* n = slot->pNotes; n; n = n->pNext) {
            CRect box;
            h.NoteHeadRect(n, slot->nDuration, h.m_Staves[s], x, TRUE, &box);
            box.OffsetRect(-h.ScreenXOrigin(), -h.m_nYOrigin);
            heads.push_back({box, n});
          }
        }
      }
    }
  return heads;
}

// The pointer's path: over every head and between each head and the next.
std::vector<CPoint> Sweep(const std::vector<Head>& heads) {
  std::vector<CPoint> pts;
  for (size_t i = 0; i < heads.size(); i++) {
    const CPoint c = heads[i].r.CenterPoint();
    pts.push_back(c);
    pts.push_back(CPoint(c.x + heads[i].r.Width(), c.y + 3));
  }
  return pts;
}

void BM_HitTestPerMove(benchmark::State& state) {
  Line& l = TheLine();
  if (!l.ok) {
    state.SkipWithError("the dense line could not be laid out");
    return;
  }
  CStaffBenchHost& h = l.host;
  const std::vector<Head> heads = PeerList(h);
  const std::vector<CPoint> pts = Sweep(heads);
  double hit = 0, peer = 0;
  long long found = 0, peerFound = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (const CPoint& p : pts) {
      CStaffHit rec;
      found += HitTestStaff(&h, h.m_nFirstMeasure, p.x, p.y, &rec, TRUE, FALSE, FALSE, FALSE) == HitNote;
    }
    hit += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    t0 = std::chrono::steady_clock::now();
    for (const CPoint& p : pts) {
      for (const Head& hd : heads)
        if (hd.r.PtInRect(p)) {
          peerFound++;
          break;
        }
    }
    peer += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  benchmark::DoNotOptimize(found);
  benchmark::DoNotOptimize(peerFound);
  const double n = (double)state.iterations() * (double)pts.size();
  state.counters["hit_us"] = hit * 1e6 / n;
  state.counters["peer_us"] = peer * 1e6 / n;
  state.counters["ratio"] = peer > 0 ? hit / peer : 0;
  state.counters["heads"] = (double)heads.size();
  state.counters["hits_per_sweep"] = (double)found / (double)state.iterations();
}
BENCHMARK(BM_HitTestPerMove)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
