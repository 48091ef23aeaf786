// The markers view on a real song: its rows, Insert (with and without the
// dialog), Delete of several markers as one step, Lock on mixed and on
// matching selections, a tempo change re-sorting the list while locked
// markers keep their real time, the selected time range, and printing to
// PDF pages that continue with the same heads.
#include <QPainter>

#include <cstdlib>
#include <string>

#include "AfxFontDialog.h"
#include "PdfTestSupport.h"
#include "CDocCommandHooks.h"
#include "CMarkerDlg.h"
#include "CMarkerList.h"
#include "CMarkersView.h"
#include "CMarkersViewFactory.h"
#include "CModifyTempo.h"
#include "CPrintInfo.h"
#include "CTempoMap.h"
#include "DocCommandTestSupport.h"
#include "MapViewsTestSupport.h"
#include "MapsRes.h"
#include "MarkerDlgRes.h"
#include "UndoTestSupport.h"

using namespace mapstest;

namespace {

using pdftest::PdfPages;

// Works the markers view through selections, key presses and command messages, and compares the
// outcome in the song's marker list, the view's list box and the undo history. Each test adds its
// markers first, then calls OpenView, which fills the m_view that the command helpers use, so
// those must not run before it. Names and Locks read the song's list in its sorted order, the
// order in which the tests address the rows. Where a command opens a dialog, a modal hook plays
// the user's part.
class MarkersViewTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    InstallMarkerDialog();
  }
  CMarkersView* OpenView() {
    m_view = Open<CMarkersView>(ID_VIEW_MARKERS, CMarkersViewFactory::GetInstance());
    return m_view;
  }
  CMarkerList* List() { return m_seq->GetMarkers(); }
  // The time base is set before SetTime, so the entry already says how it keeps its time when the
  // ticks are stored. A failed ASSERT leaves this helper alone, not the test that called it.
  void Add(LONG ticks, const char* name, BOOL locked = FALSE) {
    CMarkerEntry m;
    m.strName = name;
    m.nTimeBase = locked ? CMarkerEntry::Frames : CMarkerEntry::Ticks;
    List()->SetTime(m, ticks);
    ASSERT_TRUE(List()->Add(m));
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int i = 0; i < List()->GetCount(); ++i) out.push_back(List()->GetAt(i)->strName);
    return out;
  }
  std::vector<int> Locks() {
    std::vector<int> out;
    for (int i = 0; i < List()->GetCount(); ++i) out.push_back(List()->GetAt(i)->nTimeBase != CMarkerEntry::Ticks);
    return out;
  }
  BOOL Enabled(UINT id) { return doccmdtest::Update(m_view, id).bEnabled; }
  // 0 is unchecked, 2 the undecided state that a mixed selection gives.
  int Check(UINT id) { return doccmdtest::Update(m_view, id).nCheck; }
  void Command(UINT id) { m_view->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  CMarkersView* m_view = nullptr;
};

}  // namespace

TEST_F(MarkersViewTest, DeletingSeveralMarkersIsOneStep) {
  for (LONG t : {0, 480, 960, 1440}) Add(t, ("M" + std::to_string(t)).c_str());
  ASSERT_NE(nullptr, OpenView());
  ASSERT_EQ(m_view->m_list.GetCount(), 4);
  Select(m_view->m_list, {}, 0);
  EXPECT_FALSE(Enabled(ID_MARKER_DELETE));
  Select(m_view->m_list, {0, 2, 3}, 3);
  EXPECT_TRUE(Enabled(ID_MARKER_DELETE));
  EXPECT_FALSE(Enabled(ID_MARKER_PROPERTIES));
  // The rows shift as markers go: once M0 is gone, M960 is at index 1 and no longer at 2. Deleting
  // by the old indices in rising order would hit the wrong markers.
  Key(m_view->m_list, VK_DELETE);
  EXPECT_EQ(Names(), (std::vector<std::string>{"M480"}));
  EXPECT_EQ(m_view->m_list.GetCount(), 1);
  EXPECT_EQ(UndoSteps(), 1);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Names(), (std::vector<std::string>{"M0", "M480", "M960", "M1440"}));
  EXPECT_EQ(m_view->m_list.GetCount(), 4);
}

TEST_F(MarkersViewTest, LockUnlocksAMixedSelectionAndLeavesMatchingOnesAlone) {
  Add(0, "A");
  Add(480, "B", TRUE);
  Add(960, "C");
  ASSERT_NE(nullptr, OpenView());
  struct Case {
    std::vector<int> rows;
    int check;
    std::vector<int> after;
    int steps;
  };
  // The cases depend on their order, each starting from the locks the one before left, and steps
  // is a running total. The song starts at 0, 1, 0; rows 0 and 1 are mixed, so both end unlocked.
  // Rows 0 and 2 then match and become 1, 0, 1, which makes the third selection mixed again.
  const Case cases[] = {
      {{0, 1}, 2, {0, 0, 0}, 1},  // mixed: all unlocked
      {{0, 2}, 0, {1, 0, 1}, 2},  // all unlocked: locked
      {{0, 1, 2}, 2, {0, 0, 0}, 3},
      {{}, 2, {0, 0, 0}, 3},  // nothing selected: disabled, nothing changes
  };
  for (const Case& c : cases) {
    Select(m_view->m_list, c.rows, c.rows.empty() ? 0 : c.rows.back());
    EXPECT_EQ(Check(ID_MARKER_LOCK), c.check) << c.rows.size();
    EXPECT_EQ(Enabled(ID_MARKER_LOCK), !c.rows.empty());
    Command(ID_MARKER_LOCK);
    EXPECT_EQ(Locks(), c.after) << c.rows.size();
    EXPECT_EQ(UndoSteps(), c.steps);
  }
  // Locking keeps each marker's time.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(List()->GetTicks(*List()->GetAt(i)), 480 * i);
  // The last step is the third case's, as the empty selection added none; undoing it gives back
  // the locks from before it.
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Locks(), (std::vector<int>{1, 0, 1}));
}

TEST_F(MarkersViewTest, InsertAsksForTheMarkerUnlessTheSongPlays) {
  ASSERT_NE(nullptr, OpenView());
  m_seq->SetNow(240);
  int dialogs = 0;
  // The hook acts for the user while the dialog is open. It counts the dialogs, so a command that
  // opens none leaves the count unchanged.
  CDialog::SetModalHook([&](CDialog* d) {
    ++dialogs;
    d->GetDlgItem(IDC_MARKER_NAME)->SetWindowText("Verse");
    Click(d, IDOK);
  });
  Command(ID_MARKER_INSERT);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Verse"}));
  CDialog::SetModalHook([&](CDialog* d) {
    ++dialogs;
    Click(d, IDCANCEL);
  });
  Command(ID_MARKER_INSERT);
  EXPECT_EQ(List()->GetCount(), 1) << "Cancel inserts nothing";
  // The playing flag belongs to the application, not to the song, so it is set back before the
  // checks.
  CAppShell::Get()->m_bPlaying = TRUE;
  m_seq->SetNow(480);
  Command(ID_MARKER_INSERT);
  CAppShell::Get()->m_bPlaying = FALSE;
  EXPECT_EQ(dialogs, 2) << "no dialog while playing";
  EXPECT_EQ(Names(), (std::vector<std::string>{"Verse", "A1"}));
  EXPECT_EQ(List()->GetTicks(*List()->GetAt(1)), 480);
  EXPECT_EQ(m_view->m_list.GetCount(), 2);
}

TEST_F(MarkersViewTest, ATempoChangeKeepsLockedMarkersInRealTimeAndResorts) {
  Add(960, "Locked", TRUE);
  // Tick 1000 lies between 960 and 1920, the locked marker's ticks before and after the change, so
  // the two markers must swap places.
  Add(1000, "Free");
  ASSERT_NE(nullptr, OpenView());
  std::string smpteBefore;
  // Formatted now, because the same ticks would give another time under the new tempo.
  m_seq->GetTempoMap()->FormatSmpte(List()->GetTicks(*List()->GetAt(0)), smpteBefore);
  CString mbtBefore;
  m_view->FormatMarker(*List()->GetAt(0), nullptr, &mbtBefore);
  // Twice the tempo: the locked marker's real time now falls at twice the ticks.
  ASSERT_TRUE(CModifyTempo::DoUndoable(m_seq, 0, CTempoEntry{0, 20000, 0}, nullptr));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Free", "Locked"})) << "re-sorted";
  const CMarkerEntry& locked = *List()->GetAt(1);
  std::string smpteAfter;
  m_seq->GetTempoMap()->FormatSmpte(List()->GetTicks(locked), smpteAfter);
  EXPECT_EQ(smpteAfter, smpteBefore);
  CString mbtAfter;
  m_view->FormatMarker(locked, nullptr, &mbtAfter);
  EXPECT_STRNE(mbtAfter, mbtBefore);
  EXPECT_EQ(List()->GetTicks(locked), 1920);
}

TEST_F(MarkersViewTest, SelectingMarkersSelectsTheTimeUpToTheNextOne) {
  Add(0, "A");
  Add(480, "B");
  Add(960, "C");
  undotest::AddClip(m_seq, 0, {0, 3000});
  ASSERT_NE(nullptr, OpenView());
  CTrkEvtSelection* sel = m_doc->GetSelection();
  Select(m_view->m_list, {0, 1}, 1);
  EXPECT_EQ(sel->GetFrom(), 0);
  // C starts at 960, so the range of A and B ends one tick earlier.
  EXPECT_EQ(sel->GetThru(), 959);
  EXPECT_EQ(m_seq->GetNow(), 480);
  Select(m_view->m_list, {2}, 2);
  EXPECT_EQ(sel->GetThru(), m_seq->GetLastEventTime());
  // With no row selected the range shrinks to the caret's marker, B at 480.
  Select(m_view->m_list, {}, 1);
  EXPECT_EQ(sel->GetFrom(), 480);
  EXPECT_EQ(sel->GetThru(), 480);
  // Changing the marker through its dialog: one step.
  Select(m_view->m_list, {1}, 1);
  EXPECT_TRUE(Enabled(ID_MARKER_PROPERTIES));
  CDialog::SetModalHook([](CDialog* d) {
    d->GetDlgItem(IDC_MARKER_NAME)->SetWindowText("Bridge");
    Click(d, IDOK);
  });
  Key(m_view->m_list, VK_RETURN);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "Bridge", "C"}));
}

TEST_F(MarkersViewTest, AListLongerThanAPagePrintsOnWithTheSameHeads) {
  if (system("which pdfinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdfinfo (poppler-utils) is missing";
  for (int i = 0; i < 150; ++i) Add(120 * i, ("Marker " + std::to_string(i)).c_str(), i % 3 == 0);
  ASSERT_NE(nullptr, OpenView());
  const std::string dir = fmtest::MakeTempDir("markersprint");
  const std::string pdf = dir + "/markers.pdf";
  AfxSetPrintToFile(pdf.c_str());
  EXPECT_TRUE(m_view->OnFilePrint());
  AfxSetPrintToFile(nullptr);
  const int pages = PdfPages(pdf);
  EXPECT_GE(pages, 2);
  EXPECT_LE(pages, 4) << "the page count is known once the last marker is placed";
  // Each page has the heads over the rule under them, in the same place.
  ASSERT_EQ(0, system(("pdftoppm -r 72 -gray -png '" + pdf + "' '" + dir + "/page' >/dev/null 2>&1").c_str()));
  // pdftoppm pads page numbers to the width of the highest one, so both spellings are tried; if
  // neither loads, the image stays null.
  auto pageImage = [&](int n) {
    QImage img;
    for (const char* fmt : {"%s/page-%d.png", "%s/page-%02d.png"}) {
      char path[512];
      std::snprintf(path, sizeof path, fmt, dir.c_str(), n);
      if (img.load(path)) break;
    }
    return img.convertToFormat(QImage::Format_Grayscale8);
  };
  // The rule is taken as the first row in the top third where over three fifths of the pixels are
  // dark: on a page 600 pixels wide, more than 360. -1 means that no such row was found.
  auto ruleRow = [](const QImage& img) {
    for (int y = 0; y < img.height() / 3; ++y) {
      int dark = 0;
      for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 128;
      if (dark > img.width() * 3 / 5) return y;
    }
    return -1;
  };
  const QImage first = pageImage(1), second = pageImage(2), last = pageImage(pages);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  const int rule = ruleRow(first);
  // The comparison below starts ten rows above the rule; a rule too near the top edge would make
  // it read outside the image.
  ASSERT_GT(rule, 10);
  EXPECT_EQ(ruleRow(second), rule);
  EXPECT_EQ(ruleRow(last), rule);
  int differ = 0;
  for (int y = rule - 10; y < rule - 1; ++y)
    for (int x = 0; x < first.width(); ++x) differ += first.pixel(x, y) != second.pixel(x, y);
  EXPECT_EQ(differ, 0) << "the same heads";
  // A strip just below the rule must differ, or page two would repeat the markers of page one.
  EXPECT_NE(first.copy(0, rule + 2, first.width(), 40), second.copy(0, rule + 2, second.width(), 40))
      << "other markers";
  // A font too large for one row ends after its page.
  AfxSetChooseFontHook([](CHOOSEFONT* cf) {
    // iPointSize counts tenths of a point, so this asks for 400 points.
    cf->iPointSize = 4000;
    return TRUE;
  });
  m_view->OnConfigurePrintFont();
  AfxSetChooseFontHook(nullptr);
  const std::string big = dir + "/big.pdf";
  AfxSetPrintToFile(big.c_str());
  m_view->OnFilePrint();
  AfxSetPrintToFile(nullptr);
  // The print must end although no row fits; starting new pages until one fits would go on without
  // end.
  EXPECT_EQ(PdfPages(big), 1);
}
