// The song document's Select commands on a real song: the ranges they set,
// the lines they record for KSL and their enabling.
#include <gtest/gtest.h>

#include "CDialog.h"
#include "CPropertySheet.h"
#include "EvtFiltRes.h"
#include "CMeterKeyMap.h"
#include "CSelectByTimeDlg.h"
#include "CStream.h"
#include "CTrack.h"
#include "CUndoHistory.h"
#include "EventFilter.h"
#include "DocCommandTestSupport.h"
#include "SongCmdRes.h"
#include "UndoTestSupport.h"

using namespace doccmdtest;

namespace {

// Drives the Select commands through Exec on one small song and compares three things: the live
// time range in the selection, the script lines gathered in m_lines, and whether a command is
// enabled. Tests first put the range, Now or the regions straight into the song, then run the
// command. The recorded lines pile up over a test until it clears m_lines, so several checks count
// on what earlier commands left there. The live range and the recorded one may differ on purpose,
// since a bound moved to keep From at or before Thru is not recorded.
class DocSelectTest : public DocCommandTest {
 protected:
  // The base SetUp has to run first, because m_doc is used right after it.
  void SetUp() override {
    DocCommandTest::SetUp();
    seq = m_doc->GetSeq();
    undotest::AddClip(seq, 1, {0, 100, 2000});
    undotest::AddClip(seq, 2, {50});
    sel = m_doc->GetSelection();
  }
  LONG Bar(int m) { return seq->GetMeterKeyMap()->MbtToTicks(m, 1, 0); }
  // Sets the range on the selection itself, not through a command, so it adds nothing to m_lines.
  void Range(LONG from, LONG thru) { sel->SetTimeRange(from, thru); }
  // Both pointers are borrowed from the document; the fixture never frees them.
  CSeq* seq = nullptr;
  CTrkEvtSelection* sel = nullptr;
};

}  // namespace

// A downbeat counts as the end of the measure before it only when it lies after From. With From 0
// and Now at bar 2, Thru is bar2 - 1; with From at bar 3 and the same Now, Thru is bar2 itself and
// From is pulled back to it.
TEST_F(DocSelectTest, ThruNowEndsBeforeADownbeatAfterFromAndNeverAtZeroOrBeforeFrom) {
  struct Case {
    const char* what;
    LONG from, now, wantFrom, wantThru;
  };
  const LONG bar2 = Bar(2), bar3 = Bar(3);
  const Case cases[] = {
      {"downbeat after From", 0, bar2, 0, bar2 - 1},
      {"off the downbeat", 0, bar2 + 5, 0, bar2 + 5},
      {"at tick 0", 0, 0, 0, 0},
      {"a downbeat before From", bar3, bar2, bar2, bar2},
      {"equal to From on a downbeat", bar2, bar2, bar2, bar2},
  };
  for (const Case& c : cases) {
    // Thru starts 10 ticks after From, which is not the wanted Thru of these rows, so a command
    // that did nothing would fail.
    Range(c.from, c.from + 10);
    seq->SetNow(c.now);
    m_lines.clear();
    EXPECT_TRUE(Exec(ID_SELECT_THRUNOW)) << c.what;
    EXPECT_EQ(c.wantFrom, sel->GetFrom()) << c.what;
    EXPECT_EQ(c.wantThru, sel->GetThru()) << c.what;
    // Only Thru is recorded, even in the row where From moves from bar 3 to bar 2.
    EXPECT_EQ(std::vector<std::string>{"(= Thru " + std::to_string(c.wantThru) + ")"}, m_lines) << c.what;
  }
}

TEST_F(DocSelectTest, FromNowAfterThruGivesAnEmptyRangeAtNowAndKeepsTheTracks) {
  sel->SelectTrack(2, TRUE);
  Range(0, 500);
  // Now 900 is past Thru 500, so Thru has to rise to 900 with From. Below, Now 40 is inside 0..500
  // and Thru stays.
  seq->SetNow(900);
  EXPECT_TRUE(Exec(ID_SELECT_FROMNOW));
  EXPECT_EQ(900, sel->GetFrom());
  EXPECT_EQ(900, sel->GetThru());
  EXPECT_TRUE(sel->IsTrackSelected(2));
  EXPECT_FALSE(sel->IsTrackSelected(1));
  EXPECT_EQ(std::vector<std::string>{"(= From 900)"}, m_lines);

  Range(0, 500);
  seq->SetNow(40);
  m_lines.clear();
  EXPECT_TRUE(Exec(ID_SELECT_FROMNOW));
  EXPECT_EQ(40, sel->GetFrom());
  EXPECT_EQ(500, sel->GetThru());
  EXPECT_EQ(std::vector<std::string>{"(= From 40)"}, m_lines);
}

TEST_F(DocSelectTest, FromStartThruEndAndTheLoopAndPunchRegions) {
  Range(300, 400);
  EXPECT_TRUE(Exec(ID_SELECT_FROMSTART));
  EXPECT_EQ(0, sel->GetFrom());
  EXPECT_EQ(400, sel->GetThru());
  // Both bounds lie past the song's end, so setting Thru to the end leaves From 5000 beyond it and
  // From must follow.
  Range(5000, 6000);
  EXPECT_TRUE(Exec(ID_SELECT_THRUEND));
  const LONG end = seq->GetEndTime();
  EXPECT_EQ(end, sel->GetFrom()) << "From becomes the end when it lay after it";
  EXPECT_EQ(end, sel->GetThru());
  // The end is recorded as the word End, not as a tick, and the move of From adds no line of its
  // own.
  EXPECT_EQ((std::vector<std::string>{"(= From 0)", "(= Thru End)"}), m_lines);

  seq->m_Shuttle.nStart = 200;
  seq->m_Shuttle.nEnd = 700;
  EXPECT_TRUE(Exec(ID_SELECT_LOOP));
  EXPECT_EQ(200, sel->GetFrom());
  EXPECT_EQ(700, sel->GetThru());
  seq->m_Shuttle.nEnd = 100;
  EXPECT_TRUE(Exec(ID_SELECT_LOOP));
  EXPECT_EQ(200, sel->GetFrom()) << "a loop end before its start: empty at the start";
  EXPECT_EQ(200, sel->GetThru());
  seq->m_nPunchIn = 60;
  seq->m_nPunchOut = 80;
  EXPECT_TRUE(Exec(ID_SELECT_PUNCH));
  EXPECT_EQ(60, sel->GetFrom());
  EXPECT_EQ(80, sel->GetThru());
  // The two lines are those of the From Start and Thru End commands above; m_lines was not cleared
  // since.
  EXPECT_EQ(2u, m_lines.size()) << "the regions record nothing";
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo()) << "nothing of them enters the history";
}

TEST_F(DocSelectTest, AllAndNoneRecordTheirThreeLines) {
  EXPECT_TRUE(Exec(ID_SELECT_ALL));
  EXPECT_FALSE(sel->IsEventSelectionEmpty());
  EXPECT_EQ(0, sel->GetFrom());
  EXPECT_EQ(seq->GetEndTime() + 1, sel->GetThru());
  EXPECT_TRUE(Enabled(ID_SELECT_BYFILTER));
  // A Now other than 0 tells the live range 77..77 apart from the recorded 0..0.
  seq->SetNow(77);
  EXPECT_TRUE(Exec(ID_SELECT_NONE));
  EXPECT_TRUE(sel->IsEventSelectionEmpty());
  EXPECT_EQ(77, sel->GetFrom()) << "the live range is Now..Now";
  EXPECT_EQ(77, sel->GetThru());
  EXPECT_EQ((std::vector<std::string>{"(TrackSelect 1 -1)", "(= From 0)", "(= Thru End)", "(TrackSelect 0 -1)",
                                      "(= From 0)", "(= Thru 0)"}),
            m_lines);
  EXPECT_FALSE(Enabled(ID_SELECT_BYFILTER)) << "filtering needs selected events";
  EXPECT_FALSE(Enabled(ID_SELECT_SIBLINGS));
  for (UINT id : {ID_SELECT_ALL, ID_SELECT_NONE, ID_SELECT_BYTIME, ID_SELECT_FROMNOW, ID_SELECT_THRUNOW,
                  ID_SELECT_FROMSTART, ID_SELECT_THRUEND, ID_SELECT_LOOP, ID_SELECT_PUNCH})
    EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(DocSelectTest, SelectByTimeCancelledChangesAndRecordsNothing) {
  Range(100, 200);
  // No range here holds -1, so the checks below also show that the hook ran.
  LONG shownFrom = -1, shownThru = -1;
  CDialog::SetModalHook([&](CDialog* d) {
    auto* dlg = dynamic_cast<CSelectByTimeDlg*>(d);
    ASSERT_NE(nullptr, dlg);
    shownFrom = dlg->m_from.m_nValue;
    shownThru = dlg->m_thru.m_nValue;
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)d->GetDlgItem(IDCANCEL)->m_hWnd);
  });
  // Exec is true even for a cancelled dialog, so the unchanged range and empty m_lines are what
  // prove the cancel.
  EXPECT_TRUE(Exec(ID_SELECT_BYTIME));
  EXPECT_EQ(100, shownFrom);
  EXPECT_EQ(200, shownThru);
  EXPECT_EQ(100, sel->GetFrom());
  EXPECT_EQ(200, sel->GetThru());
  EXPECT_TRUE(m_lines.empty());

  // OK with From typed as the second measure's downbeat.
  const LONG bar2 = Bar(2);
  CDialog::SetModalHook([&](CDialog* d) {
    CString text;
    // The text is formatted with the song at hand, so the dialog can read it back as the same
    // tick.
    CPropTime(bar2).ToString(text, seq);
    d->GetDlgItem(IDC_SELECT_FROM)->SetWindowText(text);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)d->GetDlgItem(IDOK)->m_hWnd);
  });
  EXPECT_TRUE(Exec(ID_SELECT_BYTIME));
  // The hook is static and captures locals of this test by reference, so it must not outlive them.
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(bar2, sel->GetFrom());
  EXPECT_EQ(bar2, sel->GetThru()) << "Thru before From: the selection's own rule";
  // The recorded Thru is the 200 left in the dialog, while the live Thru has been raised to bar2.
  EXPECT_EQ((std::vector<std::string>{"(= From " + std::to_string(bar2) + ")", "(= Thru 200)"}), m_lines);
}

TEST_F(DocSelectTest, ByFilterAsksForFilterZeroAndKeepsOnlyTheEventsThatPassIt) {
  ASSERT_TRUE(AllocEventFilters(-1, 1));  // as the program does at start
  // The filter command is enabled only while events are selected, so everything is selected first.
  ASSERT_TRUE(Exec(ID_SELECT_ALL));
  ASSERT_FALSE(sel->IsEventSelectionEmpty());
  std::string caption;
  // Cancel: nothing changes, nothing is recorded.
  m_lines.clear();
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    CString t;
    s->GetWindowText(t);
    caption = (LPCSTR)t;
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_TRUE(Exec(ID_SELECT_BYFILTER));
  EXPECT_EQ(caption, "Event Filter - Select Some");
  EXPECT_FALSE(sel->IsEventSelectionEmpty()) << "Cancel keeps the selection";
  EXPECT_TRUE(m_lines.empty());
  // None of the kinds, OK: the page's lines are recorded and every selected
  // event (all notes) leaves the selection.
  CPropertySheet::SetModalHook([](CPropertySheet* s) {
    CPropertyPage* page = s->GetActivePage();
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILT_NONE, BN_CLICKED), 0);
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_TRUE(Exec(ID_SELECT_BYFILTER));
  CPropertySheet::SetModalHook(nullptr);
  EXPECT_TRUE(sel->IsEventSelectionEmpty()) << "every selected event was a note";
  EXPECT_FALSE(m_lines.empty()) << "the page's settings as script lines";
  // The next filtering starts from what was chosen: notes left out.
  EventFilter* filter = GetEventFilter(0);
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->kinds[EFK_NOTE], 0u);
  AllocEventFilters(-1, 1);
}
