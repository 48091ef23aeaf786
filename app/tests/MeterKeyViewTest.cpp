// The meter/key view on a real song: its rows' text, the first entry that
// can be changed but not deleted, Insert, Change and Delete each one undo
// snapshot (an unchanged OK too), the list refilled on a key change, the
// rows' selection and the time range they select, the caret on Now, the
// 44-byte layout and the factory's entry.
#include <tuple>

#include "AfxCtrl.h"
#include "CMemFile.h"
#include "CMeterKeyMap.h"
#include "CMeterKeyView.h"
#include "CMeterKeyViewFactory.h"
#include "CStream.h"
#include "CTrack.h"
#include "DocCommandTestSupport.h"
#include "MapViewsTestSupport.h"
#include "MapsRes.h"
#include "UndoTestSupport.h"

using namespace mapstest;

namespace {

using Meters = std::vector<std::tuple<LONG, LONG, LONG, LONG>>;

// Edits the meter and key map through the meter/key view and checks both sides: Entries reads the
// song's map, Row the text in the view's list box. Add changes the map directly and so leaves no
// undo step, while edits made through the view do. OpenView must come before the helpers that use
// m_view. Selected rows set the song's time range and Now, and a range or Now changed elsewhere
// comes back as selected rows and the caret.
class MeterKeyViewTest : public MapViewTest {
 protected:
  CMeterKeyView* OpenView() {
    m_view = Open<CMeterKeyView>(ID_VIEW_METERKEY, CMeterKeyViewFactory::GetInstance());
    return m_view;
  }
  CMeterKeyMap* Map() { return m_seq->GetMeterKeyMap(); }
  void Add(LONG measure, LONG beats, LONG exp, LONG key) {
    CMeterEntry e{};
    e.nMeasure = measure;
    e.nBeats = beats;
    e.nBeatExp = exp;
    e.nKey = key;
    ASSERT_TRUE(Map()->Insert(e));
  }
  Meters Entries() {
    Meters out;
    for (int i = 0; i < Map()->GetCount(); ++i) {
      const CMeterEntry* e = Map()->GetEntry(i);
      out.emplace_back(e->nMeasure, e->nBeats, e->nBeatExp, e->nKey);
    }
    return out;
  }
  CString Row(int i) {
    CString s;
    m_view->m_list.GetText(i, s);
    return s;
  }
  BOOL Enabled(UINT id) { return doccmdtest::Update(m_view, id).bEnabled; }
  void Command(UINT id) { m_view->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  CMeterKeyView* m_view = nullptr;
};

}  // namespace

TEST_F(MeterKeyViewTest, ARowShowsMeasureMeterAndKeyInFixedPlaces) {
  struct Case {
    LONG measure, beats, exp, key;
    const char* text;
  };
  // The measure takes five places and the two numbers of the meter two each, padded on the left.
  // The lower number is 2 to the power of the exponent: 4 gives 16, 0 gives 1.
  const Case cases[] = {
      {12, 3, 3, 0, "   12\t 3/ 8\tC"},
      {1, 4, 2, -7, "    1\t 4/ 4\t7 Flats (C-Flat)"},
      {12345, 12, 4, 7, "12345\t12/16\t7 Sharps (C-Sharp)"},
      {7, 5, 0, 2, "    7\t 5/ 1\t2 Sharps (D)"},
  };
  for (const Case& c : cases) {
    CMeterEntry e{};
    e.nMeasure = c.measure;
    e.nBeats = c.beats;
    e.nBeatExp = c.exp;
    e.nKey = c.key;
    EXPECT_STREQ(CMeterKeyView::RowText(e), c.text);
  }
}

TEST_F(MeterKeyViewTest, TheFirstRowCanBeChangedButNotDeleted) {
  Add(5, 3, 3, 1);
  ASSERT_NE(nullptr, OpenView());
  ASSERT_EQ(m_view->m_list.GetCount(), 2);
  Select(m_view->m_list, {0}, 0);
  EXPECT_FALSE(Enabled(ID_METERKEY_DELETE));
  EXPECT_TRUE(Enabled(ID_METERKEY_CHANGE));
  EXPECT_TRUE(Enabled(ID_METERKEY_INSERT));
  // Counted from here, so that beeps from opening the view or selecting do not matter.
  const int beeps = m_beeps.n;
  Key(m_view->m_list, VK_DELETE);
  EXPECT_EQ(m_beeps.n, beeps + 1) << "Delete cannot be done: the list beeps";
  EXPECT_EQ(Map()->GetCount(), 2);
  // Row 1 could be deleted alone; row 0 in the selection blocks the whole command instead of being
  // left out.
  Select(m_view->m_list, {0, 1}, 1);
  EXPECT_FALSE(Enabled(ID_METERKEY_DELETE)) << "row 0 among the selected";
  EXPECT_FALSE(Enabled(ID_METERKEY_CHANGE)) << "two rows";
  Select(m_view->m_list, {1}, 1);
  EXPECT_TRUE(Enabled(ID_METERKEY_DELETE));
  Key(m_view->m_list, VK_DELETE);
  EXPECT_EQ(m_beeps.n, beeps + 1);
  EXPECT_EQ(Entries(), (Meters{{1, 4, 2, 0}})) << "Delete posted and done";
  EXPECT_EQ(m_view->m_list.GetCount(), 1);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Entries(), (Meters{{1, 4, 2, 0}, {5, 3, 3, 1}}));
  EXPECT_EQ(m_view->m_list.GetCount(), 2) << "the hint refills the list";
}

TEST_F(MeterKeyViewTest, ChangeReplacesTheEntryAndAnUnchangedOKIsStillOneStep) {
  ASSERT_NE(nullptr, OpenView());
  Select(m_view->m_list, {0}, 0);
  // Only the key: the row shows it.
  CDialog::SetModalHook([](CDialog* d) {
    ((CComboBox*)d->GetDlgItem(IDC_METERKEY_KEY))->SetCurSel(7 + 3);
    Click(d, IDOK);
  });
  // The picked row 7 + 3 is the key 3, three sharps.
  Command(ID_METERKEY_CHANGE);
  EXPECT_EQ(Entries(), (Meters{{1, 4, 2, 3}}));
  EXPECT_STREQ(Row(0), "    1\t 4/ 4\t3 Sharps (A)");
  EXPECT_EQ(UndoSteps(), 1);
  // Nothing changed: still an identical copy in one step.
  Select(m_view->m_list, {0}, 0);
  CDialog::SetModalHook([](CDialog* d) { Click(d, IDOK); });
  Command(ID_METERKEY_CHANGE);
  EXPECT_EQ(Entries(), (Meters{{1, 4, 2, 3}}));
  // OK counts as a change even when the entry stays the same, so the first Undo below takes back a
  // step without a visible effect.
  EXPECT_EQ(UndoSteps(), 2);
  // Cancel adds nothing.
  CDialog::SetModalHook([](CDialog* d) { Click(d, IDCANCEL); });
  Command(ID_METERKEY_CHANGE);
  EXPECT_EQ(UndoSteps(), 2);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Entries(), (Meters{{1, 4, 2, 0}}));
}

TEST_F(MeterKeyViewTest, InsertStartsAtNowsMeasureAndReplacesAnEntryThere) {
  Add(5, 3, 3, 1);
  ASSERT_NE(nullptr, OpenView());
  m_seq->SetNow(Map()->MbtToTicks(8, 2, 0));
  // Read before the insert: entry 1 is measure 5, the region that holds Now.
  const LONG regionStart = Map()->GetEntry(1)->nTick;
  CString shown;
  CDialog::SetModalHook([&](CDialog* d) {
    d->GetDlgItem(IDC_METERKEY_MEASURE)->GetWindowText(shown);
    // Just the beats are typed; beat value 3 and key 1 come from the entry at measure 5, while the
    // measure shown is Now's own, 8.
    d->GetDlgItem(IDC_METERKEY_BEATS)->SetWindowText("6");
    Click(d, IDOK);
  });
  Command(ID_METERKEY_INSERT);
  EXPECT_STREQ(shown, "8") << "the measure that holds Now";
  EXPECT_EQ(Entries(), (Meters{{1, 4, 2, 0}, {5, 3, 3, 1}, {8, 6, 3, 1}}));
  EXPECT_EQ(m_seq->GetNow(), regionStart) << "Now goes to the start of the region that was in force";
  EXPECT_EQ(m_view->m_list.GetCount(), 3);
  // At measure 5, where an entry stands: it is replaced.
  m_seq->SetNow(Map()->GetEntry(1)->nTick);
  CDialog::SetModalHook([&](CDialog* d) {
    d->GetDlgItem(IDC_METERKEY_BEATS)->SetWindowText("2");
    Click(d, IDOK);
  });
  Command(ID_METERKEY_INSERT);
  // Still three entries: a second one at measure 5 would leave that measure with two meters.
  EXPECT_EQ(Entries(), (Meters{{1, 4, 2, 0}, {5, 2, 3, 1}, {8, 6, 3, 1}}));
  EXPECT_EQ(UndoSteps(), 2);
}

TEST_F(MeterKeyViewTest, SelectingRowsSelectsTheirTimeAndMovesNowUnlessPlaying) {
  Add(3, 4, 2, 0);
  Add(5, 3, 2, 0);
  // Gives the song a last event, which is where the last row's range ends.
  undotest::AddClip(m_seq, 0, {0, 5000});
  ASSERT_NE(nullptr, OpenView());
  CTrkEvtSelection* sel = m_doc->GetSelection();
  const LONG t3 = Map()->GetEntry(1)->nTick, t5 = Map()->GetEntry(2)->nTick;
  Select(m_view->m_list, {0, 1}, 1);
  EXPECT_EQ(sel->GetFrom(), 0);
  // Row 1 lasts until the entry at t5 takes over, so the range ends one tick before it.
  EXPECT_EQ(sel->GetThru(), t5 - 1);
  EXPECT_EQ(m_seq->GetNow(), t3) << "the caret row's tick";
  Select(m_view->m_list, {2}, 2);
  EXPECT_EQ(sel->GetFrom(), t5);
  EXPECT_EQ(sel->GetThru(), m_seq->GetLastEventTime()) << "the last row runs to the song's last event";
  // Rows inside the range show selected after a change elsewhere.
  sel->SetTimeRange(t3, t5);
  // The notice makes the view select the rows whose ticks lie in the range, both ends included: t3
  // and t5 do, tick 0 does not.
  m_doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
  EXPECT_EQ(Selected(m_view->m_list), (std::vector<int>{1, 2}));
  // While playing the range follows, Now does not.
  CAppShell::Get()->m_bPlaying = TRUE;
  // No row starts at tick 10, so a move of Now to the selected row would show.
  m_seq->SetNow(10);
  Select(m_view->m_list, {1}, 1);
  EXPECT_EQ(m_seq->GetNow(), 10);
  EXPECT_EQ(sel->GetFrom(), t3);
  CAppShell::Get()->m_bPlaying = FALSE;
  // Now moved elsewhere moves the caret.
  m_seq->SetNow(t5 + 10);
  // t5 + 10 is past the last entry's start, so the caret belongs on that row, index 2.
  m_doc->UpdateAllViews(nullptr, 13, nullptr);
  EXPECT_EQ(m_view->m_list.GetCaretIndex(), 2);
}

TEST_F(MeterKeyViewTest, TheLayoutIsTheFramesPlacementAlone) {
  ASSERT_NE(nullptr, OpenView());
  CMemFile out;
  ASSERT_TRUE(m_view->SaveLayout(&out));
  // 44 bytes is the size of a WINDOWPLACEMENT with 32-bit fields.
  EXPECT_EQ(out.GetLength(), 44u);
  out.SeekToBegin();
  LayoutChunkHeader h{CMeterKeyViewFactory::kGuid, 44};
  EXPECT_TRUE(m_view->LoadLayout(&out, &h, 44, 0));
  // A chunk shorter than the 44 bytes must be refused.
  CMemFile shorter;
  shorter.Write("0123456789", 10);
  shorter.SeekToBegin();
  LayoutChunkHeader h10{CMeterKeyViewFactory::kGuid, 10};
  EXPECT_FALSE(m_view->LoadLayout(&shorter, &h10, 10, 0));
  CString title;
  m_view->GetFrameTitle(title);
  EXPECT_NE(title.Find(" - Meter/Key"), -1) << title.GetString();
  GUID g{};
  CMeterKeyViewFactory::GetInstance()->GetGUID(&g);
  EXPECT_TRUE(g == CMeterKeyViewFactory::kGuid);
  // A registry of the test's own, so the application's table stays as it is.
  CBaseAppViewFactory::Registry r;
  RegisterMapViewFactories(&r);
  EXPECT_EQ(r[ID_VIEW_METERKEY], CMeterKeyViewFactory::GetInstance());
}
