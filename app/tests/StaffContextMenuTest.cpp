// The staff view's right button on the staff tools' fixture line: the
// event dialogs by what was hit, the frets of a tablature note and the
// view's menu of edit commands.
#include <gtest/gtest.h>

#include <algorithm>

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "CPropTime.h"
#include "CMenu.h"
#include "CTabMenu.h"
#include "DialogTestSupport.h"
#include "StaffEventDlgRes.h"
#include "StaffToolsTestSupport.h"

using namespace stafftoolstest;

namespace {

// Sends right-clicks to the staff view and answers whatever opens through hooks, so no dialog or
// menu waits for a user. The note and lyric editors and the last pedal and hairpin are static and
// outlive a test, so SetUp keeps copies and TearDown puts them back.
class StaffContextMenuTest : public StaffToolsTest {
 protected:
  void SetUp() override {
    StaffToolsTest::SetUp();
    m_savedNote = CStaffView::s_editNote;
    m_savedLyric = CStaffView::s_editLyric;
    m_savedPedalDown = CStaffToolHost::s_LastPedalDown;
    m_savedHairpin = CStaffToolHost::s_LastHairpin;
  }
  // The hooks may hold references to this fixture or to a test's locals, which are gone or about
  // to go, so they are removed before the base class tears down the view.
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    AfxSetTrackPopupHook(nullptr);
    CStaffView::s_editNote = m_savedNote;
    CStaffView::s_editLyric = m_savedLyric;
    CStaffToolHost::s_LastPedalDown = m_savedPedalDown;
    CStaffToolHost::s_LastHairpin = m_savedHairpin;
    StaffToolsTest::TearDown();
  }
  // WM_CONTEXTMENU carries screen coordinates, while the tests reckon in client ones, so the point
  // is converted first.
  void ContextAt(CPoint p) {
    m_view->ClientToScreen(&p);
    m_view->SendMessage(WM_CONTEXTMENU, (WPARAM)m_view->m_hWnd, MAKELPARAM(p.x, p.y));
  }
  // The staff below the piano track's first one, where the pedal marks are clicked.
  int Lower() const { return FirstStaff(kPiano) + 1; }
  // The dialog's template, with its fields filled as the test says.
  void Answer(UINT nTemplate, std::function<void(CDialog*)> fill, int nEnd = IDOK) {
    // The hook outlives this call, so it captures its arguments by value. It fills the fields
    // before pressing the button, since OK has to find them filled. It stays in place for later
    // dialogs until another Answer replaces it or TearDown removes it.
    CDialog::SetModalHook([this, nTemplate, fill, nEnd](CDialog* d) {
      m_nDialogs++;
      EXPECT_EQ(d->m_nTemplateId, nTemplate);
      if (fill) fill(d);
      dlgtest::Press(d, nEnd);
    });
  }
  // Returns the first event of the type, by clip and then by place in the clip, or null when the
  // track has none.
  const CEvent* Find(int nTrack, int nType) {
    for (int c = 0; c < Track(nTrack)->GetClipCount(); c++)
      for (int i = 0; i < Track(nTrack)->GetClip(c)->GetEventCount(); i++) {
        const CEvent* e = Track(nTrack)->GetClip(c)->GetEventRef(i);
        if (e->GetType() == nType) return e;
      }
    return nullptr;
  }

  int m_nDialogs = 0;
  std::function<BOOL(CEvent&, CTrack*, int, CWnd*)> m_savedNote;
  std::function<BOOL(CEvent&, CSeq*, CWnd*)> m_savedLyric;
  CEvent m_savedPedalDown, m_savedHairpin;
};

TEST_F(StaffContextMenuTest, TheSecondHeadOfATieShowsAMessageAndNoDialog) {
  Answer(IDD_PEDAL_PROPS, nullptr);
  int notes = 0;
  // Counts the call and then returns FALSE, so even a wrongly opened note editor would change
  // nothing but still be seen in the sum below.
  CStaffView::s_editNote = [&notes](CEvent&, CTrack*, int, CWnd*) { return ++notes, FALSE; };
  ContextAt(CPoint(X(480), Y(kTreble, StepOf(kTreble, G4))));
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Please click on the first of a series of tied noteheads");
  EXPECT_EQ(m_nDialogs + notes, 0);
}

// Value 0 leaves the pedal-down template; 127 makes the edited pedal it.
TEST_F(StaffContextMenuTest, APedalEditedDownBecomesTheTemplateAndUpDoesNot) {
  const CPoint at(X(480), PedalY(Lower()));
  CEvent before = CStaffToolHost::s_LastPedalDown;
  Answer(IDD_PEDAL_PROPS, [](CDialog* d) {
    CString value;
    d->GetDlgItemText(IDC_STAFF_PEDAL_VALUE, value);
    EXPECT_EQ(std::string(value), "127");
    d->SetDlgItemText(IDC_STAFF_PEDAL_VALUE, "0");
    // The dialog counts channels from 1 and the event from 0, so the 3 typed here is stored as 2.
    d->SetDlgItemText(IDC_STAFF_PEDAL_CHANNEL, "3");
  });
  const int steps = Steps();
  ContextAt(at);
  EXPECT_EQ(m_nDialogs, 1);
  EXPECT_EQ(Pedals(kPiano), (std::vector<std::pair<LONG, int>>{{480, 0}}));
  EXPECT_EQ(Find(kPiano, CEvent::Control)->GetChannel(), 2);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(CStaffToolHost::s_LastPedalDown.GetCtrlValue(), before.GetCtrlValue());
  Relaid();
  Answer(IDD_PEDAL_PROPS, [](CDialog* d) { d->SetDlgItemText(IDC_STAFF_PEDAL_VALUE, "127"); });
  ContextAt(at);
  EXPECT_EQ(Pedals(kPiano), (std::vector<std::pair<LONG, int>>{{480, 127}}));
  EXPECT_EQ(CStaffToolHost::s_LastPedalDown.GetCtrlValue(), 127);
  // This second dialog set only the value. The channel 2 is the one stored by the first edit, and
  // it reaches the template and the view along with the value 127.
  EXPECT_EQ(CStaffToolHost::s_LastPedalDown.GetChannel(), 2);
  EXPECT_EQ(m_view->m_nChannel, 2);
  // Cancel changes nothing.
  Relaid();
  Answer(IDD_PEDAL_PROPS, [](CDialog* d) { d->SetDlgItemText(IDC_STAFF_PEDAL_VALUE, "5"); }, IDCANCEL);
  ContextAt(at);
  EXPECT_EQ(Pedals(kPiano), (std::vector<std::pair<LONG, int>>{{480, 127}}));
}

// The fixture's hairpin is a crescendo (direction flag 1): the first radio
// button; choosing the second stores a zero flag.
TEST_F(StaffContextMenuTest, AHairpinOpensOnItsDirectionAndTheOtherIsStored) {
  int pin = -1;
  for (int i = 0; i < Clip(kTreble)->GetEventCount(); i++)
    if (Clip(kTreble)->GetEventRef(i)->GetType() == CEvent::Hairpin) pin = i;
  ASSERT_GE(pin, 0);
  CEvent up = *Clip(kTreble)->GetEventRef(pin);
  // The flag is set on a copy and written back, so the dialog has a crescendo to open on whatever
  // the song held.
  up.SetFlag4(TRUE);
  Clip(kTreble)->SetEvent(pin, up);
  Relaid();
  BOOL crescendo = FALSE;
  Answer(IDD_HAIRPIN_PROPS, [&crescendo](CDialog* d) {
    crescendo = d->IsDlgButtonChecked(IDC_STAFF_HAIRPIN_CRESCENDO) && !d->IsDlgButtonChecked(IDC_STAFF_HAIRPIN_DIMINUENDO);
    // CheckDlgButton changes only the button it names, so the first radio button has to be cleared
    // by hand or both would be checked.
    d->CheckDlgButton(IDC_STAFF_HAIRPIN_CRESCENDO, BST_UNCHECKED);
    d->CheckDlgButton(IDC_STAFF_HAIRPIN_DIMINUENDO, BST_CHECKED);
  });
  ContextAt(CPoint(X(600), ExpressionY(kTreble)));
  EXPECT_TRUE(crescendo);
  const CEvent* e = Find(kTreble, CEvent::Hairpin);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetData1(), 0);
  // The dialog's other fields were left alone, so the length must come through the edit as 240.
  EXPECT_EQ(e->GetNoteDuration(), 240);
  EXPECT_EQ(CStaffToolHost::s_LastHairpin.GetData1(), 0);
}

// An expression text moved to a time in the track's second clip goes into
// that clip.
TEST_F(StaffContextMenuTest, AnExpressionMovedIntoAnotherClipOfTheTrackMovesThere) {
  Text(kTreble, CEvent::Exprsn, 120, "dolce");
  CStream* second = CStream::Create(Track(kTreble), 0, TRUE);
  ASSERT_NE(second, nullptr);
  // The second clip starts at 1920 and its one note lasts 480, to 2400. The time 2040 typed below
  // therefore falls inside it, 120 after its start.
  second->SetStartTime(1920);
  CEvent marker;
  marker.Init(CEvent::Note, 1920);
  marker.SetKey(60);
  marker.SetVelocity(64);
  marker.SetNoteDuration(480);
  second->AddEvent(marker);
  second->SortEvents();
  Relaid();
  Answer(IDD_EXPRESSION_PROPS, [this](CDialog* d) {
    CString text;
    d->GetDlgItemText(IDC_STAFF_EVENT_TEXT, text);
    EXPECT_EQ(std::string(text), "dolce");
    CString t;
    // The time is written out by CPropTime with the song at hand, so the field gets text in the
    // program's own time format rather than a bare tick count.
    CPropTime(2040).ToString(t, m_seq);
    d->SetDlgItemText(IDC_STAFF_EVENT_TIME, t);
    d->SetDlgItemText(IDC_STAFF_EVENT_TEXT, "espressivo");
  });
  ContextAt(CPoint(X(120), ExpressionY(kTreble)));
  EXPECT_EQ(m_nDialogs, 1);
  // Each comparison adds 1 or 0, so the sum is the number of expression texts in the clip.
  // Counting both clips shows that the text was moved and not copied.
  auto count = [](CStream* c) {
    int n = 0;
    for (int i = 0; i < c->GetEventCount(); i++) n += c->GetEventRef(i)->GetType() == CEvent::Exprsn;
    return n;
  };
  EXPECT_EQ(count(Clip(kTreble)), 0);
  ASSERT_EQ(count(second), 1);
  LONG t = 0;
  for (int i = 0; i < second->GetEventCount(); i++) {
    // The time read back is on the song's scale: 2040 as typed, not 120 from the clip's start.
    const CEvent* e = second->GetEventRef(i, &t);
    if (e->GetType() == CEvent::Exprsn) {
      EXPECT_EQ(std::string(e->GetText()), "espressivo");
      EXPECT_EQ(t, 2040);
    }
  }
}

TEST_F(StaffContextMenuTest, NotesAndLyricsGoThroughTheirDialogs) {
  // No key signature has this value, so the check below fails if the note editor is never called.
  int key = -99;
  CStaffView::s_editNote = [&key](CEvent& e, CTrack*, int nKey, CWnd*) {
    key = nKey;
    e.SetKey(e.GetKey() + 2);
    return TRUE;
  };
  CStaffView::s_editLyric = [](CEvent& e, CSeq*, CWnd*) {
    e.SetText("lo");
    return TRUE;
  };
  ContextAt(CPoint(X(0) + 1, Y(kTreble, StepOf(kTreble, B4))));
  EXPECT_EQ(key, 1);  // G major
  EXPECT_GE(IndexOf(kTreble, 0, B4 + 2), 0);
  Relaid();
  ContextAt(CPoint(X(0), LyricY(kTreble)));
  EXPECT_EQ(std::string(Find(kTreble, CEvent::Lyric)->GetText()), "lo");
}

// A fret number offers the frets of its string; a fret command writes the
// pitch on that string, unless the note changed since the menu opened.
TEST_F(StaffContextMenuTest, AFretCommandSetsThePitchOnTheNotesString) {
  const StaffRecord& st = m_view->m_Staves[FirstStaff(kGuitar)];
  const int T = m_view->StaffSpace() * 9 / 8;
  // The strings lie T apart from nTabY down, so string 5 is four gaps below the first: with a
  // staff space of 8, T is 9 and the string 36 lower. Subtracting the origin turns the view's
  // height into a client one.
  const CPoint p(X(0) + 1, st.nTabY + 4 * T - m_view->m_nYOrigin);  // string 5, fret 2
  // The popup hook returns this 0, which chooses nothing. The menu closes without a command and
  // the test gives the fret command itself.
  UINT chosen = 0;
  int items = 0;
  AfxSetTrackPopupHook([&](HMENU menu, POINT, CWnd*) -> UINT {
    items = CMenu::FromHandle(menu)->GetMenuItemCount();
    return chosen;
  });
  ContextAt(p);
  EXPECT_EQ(items, 20);  // frets 0..19
  ASSERT_TRUE(m_view->HasSavedTabHit());
  EXPECT_TRUE(m_view->OnFretCommand(5));
  // The string's open pitch is 45, so fret 2 was 47 and fret 5 makes it 50.
  EXPECT_GE(IndexOf(kGuitar, 0, 45 + 5), 0);
  // The command uses up the saved hit, so the next one needs a new right-click.
  EXPECT_FALSE(m_view->HasSavedTabHit());
  // The note changes after the menu opened: the command leaves it alone.
  Relaid();
  ContextAt(p);
  ASSERT_TRUE(m_view->HasSavedTabHit());
  const int at = IndexOf(kGuitar, 0, 50);
  CEvent changed = *Clip(kGuitar)->GetEventRef(at);
  // Only the velocity changes. Pitch and string still match the saved hit, yet that is enough for
  // the command to be refused.
  changed.SetVelocity(30);
  Clip(kGuitar)->SetEvent(at, changed);
  EXPECT_FALSE(m_view->OnFretCommand(7));
  EXPECT_GE(IndexOf(kGuitar, 0, 50), 0);
  // Fret 7 would have given 45 + 7 = 52, so its absence shows that nothing was written.
  EXPECT_EQ(IndexOf(kGuitar, 0, 52), -1);
}

TEST_F(StaffContextMenuTest, EmptySpaceOpensTheEditMenu) {
  std::vector<UINT> ids;
  // The items are read while the menu is open, and returning 0 closes it without running any of
  // them.
  AfxSetTrackPopupHook([&](HMENU menu, POINT, CWnd*) -> UINT {
    CMenu* m = CMenu::FromHandle(menu);
    for (int i = 0; i < m->GetMenuItemCount(); i++) ids.push_back(m->GetMenuItemID(i));
    return 0;
  });
  ContextAt(CPoint(X(120), Y(kTreble, StepOf(kTreble, G4))));
  ASSERT_FALSE(ids.empty());
  EXPECT_NE(std::find(ids.begin(), ids.end(), (UINT)ID_STAFF_LAYOUT), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), 32865u), ids.end());
  EXPECT_EQ(ids.back(), 32873u);
}

}  // namespace
