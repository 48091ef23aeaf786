// A score of about a hundred pages printed to a PDF file: four staves of
// quarter notes over 1200 measures at rastral size 2. Counted beside the
// time: the lines printed and LayoutLine's calls. Where a page starts
// depends on every page before it; laying the pages before a page out again
// for each page would cost the sum over the pages of the lines before and on
// them (reported as lines_from_page_one, growing with the square of the page
// count). Goal: LayoutLine's calls within 3 x the printed lines.
//
// Beside it, the Scrub tool's step per mouse move over a line of 16 staves of
// eighth notes with 16 measures of pre-scan, the pointer moved across the line
// four pixels at a time; the plain peer in the same run reads the same
// window's events and counts the notes that sound at the new time and did at
// the old one. Goal: the step within 3 x the peer (counter "ratio").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppViews.h"
#include "CEvent.h"
#include "CPrintInfo.h"
#include "CSeq.h"
#include "CStaffView.h"
#include "CStaffOptions.h"
#include "CStaffTool.h"
#include "CStaffToolHost.h"
#include "CStaffViewFactory.h"
#include "StaffBenchLine.h"
#include "StaffHitTest.h"
#include "CStream.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "TarvelinRes.h"
#include "TestEnv.h"
#include "win32/Win32Settings.h"

namespace {

constexpr int kStaves = 4, kMeasures = 1200;

struct Score {
  CTarvelinApp* app = nullptr;
  CTarvelinDoc* doc = nullptr;
  CStaffView* view = nullptr;
  CBaseAppViewFactory::Registry registry;
  std::string dir;
  bool ok = false;
};

Score& TheScore() {
  static Score s = [] {
    Score s;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    AfxEnsureApplication();
    s.app = new CTarvelinApp;
    s.app->CreateScreenFonts(8, 0, 600);
    if (!AfxSetNotationFontFile(FmFindDataFile("VNXNOTE.TTR").c_str())) return s;
    s.dir = fmtest::MakeTempDir("staff_print_bench");
    s.doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    if (!s.doc) return s;
    CSeq* seq = s.doc->GetSeq();
    seq->SetTimebase(120);
    seq->m_strTitle = "A Hundred Pages";
    for (int t = 0; t < kStaves; ++t) {
      CTrack* track = CTrack::Create(seq, t);
      track->m_nClef = CLEF_TREBLE;
      CStream* clip = CStream::Create(track, 0, TRUE);
      for (int i = 0; i < kMeasures * 4; ++i) {
        CEvent e;
        e.Init(CEvent::Note, (DWORD)(i * 120));
        e.SetKey(60 + (i * 5 + t * 3) % 17);
        e.SetVelocity(100);
        e.SetNoteDuration(110);
        clip->AddEvent(e);
      }
      clip->SortEvents();
    }
    s.doc->SetCurrentTrack(0);
    s.registry = {{ID_VIEW_STAFF, CStaffViewFactory::GetInstance()}};
    CBaseAppViewFactory::InitAll(&s.registry);
    if (!OpenViewOfKind(s.doc, ID_VIEW_STAFF)) return s;
    s.view = dynamic_cast<CStaffView*>(CStaffViewFactory::GetInstance()->FindView(s.doc));
    if (!s.view) return s;
    auto* set = new CDict<int, CTrack*>;
    for (int t = 0; t < kStaves; ++t) set->SetAt(t, seq->GetTrack(t));
    s.view->SetTrackSet(set);
    CWnd* f = s.view->GetParentFrame();
    f->MoveWindow(0, 0, 900, 500);
    f->ShowWindow(SW_SHOW);
    AfxPumpMessages();
    s.ok = true;
    return s;
  }();
  return s;
}

void BM_PrintScore(benchmark::State& state) {
  Score& s = TheScore();
  if (!s.ok) {
    state.SkipWithError("the staff view could not be made");
    return;
  }
  const std::string pdf = s.dir + "/score.pdf";
  AfxSetPrintToFile(pdf.c_str());
  long calls = 0, lines = 0, pages = 0;
  for (auto _ : state) {
    const long calls0 = s.view->m_nLinesLaidOut, lines0 = s.view->m_nLinesPrinted, pages0 = s.view->m_nPagesPrinted;
    if (!s.view->OnFilePrint()) {
      state.SkipWithError("printing failed");
      break;
    }
    calls = s.view->m_nLinesLaidOut - calls0;
    lines = s.view->m_nLinesPrinted - lines0;
    pages = s.view->m_nPagesPrinted - pages0;
  }
  AfxSetPrintToFile(nullptr);
  // Laid out again from page 1 for every page: page p costs the lines of
  // pages 1..p (lines spread evenly).
  const double perPage = pages > 0 ? (double)lines / (double)pages : 0;
  double fromPageOne = 0;
  for (long p = 1; p <= pages; ++p) fromPageOne += perPage * (double)p;
  state.counters["pages"] = (double)pages;
  state.counters["lines_printed"] = (double)lines;
  state.counters["layout_calls"] = (double)calls;
  state.counters["calls_per_line"] = lines > 0 ? (double)calls / (double)lines : 0;
  state.counters["lines_from_page_one"] = fromPageOne;
}
BENCHMARK(BM_PrintScore)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- the scrub step ---

struct ScrubLine {
  CSeq* seq = nullptr;
  CStaffDoc doc{nullptr};
  CStaffBenchHost host;
  int width = 0;
  bool ok = false;
  ScrubLine() {
    CDict<int, CTrack*>* tracks = MakeStaffBenchSong(seq, doc, 16, 48);
    if (!tracks) return;
    // The line starts at measure 17, so that sixteen measures come before it.
    host.AttachSong(seq, &doc);
    host.m_nFirstVisibleStaff = 0;
    if (!host.CreateFonts(nullptr, FALSE) || !host.BuildStaffList(tracks)) return;
    if (host.LayoutLine(STAFF_LAYOUT_ALL, 17, 1 << 20, nullptr) == STAFF_LAYOUT_FAILED) return;
    const MeasureRecord& last = host.m_Measures[host.m_nMeasuresInLine];
    width = last.x + (int)(((long long)last.scale * last.Length32() + 16) >> 5);
    host.rect = CRect(0, 0, width - host.ScreenXOrigin() + 8, host.m_nLineHeight + 40);
    ok = width > 0 && host.m_nMeasuresInLine > 8;
  }
  ~ScrubLine() {
    host.FreeAllLayout();
    if (seq) CSeq::Destroy(seq);
  }
};

ScrubLine& TheScrubLine() {
  static ScrubLine line;
  return line;
}

// The peer: the notes of the window's events that sound at one time and not
// at the other, as the step finds them.
long PeerStep(CStaffBenchHost& h, LONG from, LONG was, LONG now) {
  long changed = 0;
  const LONG to = std::max(was, now);
  for (int k = 0; k < h.m_pTracks->GetCount(); k++) {
    CTrack* track = h.m_pTracks->GetValueAt(k);
    for (int c = 0; c < track->GetClipCount(); c++) {
      const CStream* clip = track->GetClip(c);
      for (int i = clip->FindFirstAtOrAfter(from); i >= 0 && i < clip->GetEventCount(); i++) {
        LONG start = 0;
        const CEvent* e = clip->GetEventRef(i, &start);
        if (start > to) break;
        if (e->GetType() != CEvent::Note) continue;
        const LONG dur = (LONG)e->GetNoteDuration();
        const bool a = start <= was && was < start + dur, b = start <= now && now < start + dur;
        changed += a != b;
      }
    }
  }
  return changed;
}

void BM_ScrubStep(benchmark::State& state) {
  ScrubLine& line = TheScrubLine();
  if (!line.ok) {
    state.SkipWithError("the line could not be laid out");
    return;
  }
  SetPreScanMeasures(16);
  CStaffBenchHost& h = line.host;
  // Client x across the whole line.
  const int x0 = h.BarX(1) - h.ScreenXOrigin(), x1 = line.width - h.ScreenXOrigin();
  std::vector<int> xs;
  for (int x = x0; x < x1; x += 4) xs.push_back(x);
  const LONG windowStart = line.seq->GetMeterKeyMap()->MbtToTicks(1, 1, 0);
  long steps = 0, peerChanged = 0;
  double stepNs = 0, peerNs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int x : xs) CStaffToolScrub::Step(&h, x, TRUE);
    CStaffToolScrub::Step(&h, CStaffToolScrub::kNoLine, TRUE);
    auto t1 = std::chrono::steady_clock::now();
    LONG was = CStaffToolScrub::kNoTime;
    for (int x : xs) {
      const LONG now = StaffTimeAtX(&h, x, FALSE);
      peerChanged += PeerStep(h, windowStart, was, now);
      was = now;
    }
    auto t2 = std::chrono::steady_clock::now();
    stepNs += (double)std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
    peerNs += (double)std::chrono::duration_cast<std::chrono::nanoseconds>(t2 - t1).count();
    steps += (long)xs.size();
  }
  benchmark::DoNotOptimize(peerChanged);
  state.counters["step_us"] = steps ? stepNs / (double)steps / 1000.0 : 0;
  state.counters["peer_us"] = steps ? peerNs / (double)steps / 1000.0 : 0;
  state.counters["ratio"] = peerNs > 0 ? stepNs / peerNs : 0;
}
BENCHMARK(BM_ScrubStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
