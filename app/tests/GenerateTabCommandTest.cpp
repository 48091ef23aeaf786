// Regenerate Tablature from a staff view: the candidates, the dialog and its
// per-track settings, and the command's one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "CCmdGenerateTab.h"
#include "CGenerateTabDlg.h"
#include "CTrackTuning.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "DialogTestSupport.h"
#include "GuitarRes.h"
#include "StaffViewTestSupport.h"

using namespace staffviewtest;

namespace {

// Fixture that drives the command in three ways: Apply directly, DoCommand with a modal hook that
// operates the dialog, and messages or view hints sent to an open staff view. The helpers read
// back only the first clip of a track, which is where the tests put their notes.
class GenerateTabTest : public StaffViewTest {
 protected:
  void SetUp() override {
    StaffViewTest::SetUp();
    // The dialog's last values are shared by the whole process, so they are saved here and put
    // back in TearDown. Otherwise the track and method chosen in one test would preset the dialog
    // in the next.
    m_kept = CGenerateTabDlg::Values();
  }
  void TearDown() override {
    // The hooks capture locals of the test body by reference, so none may stay installed once the
    // body has ended.
    CDialog::SetModalHook(nullptr);
    CGenerateTabDlg::Values() = m_kept;
    StaffViewTest::TearDown();
  }
  // Starts from an empty selection, so tracks picked by an earlier call in the same test do not
  // linger. The default end lies far beyond every note used here, which makes the range open-ended
  // in practice.
  CTrkEvtSelection* Select(std::vector<int> tracks, LONG from, LONG thru = 1000000) {
    CTrkEvtSelection* sel = m_doc->GetSelection();
    sel->SelectNone();
    for (int n : tracks) sel->SelectTrack(n, TRUE);
    sel->SetTimeRange(from, thru);
    return sel;
  }
  // Gives the strings in event order with 0 for a note that has none, so "1 0" means the first
  // note is on string 1 and the second is unassigned. Other events are skipped and do not shift
  // the list.
  std::string Strings(int nTrack) {
    std::string out;
    CStream* c = Track(nTrack)->GetClip(0);
    for (int i = 0; i < c->GetEventCount(); i++) {
      CEvent e = c->GetEventAt(i);
      if (e.GetType() != CEvent::Note) continue;
      if (!out.empty()) out += ' ';
      out += std::to_string(e.GetTabString());
    }
    return out;
  }
  // Adds the note first and then finds it again by time and pitch, since its index in the clip is
  // not known. Every event that matches gets the string, so two equal notes at one time could not
  // be told apart.
  void NoteOnString(int nTrack, LONG t, int nPitch, int nDur, int nString) {
    Note(nTrack, t, nPitch, nDur);
    CStream* c = Track(nTrack)->GetClip(0);
    for (int i = 0; i < c->GetEventCount(); i++) {
      CEvent e = c->GetEventAt(i);
      if ((LONG)e.GetTime() == t && e.GetKey() == nPitch) {
        e.SetTabString(nString);
        c->SetEvent(i, e);
      }
    }
  }
  // Asks through the normal command update routing, so the answer is the one a menu or toolbar
  // button would get.
  BOOL Enabled(CStaffView* v) {
    CCmdUI ui;
    ui.m_nID = ID_STAFF_REGENERATE_TAB;
    ui.DoUpdate(v, TRUE);
    return ui.m_bEnabled;
  }
  // Returns a bare pointer that the caller hands on to DoCommand or to the undo history; no test
  // deletes it.
  static CCmdGenerateTab* Cmd(CStaffView* v) { return new CCmdGenerateTab(v->m_pTracks); }
  static std::string Text(CDialog* d, int id) {
    CString s;
    d->GetDlgItemText(id, s);
    return std::string(s);
  }
  // SetCurSel sends no notification of its own, so LBN_SELCHANGE follows by hand. Without it the
  // dialog would go on editing the previous track.
  static void SelectTrackRow(CDialog* d, int row) {
    auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_TAB_TRACK_LIST));
    list->SetCurSel(row);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TAB_TRACK_LIST, LBN_SELCHANGE), (LPARAM)list->m_hWnd);
  }
  // Looks the method up by item data and not by row, so the order of the entries in the list does
  // not matter. As with the track list, the change has to be announced by hand.
  static void SelectMethod(CDialog* d, int nMethod) {
    auto* combo = static_cast<CComboBox*>(d->GetDlgItem(IDC_TAB_METHOD));
    for (int i = 0; i < combo->GetCount(); i++)
      if ((int)combo->GetItemData(i) == nMethod) combo->SetCurSel(i);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TAB_METHOD, CBN_SELCHANGE), (LPARAM)combo->m_hWnd);
  }
  // Setting a field's text does not move the focus, so this sends the message that a user leaving
  // the field would cause.
  static void LoseFocus(CDialog* d, int id) {
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)d->GetDlgItem(id)->m_hWnd);
  }
  CGenerateTabDlg::CValues m_kept;
};

// In the expected "1 2 1", the 64 and 59 that sound together take strings 1 and 2, and the 69 at
// 480 finds string 1 free again.
TEST_F(GenerateTabTest, RegeneratingIsOneUndoStepOfTheChosenTrackOnly) {
  Note(1, 0, 64, 120);
  Note(1, 0, 59, 120);
  Note(1, 480, 69, 120);
  CEvent cc;
  cc.InitChannel(CEvent::Control, 7, 90);
  cc.SetTime(240);
  Track(1)->GetClip(0)->AddEvent(cc);
  // Sorting moves the controller at 240 between the chord at 0 and the note at 480, which makes it
  // event 2, the index read below.
  Track(1)->GetClip(0)->SortEvents();
  Note(2, 0, 64, 120);
  CStaffView* v = Open({1, 2});
  ASSERT_NE(nullptr, v);
  Track(1)->m_pTuning->m_nMethod = 2;
  CTrkEvtSelection* sel = Select({1, 2}, 0);
  const int before = m_doc->GetUndoHistory().GetPos();
  const WORD ccTab = Track(1)->GetClip(0)->GetEventAt(2).GetTabWord();
  auto* cmd = Cmd(v);
  // Both tracks qualify, yet only the track number given to Apply is rewritten. Calling Apply
  // directly passes by the dialog.
  EXPECT_EQ(cmd->Candidates(CCmdGenerateTab::ShownTracks(v->m_pTracks), sel), (std::vector<int>{1, 2}));
  ASSERT_TRUE(cmd->Apply(sel, 1, {}));
  m_doc->GetUndoHistory().Add(cmd);
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), before + 1);
  EXPECT_EQ(Strings(1), "1 2 1");
  EXPECT_EQ(Strings(2), "0") << "another track's notes stay";
  EXPECT_EQ(Track(1)->GetClip(0)->GetEventAt(2).GetTabWord(), ccTab) << "a controller stays";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Strings(1), "0 0 0");
  ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
  EXPECT_EQ(Strings(1), "1 2 1");
}

// Notes of the measure before From hold their strings for the notes of the
// selection; those further back do not.
TEST_F(GenerateTabTest, TheMeasureBeforeTheSelectionIsContext) {
  struct Case {
    int nMeasure;  // where the sounding E4 starts, on string 1
    const char* want;
  };
  // The E4 sounds past the start of measure 3 in both cases. Starting in measure 2 it holds string
  // 1 and pushes the new note to string 2; starting in measure 1 it is not looked at, so the new
  // note gets string 1 too.
  for (const Case& c : {Case{2, "1 2"}, Case{1, "1 1"}}) {
    SCOPED_TRACE(c.nMeasure);
    CTarvelinDoc* doc = m_doc;
    // Both rounds use the same track, so the notes of the round before have to go first.
    Track(1)->GetClip(0)->RemoveAllEvents();
    NoteOnString(1, Tick(c.nMeasure), 64, (WORD)(Tick(4) - Tick(c.nMeasure)), 1);
    Note(1, Tick(3), 64, 120);
    // The view is opened in the first round and reused in the second.
    CStaffView* v = Views().empty() ? Open({1}) : Views()[0];
    ASSERT_NE(nullptr, v);
    auto* cmd = Cmd(v);
    ASSERT_TRUE(cmd->Apply(Select({1}, Tick(3)), 1, {}));
    doc->GetUndoHistory().Add(cmd);
    EXPECT_EQ(Strings(1), c.want);
  }
}

// Cancel changes nothing, also after the settings of another track were
// edited; OK stores every track's settings in its tuning with the command,
// and undo takes them back.
TEST_F(GenerateTabTest, TheDialogsSettingsGoIntoTheTuningsWithTheUndoStep) {
  Note(1, 0, 64, 120);
  Note(2, 0, 64, 120);
  Track(2)->SetName("Bass");
  CStaffView* v = Open({1, 2});
  ASSERT_NE(nullptr, v);
  Select({1, 2}, 0);
  EXPECT_TRUE(Enabled(v));
  // Copies taken before any edit, to compare with after Cancel and again after Undo.
  const TabSettings one = TabSettings::FromTuning(*Track(1)->m_pTuning);
  const TabSettings two = TabSettings::FromTuning(*Track(2)->m_pTuning);
  std::vector<std::string> rows;
  // Only installs the hook; the edits run later, when DoCommand opens the dialog. That is why
  // nPress is captured by value, as the parameter is gone by then, while rows outlives the hook's
  // use.
  auto edit = [&](int nPress) {
    CDialog::SetModalHook([&rows, nPress](CDialog* d) {
      auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_TAB_TRACK_LIST));
      rows.clear();
      for (int i = 0; i < list->GetCount(); i++) {
        CString s;
        list->GetText(i, s);
        rows.push_back(std::string(s));
      }
      SelectMethod(d, 1);  // track 1: Fixed, span 5
      d->SetDlgItemText(IDC_TAB_FINGER_SPAN, "5");
      // Track 1's span has to be taken over before the row changes, or the 5 would not be credited
      // to track 1.
      LoseFocus(d, IDC_TAB_FINGER_SPAN);
      SelectTrackRow(d, 1);  // track 2: MIDI Channel from channel 3
      SelectMethod(d, 3);
      // No focus change follows here, so OK itself has to pick up the typed text. The field counts
      // channels from 1 and the tuning from 0, so 3 is stored as 2.
      d->SetDlgItemText(IDC_TAB_FIRST_CHANNEL, "3");
      dlgtest::Press(d, nPress);
    });
  };
  edit(IDCANCEL);
  EXPECT_FALSE(m_doc->DoCommand(Cmd(v)));
  // The unnamed track 1 is listed with the number 2, one above the index the tests use; a named
  // track shows its name alone.
  EXPECT_EQ(rows, (std::vector<std::string>{"Untitled -- 2", "Bass"}));
  EXPECT_TRUE(TabSettings::FromTuning(*Track(1)->m_pTuning) == one);
  EXPECT_TRUE(TabSettings::FromTuning(*Track(2)->m_pTuning) == two);
  EXPECT_EQ(Strings(1), "0");

  edit(IDOK);
  ASSERT_TRUE(m_doc->DoCommand(Cmd(v)));
  const CTrackTuning& t1 = *Track(1)->m_pTuning;
  const CTrackTuning& t2 = *Track(2)->m_pTuning;
  EXPECT_EQ(t1.m_nMethod, 1);
  EXPECT_EQ(t1.m_nFingerSpan, 5);
  EXPECT_EQ(t2.m_nMethod, 3);
  EXPECT_EQ(t2.m_nFirstChannel, 2);
  EXPECT_EQ(CGenerateTabDlg::Values().nTrack, 2) << "the last track chosen";
  EXPECT_EQ(CGenerateTabDlg::Values().nMethod, 3);
  EXPECT_EQ(Strings(2), "0") << "channel 1 is no string from channel 3";
  EXPECT_EQ(Strings(1), "0") << "not the chosen track";
  // One undo takes back the settings of both tracks, although only track 2 was the chosen one.
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_TRUE(TabSettings::FromTuning(*Track(1)->m_pTuning) == one);
  EXPECT_TRUE(TabSettings::FromTuning(*Track(2)->m_pTuning) == two);
}

// A candidate must be both shown in the view and selected: track 3 is selected but not shown,
// track 1 shown but not selected. Adding track 1 to the selection is enough to enable the command.
TEST_F(GenerateTabTest, WithoutACandidateTheCommandIsDisabled) {
  Note(1, 0, 64, 120);
  Note(3, 0, 64, 120);
  CStaffView* v = Open({1});
  ASSERT_NE(nullptr, v);
  Select({3}, 0);
  EXPECT_FALSE(Enabled(v));
  BOOL shown = FALSE;
  // The hook should never run. If the dialog did open, it would be closed at once and noted in
  // shown instead of blocking the test.
  CDialog::SetModalHook([&](CDialog* d) {
    shown = TRUE;
    dlgtest::Press(d, IDOK);
  });
  EXPECT_FALSE(m_doc->DoCommand(Cmd(v)));
  EXPECT_FALSE(shown);
  Select({1, 3}, 0);
  EXPECT_TRUE(Enabled(v));
}

// 21 frets: a hand window at fret 19 four frets wide moves down to 17.
TEST_F(GenerateTabTest, TheHandWindowIsClampedToTheFrets) {
  Note(1, 0, 64, 120);
  CStaffView* v = Open({1});
  ASSERT_NE(nullptr, v);
  // A hand from fret 19 with span 4 would reach 19 + 4 = 23, past 21, so the lowest fret becomes
  // 21 - 4 = 17.
  Track(1)->m_pTuning->SetTabOptions(1, 4, 19, 0, FALSE, 21);
  Select({1}, 0);
  std::string span, lowest, frets;
  int boxSpan = -1, boxLowest = -1;
  CDialog::SetModalHook([&](CDialog* d) {
    span = Text(d, IDC_TAB_FINGER_SPAN);
    lowest = Text(d, IDC_TAB_LOWEST_FRET);
    frets = Text(d, IDC_TAB_FRETS);
    // The fret box keeps its own span and lowest fret, so it is compared as well as the text
    // fields.
    auto* dlg = static_cast<CGenerateTabDlg*>(d);
    boxSpan = dlg->GetFretBox().GetFingerSpan();
    boxLowest = dlg->GetFretBox().GetLowestFret();
    dlgtest::Press(d, IDCANCEL);
  });
  EXPECT_FALSE(m_doc->DoCommand(Cmd(v)));
  EXPECT_EQ(span, "4");
  EXPECT_EQ(lowest, "17");
  EXPECT_EQ(frets, "21");
  EXPECT_EQ(boxSpan, 4);
  EXPECT_EQ(boxLowest, 17);
}

TEST_F(GenerateTabTest, TheMethodEnablesItsControls) {
  struct Case {
    int nMethod;
    BOOL bHand, bChannel;
  };
  Note(1, 0, 64, 120);
  CStaffView* v = Open({1});
  ASSERT_NE(nullptr, v);
  Select({1}, 0);
  // Only method 1 uses the hand window and only method 3 the channel fields; method 2 uses
  // neither.
  for (const Case& c : {Case{1, TRUE, FALSE}, Case{2, FALSE, FALSE}, Case{3, FALSE, TRUE}}) {
    SCOPED_TRACE(c.nMethod);
    // The value -1 is neither TRUE nor FALSE, so the checks fail if the hook never ran.
    BOOL span = -1, lowest = -1, channel = -1, skip = -1, active = -1;
    CDialog::SetModalHook([&](CDialog* d) {
      SelectMethod(d, c.nMethod);
      span = d->GetDlgItem(IDC_TAB_FINGER_SPAN)->IsWindowEnabled();
      lowest = d->GetDlgItem(IDC_TAB_LOWEST_FRET)->IsWindowEnabled();
      channel = d->GetDlgItem(IDC_TAB_FIRST_CHANNEL)->IsWindowEnabled();
      skip = d->GetDlgItem(IDC_TAB_SKIP_CHANNEL10)->IsWindowEnabled();
      active = static_cast<CGenerateTabDlg*>(d)->GetFretBox().IsWindowActive();
      dlgtest::Press(d, IDCANCEL);
    });
    m_doc->DoCommand(Cmd(v));
    EXPECT_EQ(span, c.bHand);
    EXPECT_EQ(lowest, c.bHand);
    EXPECT_EQ(channel, c.bChannel);
    EXPECT_EQ(skip, c.bChannel);
    EXPECT_EQ(active, c.bHand);
  }
}

// With channel 10 skipped, a first channel typed as 10 steps over it in the
// direction it came from.
TEST_F(GenerateTabTest, SkippingChannel10StepsTheFirstChannelOverIt) {
  Note(1, 0, 64, 120);
  CStaffView* v = Open({1});
  ASSERT_NE(nullptr, v);
  Track(1)->m_pTuning->SetTabOptions(3, 4, 0, 10, FALSE, 21);  // channel 11
  Select({1}, 0);
  std::vector<std::string> seen;
  CDialog::SetModalHook([&](CDialog* d) {
    // CheckDlgButton changes the box without a click message, so BN_CLICKED is sent separately.
    d->CheckDlgButton(IDC_TAB_SKIP_CHANNEL10, BST_CHECKED);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TAB_SKIP_CHANNEL10, BN_CLICKED),
                   (LPARAM)d->GetDlgItem(IDC_TAB_SKIP_CHANNEL10)->m_hWnd);
    d->SetDlgItemText(IDC_TAB_FIRST_CHANNEL, "10");
    LoseFocus(d, IDC_TAB_FIRST_CHANNEL);
    seen.push_back(Text(d, IDC_TAB_FIRST_CHANNEL));  // down from 11
    d->SetDlgItemText(IDC_TAB_FIRST_CHANNEL, "10");
    LoseFocus(d, IDC_TAB_FIRST_CHANNEL);
    seen.push_back(Text(d, IDC_TAB_FIRST_CHANNEL));  // up from 9
    d->CheckDlgButton(IDC_TAB_SKIP_CHANNEL10, BST_UNCHECKED);
    // The third way to meet channel 10: it is already in the field when the box is checked, and
    // the result is 11.
    d->SetDlgItemText(IDC_TAB_FIRST_CHANNEL, "10");
    d->CheckDlgButton(IDC_TAB_SKIP_CHANNEL10, BST_CHECKED);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TAB_SKIP_CHANNEL10, BN_CLICKED),
                   (LPARAM)d->GetDlgItem(IDC_TAB_SKIP_CHANNEL10)->m_hWnd);
    seen.push_back(Text(d, IDC_TAB_FIRST_CHANNEL));
    dlgtest::Press(d, IDCANCEL);
  });
  m_doc->DoCommand(Cmd(v));
  EXPECT_EQ(seen, (std::vector<std::string>{"9", "11", "11"}));
}

// The automatic switch regenerates a changed track as the view updates:
// one undoable step that marks the song changed; an update that changes
// no string adds none.
TEST_F(GenerateTabTest, AutomaticRegenerationIsOneUndoStepPerTrack) {
  Note(1, 0, 64, 120);
  Note(2, 0, 59, 120);
  CStaffView* v = Open({1, 2});
  ASSERT_NE(nullptr, v);
  // Set directly on the tuning, outside any command, so the steps and the modified flag checked
  // below come from the regeneration alone.
  for (int n : {1, 2}) Track(n)->m_pTuning->SetGenerated(TRUE);
  m_doc->SetModifiedFlag(FALSE);
  const int before = m_doc->GetUndoHistory().GetPos();
  // The -1 names no single track, so both are due; the later call with 1 concerns track 1 only.
  m_doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, -1);
  AfxPumpMessages();
  EXPECT_EQ(Strings(1), "1");
  EXPECT_EQ(Strings(2), "2");
  // Two tracks changed, so there are two steps, track 1's first. The single Undo further down
  // therefore takes back track 2's.
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), before + 2);
  EXPECT_TRUE(m_doc->IsModified());
  m_doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, 1);
  AfxPumpMessages();
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), before + 2) << "nothing left to change";
  // Taken back, the step stays taken back: the track's switch is off.
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  AfxPumpMessages();
  m_doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, -1);
  AfxPumpMessages();
  // The hint would have given string 2 again if Undo had left the switch on, and the user could
  // never get rid of the step.
  EXPECT_EQ(Strings(2), "0");
  EXPECT_FALSE(Track(2)->m_pTuning->m_bGenerated);
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), before + 1);
  ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
  EXPECT_EQ(Strings(2), "2");
  EXPECT_TRUE(Track(2)->m_pTuning->m_bGenerated);
}

// Quick TAB gives the notes without a string theirs, as one undo step, and
// shows the tablature; a string the user gave stays.
TEST_F(GenerateTabTest, QuickTabGeneratesTheStringsNotesLack) {
  Note(1, 0, 64, 120);
  // The B would get string 2 open if it were generated. String 3 plays it at fret 4, so finding 3
  // afterwards proves that the given string was kept.
  NoteOnString(1, 0, 59, 120, 3);
  CStaffView* v = Open({1});
  ASSERT_NE(nullptr, v);
  const int before = m_doc->GetUndoHistory().GetPos();
  v->SendMessage(WM_COMMAND, ID_STAFF_QUICK_TAB);
  AfxPumpMessages();
  EXPECT_TRUE(Track(1)->m_pTuning->m_bTablature);
  EXPECT_EQ(Strings(1), "1 3");
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), before + 1);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Strings(1), "0 3");
}

TEST(FretBox, TheHandWindowEnclosesItsColumns) {
  struct Case {
    int span, lowest;
  };
  // A window in the middle, one at the left edge and one that ends at the last of 24 columns,
  // where the frame has no room to spare.
  for (const Case& c : {Case{4, 5}, Case{4, 0}, Case{2, 22}}) {
    CFretBoxCtl box(c.span, c.lowest);
    // 24 columns of 6 pixels and 4 pixels over, so the cell width comes out as 6.
    box.FitGrid(24 * 6 + 4, 40);
    const int cw = box.GetCellWidth();
    ASSERT_EQ(cw, 6);
    RECT r = box.GetHandRect();
    // The frame lies just outside the cells lowest .. lowest + span - 1.
    EXPECT_LE(r.left, c.lowest * cw);
    // For span 4 from fret 5 the left edge must lie in 25 to 30 and the right edge in 54 to 59, so
    // the frame is never a whole cell off.
    EXPECT_GT(r.left, (c.lowest - 1) * cw);
    EXPECT_GE(r.right, (c.lowest + c.span) * cw);
    EXPECT_LT(r.right, (c.lowest + c.span) * cw + cw);
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, box.GetGrid().right);
  }
}

}  // namespace
