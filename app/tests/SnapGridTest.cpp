// The snap grid: inactive grids pass times through, the grid restarts at
// every measure of the meter, the measure value follows the meter, lengths
// and the timebase, zero crossings inside the event's own samples, and the
// Snap dialog (a note value by name even when the list does not show it,
// the typed limits, the extra choices).
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <functional>
#include <vector>

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "CDialog.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CSnapDlg.h"
#include "CSnapGrid.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "DocTestSupport.h"
#include "TimeRulerRes.h"
#include "win32/Win32Beep.h"

namespace {

class SnapGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    m_doc = doctest::OpenPlainSong();
    ASSERT_NE(m_doc, nullptr);
    ASSERT_EQ(m_doc->GetSeq()->m_nTimebase, 120);
    m_grid.SetOwner(m_doc);
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    doctest::CloseSongsUnsaved();
  }
  // The song's meter from measure 1.
  void Meter(int beats, int exp) {
    CMeterEntry e{1, beats, exp, 0, 0, 0, 0};
    ASSERT_TRUE(m_doc->GetSeq()->GetMeterKeyMap()->Reset(e));
  }
  CTarvelinDoc* m_doc = nullptr;
  CSnapGrid m_grid{FALSE, FALSE};
};

struct SnapCase {
  int beats;     // the meter (of quarter notes)
  LONG length;   // the grid
  LONG t;
  LONG snapped;
};

TEST_F(SnapGridTest, AnInactiveGridPassesTimesThroughAndHasNoStep) {
  struct Setting {
    BOOL on;
    LONG length;
  };
  for (Setting s : {Setting{FALSE, 120}, Setting{TRUE, 0}, Setting{TRUE, -1}, Setting{TRUE, 1}}) {
    SCOPED_TRACE(testing::Message() << "on " << s.on << ", length " << s.length);
    m_grid.m_bOn = s.on;
    m_grid.m_nLength = s.length;
    EXPECT_FALSE(m_grid.IsActive());
    EXPECT_EQ(m_grid.SnapTime(-5), 0);
    EXPECT_EQ(m_grid.SnapTime(100), 100);
    EXPECT_EQ(m_grid.SnapLength(-3), 0);
    EXPECT_EQ(m_grid.SnapLength(77), 77);
    EXPECT_EQ(m_grid.GetStep(100), 0);
  }
}

TEST_F(SnapGridTest, TimesGoToTheNearestPointOfAGridThatRestartsAtEachMeasure) {
  const LONG measure = CSnapGrid::MeasureValue(120);
  const SnapCase cases[] = {
      // A quarter grid in 4/4; half a step goes to the later point.
      {4, 120, 59, 0}, {4, 120, 60, 120}, {4, 120, 179, 120}, {4, 120, 180, 240}, {4, 120, 479, 480},
      {4, 120, -30, 0},
      // Half notes in 3/4: 0 and 240, then the next measure at 360.
      {3, 240, 119, 0}, {3, 240, 120, 240}, {3, 240, 359, 240}, {3, 240, 360, 360}, {3, 240, 479, 360},
      {3, 240, 480, 600},
      // A whole-note grid never passes the next 3/4 measure.
      {3, 480, 300, 360},
      // The measure value: the nearer measure start, half-way goes on.
      {4, measure, 239, 0}, {4, measure, 240, 480}, {4, measure, 700, 480}, {4, measure, 720, 960},
      {3, measure, 179, 0}, {3, measure, 180, 360}, {3, measure, 539, 360}, {3, measure, 540, 720},
  };
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.beats << "/4, grid " << c.length << ", t " << c.t);
    Meter(c.beats, 2);
    m_grid.m_nLength = c.length;
    EXPECT_EQ(m_grid.SnapTime(c.t), c.snapped);
  }
}

TEST_F(SnapGridTest, TheStepIsTheGridOrTheMeasureWhicheverIsShorter) {
  Meter(3, 2);
  const struct {
    LONG length, t, step;
  } cases[] = {{120, 0, 120}, {240, 500, 240}, {480, 0, 360}, {CSnapGrid::MeasureValue(120), 10, 360},
               {CSnapGrid::MeasureValue(120), -10, 360}};
  for (const auto& c : cases) {
    m_grid.m_nLength = c.length;
    EXPECT_EQ(m_grid.GetStep(c.t), c.step) << "grid " << c.length;
  }
}

TEST_F(SnapGridTest, LengthsRoundToWholeSteps) {
  Meter(4, 2);
  m_grid.m_nLength = 120;
  const LONG in[] = {-4, 0, 59, 60, 179, 180, 470};
  const LONG out[] = {0, 0, 0, 120, 120, 240, 480};
  for (size_t i = 0; i < std::size(in); ++i) EXPECT_EQ(m_grid.SnapLength(in[i]), out[i]) << "length " << in[i];
}

TEST_F(SnapGridTest, ATimebaseChangeRescalesTheLengthOnceAndOnlyFromItsOwnTimebase) {
  const struct {
    LONG length;
    int gridTimebase, oldTb, newTb;
    LONG after;
    int timebaseAfter;
  } cases[] = {
      {120, 120, 120, 480, 480, 480},                                              // a quarter
      {CSnapGrid::MeasureValue(120), 120, 120, 480, CSnapGrid::MeasureValue(480), 480},  // the measure value
      {40, 120, 120, 96, 32, 96},                                                   // a triplet eighth, rounded
      {-1, 120, 120, 480, -1, 480},                                                 // unset stays unset
      {0, 120, 120, 480, 0, 480},                                                   // "<none>" stays
      {120, 480, 120, 960, 120, 480},                                               // not in the old timebase
      {120, 120, 120, 120, 120, 120},                                               // no change
  };
  for (const auto& c : cases) {
    CSnapGrid g(FALSE, FALSE);
    g.m_nLength = c.length;
    g.m_nTimebase = c.gridTimebase;
    g.OnTimebaseChange(c.oldTb, c.newTb);
    EXPECT_EQ(g.m_nLength, c.after) << c.length << " from " << c.oldTb << " to " << c.newTb;
    EXPECT_EQ(g.m_nTimebase, c.timebaseAfter);
  }
}

// Zero crossings over samples the test gives; every read is recorded.
class ZeroCrossingTest : public ::testing::Test {
 protected:
  void SetUp() override { m_grid.EnableZeroCrossing(TRUE); }
  LONG Snap(LONG p) {
    return m_grid.SnapToZeroCrossing(
        (LONG)m_samples.size(),
        [this](LONG lo, LONG hi, LONG* buf) {
          m_reads.push_back({lo, hi});
          if (m_failRead || lo < 0 || hi > (LONG)m_samples.size() || hi - lo > CSnapGrid::kZeroCrossingSamples)
            return FALSE;
          for (LONG i = lo; i < hi; ++i) buf[i - lo] = m_samples[(size_t)i];
          return TRUE;
        },
        p);
  }
  // n samples of v, with the given ones set.
  void Samples(size_t n, LONG v, std::vector<std::pair<size_t, LONG>> set = {}) {
    m_samples.assign(n, v);
    for (auto [i, s] : set) m_samples[i] = s;
  }
  CSnapGrid m_grid{FALSE, TRUE};
  std::vector<LONG> m_samples;
  std::vector<std::pair<LONG, LONG>> m_reads;
  bool m_failRead = false;
};

TEST_F(ZeroCrossingTest, TheNearerCrossingWinsTheBackwardOneOnATie) {
  const struct {
    std::vector<std::pair<size_t, LONG>> set;
    LONG p, expected;
  } cases[] = {
      // A zero among positive samples: the search stops at the sample next
      // to it on either side (that sample and its neighbour differ).
      {{{5000, 0}}, 4990, 4999},                    // a zero ahead
      {{{4980, 0}}, 4990, 4981},                    // a zero behind
      {{{4980, 0}, {5000, 0}}, 4990, 4981},         // equally near: the backward one
      {{{4985, 0}, {5000, 0}}, 4990, 4986},
      {{{4990, 0}}, 4990, 4990},                    // on it
      {{{7100, 0}}, 4990, 4990},                    // beyond the window: nothing found
      {{{2900, 0}}, 4990, 4990},
  };
  for (const auto& c : cases) {
    Samples(10000, 7, c.set);
    EXPECT_EQ(Snap(c.p), c.expected) << "at " << c.p;
  }
  // A change of sign counts at the last sample on the old side.
  Samples(10000, 7);
  for (size_t i = 5003; i < 10000; ++i) m_samples[i] = -7;
  EXPECT_EQ(Snap(4990), 5002);
}

TEST_F(ZeroCrossingTest, TheWindowStaysInsideTheEvent) {
  // At the start the window begins at sample 0; at the end it stops at the
  // length; a position past either end is taken at that end first.
  Samples(3000, 5, {{3, 0}});
  EXPECT_EQ(Snap(10), 4);
  EXPECT_EQ(m_reads.back(), (std::pair<LONG, LONG>{0, 2058}));
  Samples(3000, 5, {{2990, 0}});
  EXPECT_EQ(Snap(2999), 2991);
  EXPECT_EQ(m_reads.back(), (std::pair<LONG, LONG>{951, 3000}));
  m_reads.clear();
  for (LONG p : {3100L, 1000000L, -50L}) {
    const LONG r = Snap(p);
    EXPECT_GE(r, 0) << "from " << p;
    EXPECT_LE(r, 3000) << "from " << p;
    for (auto [lo, hi] : m_reads) {
      EXPECT_GE(lo, 0);
      EXPECT_LE(hi, 3000);
      EXPECT_LT(lo, hi);
    }
  }
  EXPECT_EQ(Snap(5000), 2991) << "past the end: the crossing nearest the end";
  // An empty event has an empty window: nothing is read.
  m_samples.clear();
  m_reads.clear();
  EXPECT_EQ(Snap(40), 0);
  EXPECT_TRUE(m_reads.empty());
}

TEST_F(ZeroCrossingTest, OffOrUnreadableGivesThePositionBack) {
  Samples(10000, 5, {{100, 0}});
  m_failRead = true;
  EXPECT_EQ(Snap(120), 120);
  m_failRead = false;
  m_grid.EnableZeroCrossing(FALSE);
  EXPECT_EQ(m_grid.m_pSamples, nullptr);
  EXPECT_EQ(Snap(120), 120);
  m_grid.EnableZeroCrossing(TRUE);
  EXPECT_NE(m_grid.m_pSamples, nullptr);
  EXPECT_EQ(Snap(120), 101);
}

// The Snap dialog, driven inside its loop: the text typed, OK pressed, and
// Cancel when OK was refused (a refusal beeps and keeps the dialog open).
class SnapDialogTest : public SnapGridTest {
 protected:
  struct Beeps : IBeepSink {
    void Tone(DWORD freq, DWORD) override { n += freq != 0; }
    int n = 0;
  };
  void SetUp() override {
    SnapGridTest::SetUp();
    m_old = SetBeepSink(&m_beeps);
  }
  void TearDown() override {
    SetBeepSink(m_old);
    SnapGridTest::TearDown();
  }
  // Runs the dialog on the grid with the text typed; what it returned.
  BOOL Run(CSnapGrid& grid, LPCSTR text, int first = -1, int last = -1, BOOL* mode = nullptr,
           std::function<void(CSnapDlg*)> look = nullptr) {
    const int before = m_beeps.n;
    CDialog::SetModalHook([=, this](CDialog* d) {
      auto* dlg = dynamic_cast<CSnapDlg*>(d);
      ASSERT_NE(dlg, nullptr);
      if (look) look(dlg);
      if (text) dlg->m_combo.SetWindowText(text);
      dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      if (m_beeps.n != before) dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    const BOOL ok = grid.DoSnapDialog(first, last, mode, nullptr);
    CDialog::SetModalHook(nullptr);
    return ok;
  }
  Beeps m_beeps;
  IBeepSink* m_old = nullptr;
};

TEST_F(SnapDialogTest, ANoteValueIsKnownByNameEvenWhenTheListDoesNotShowIt) {
  m_grid.m_nLength = 60;
  std::vector<CString> shown;
  EXPECT_TRUE(Run(m_grid, "quarter", 6, 11, nullptr, [&](CSnapDlg* d) {
    for (int i = 0; i < d->m_combo.GetCount(); ++i) {
      CString s;
      d->m_combo.GetLBText(i, s);
      shown.push_back(s);
    }
    EXPECT_EQ(d->m_combo.GetCurSel(), 0) << "Eighth is 60 at 120";
  }));
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_STREQ(shown[0], "Eighth");
  EXPECT_STREQ(shown[5], "32nd Triplet");
  EXPECT_EQ(m_grid.m_nLength, 120);
  EXPECT_TRUE(Run(m_grid, "MEASURE", 4, 4));
  EXPECT_EQ(m_grid.m_nLength, CSnapGrid::MeasureValue(120));
  EXPECT_EQ(m_beeps.n, 0);
}

TEST_F(SnapDialogTest, TypedTicksMustLieInTheLimits) {
  const struct {
    BOOL allowNone;
    LPCSTR text;
    BOOL accepted;
    LONG length;
  } cases[] = {
      {FALSE, "0", FALSE, 77},   {TRUE, "0", TRUE, 0},        {FALSE, "32768", FALSE, 77},
      {TRUE, "32768", FALSE, 77}, {FALSE, "32767", TRUE, 32767}, {FALSE, "1", TRUE, 1},
      {FALSE, "96 ticks", TRUE, 96}, {FALSE, "ticks", FALSE, 77}, {FALSE, "", FALSE, 77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "', <none> " << c.allowNone);
    CSnapGrid grid(c.allowNone, FALSE);
    grid.SetOwner(m_doc);
    grid.m_nLength = 77;
    const int before = m_beeps.n;
    EXPECT_EQ(Run(grid, c.text), c.accepted);
    EXPECT_EQ(grid.m_nLength, c.length);
    EXPECT_EQ(m_beeps.n - before, c.accepted ? 0 : 1) << "a refusal beeps and keeps the dialog open";
  }
}

TEST_F(SnapDialogTest, TheExtraChoiceAndTheModeShowAndReturn) {
  // "<none>" is entry 0 and selected for length 0; OK on it gives 0.
  CSnapGrid none(TRUE, FALSE);
  none.SetOwner(m_doc);
  none.m_nLength = 0;
  BOOL moveTo = FALSE;
  EXPECT_TRUE(Run(none, nullptr, -1, -1, &moveTo, [](CSnapDlg* d) {
    CString s;
    d->m_combo.GetLBText(0, s);
    EXPECT_STREQ(s, "<none>");
    EXPECT_EQ(d->m_combo.GetCurSel(), 0);
    EXPECT_EQ(d->m_combo.GetCount(), 13);
    EXPECT_TRUE(d->GetDlgItem(IDC_SNAP_MOVE_TO)->IsWindowEnabled());
    EXPECT_EQ(d->IsDlgButtonChecked(IDC_SNAP_MOVE_BY), 1u);
    d->CheckDlgButton(IDC_SNAP_MOVE_BY, 0);
    d->CheckDlgButton(IDC_SNAP_MOVE_TO, 1);
  }));
  EXPECT_EQ(none.m_nLength, 0);
  EXPECT_TRUE(moveTo) << "the mode comes back";
  // "Events" is entry 0 and selected for -1.
  CSnapGrid events(FALSE, TRUE);
  events.SetOwner(m_doc);
  events.m_nLength = -1;
  EXPECT_TRUE(Run(events, nullptr, -1, -1, nullptr, [](CSnapDlg* d) {
    CString s;
    d->m_combo.GetLBText(0, s);
    EXPECT_STREQ(s, "Events");
    EXPECT_EQ(d->m_combo.GetCurSel(), 0);
    EXPECT_FALSE(d->GetDlgItem(IDC_SNAP_MOVE_TO)->IsWindowEnabled()) << "no mode flag";
    EXPECT_FALSE(d->GetDlgItem(IDC_SNAP_MODE_LABEL)->IsWindowEnabled());
  }));
  EXPECT_EQ(events.m_nLength, -1);
  // A length of no note value shows as its number.
  m_grid.m_nLength = 50;
  EXPECT_TRUE(Run(m_grid, nullptr, -1, -1, nullptr, [](CSnapDlg* d) {
    CString s;
    d->m_combo.GetWindowText(s);
    EXPECT_STREQ(s, "50");
    EXPECT_EQ(d->m_combo.GetCurSel(), -1);
  }));
  EXPECT_EQ(m_grid.m_nLength, 50);
  // Cancel stores nothing.
  CDialog::SetModalHook([](CDialog* d) { d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
  EXPECT_FALSE(m_grid.DoSnapDialog(-1, -1, nullptr, nullptr));
  EXPECT_EQ(m_grid.m_nLength, 50);
}

TEST_F(SnapDialogTest, AtAPointTheDialogOpensThereAndStaysInsideTheWorkArea) {
  CRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  const POINT points[] = {{work.left + 20, work.top + 30}, {work.right - 5, work.bottom - 5}};
  for (const POINT& p : points) {
    CRect placed;
    CDialog::SetModalHook([&](CDialog* d) {
      d->GetWindowRect(&placed);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    m_grid.DoSnapDialog(-1, -1, nullptr, &p);
    CDialog::SetModalHook(nullptr);
    ASSERT_FALSE(placed.IsRectEmpty());
    EXPECT_LE(placed.right, work.right) << "at " << p.x << "," << p.y;
    EXPECT_LE(placed.bottom, work.bottom);
    EXPECT_EQ(placed.left, std::min<LONG>(p.x, work.right - placed.Width()));
    EXPECT_EQ(placed.top, std::min<LONG>(p.y, work.bottom - placed.Height()));
  }
}

}  // namespace
