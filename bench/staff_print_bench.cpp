// A score of about a hundred pages printed to a PDF file: four staves of
// quarter notes over 1200 measures at rastral size 2. Counted beside the
// time: the lines printed and LayoutLine's calls. Where a page starts
// depends on every page before it; laying the pages before a page out again
// for each page would cost the sum over the pages of the lines before and on
// them (reported as lines_from_page_one, growing with the square of the page
// count). Goal: LayoutLine's calls within 3 x the printed lines.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AppViews.h"
#include "CEvent.h"
#include "CPrintInfo.h"
#include "CSeq.h"
#include "CStaffView.h"
#include "CStaffViewFactory.h"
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

}  // namespace

BENCHMARK_MAIN();
