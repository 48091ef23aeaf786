// Editing the event list in place: cell edits and their undo, time edits
// that move the event and the cursor, kinds that vanish, track edits,
// Insert on an empty list, value drags, audition; the Kind of Event and
// Event Manager dialogs.
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

#include "CAudEvent.h"
#include "CCellPropEditCtrl.h"
#include "CDialog.h"
#include "CEventKindDlg.h"
#include "CEventListManagerDlg.h"
#include "CEvtSel.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "EventListRes.h"
#include "EventListTestSupport.h"

using namespace evltest;
using undotest::AddEvent;
using undotest::Ctrl;
using undotest::Note;

namespace {

class EventListEditTest : public EventListTest {
 protected:
  void TearDown() override {
    CCellPropEditCtrl::s_loopHook = nullptr;
    CDialog::SetModalHook(nullptr);
    EventListTest::TearDown();
  }
  // Types the text into the cell editor and accepts it.
  void Type(CEventView* v, const std::string& text) {
    CCellPropEditCtrl::s_loopHook = [text](CCellPropEditCtrl* c) {
      QWidget* w = c->AfxGetWidget();
      QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(w, QString::fromStdString(text));
      QTest::keyClick(w, Qt::Key_Return);
    };
    v->EditCell(VK_RETURN, 0);
    CCellPropEditCtrl::s_loopHook = nullptr;
  }
  CEvent At(CEventView* v, int row) {
    CEvent e;
    v->m_rows.GetEvent(row, e);
    return e;
  }
  BOOL Undo() { return m_doc->GetUndoHistory().Undo(); }
};

}  // namespace

// Each edit is one undo step that puts the event back as it was.
TEST_F(EventListEditTest, CellEditsAndTheirUndo) {
  CEvent w;
  w.Init(CEvent::Wheel, 100);
  w.SetValue14(8192);
  AddEvent(Clip(0), w);
  AddEvent(Clip(0), Note(200, 60, 100, 120));
  AddEvent(Clip(0), Ctrl(300, 7, 90));
  CEventView* v = Open({0});
  ASSERT_NE(nullptr, v);
  const struct {
    const char* what;
    int row, col;
    std::string typed;
    int byte4, byte5;  // the row's data bytes after the edit
  } cases[] = {
      {"wheel top", 0, 6, "8191", 127, 127},
      {"wheel bottom", 0, 6, "-8192", 0, 0},
      {"wheel centre", 0, 6, "0", 0, 64},
      {"velocity", 1, 7, "33", 60, 33},
      {"controller number", 2, 6, "10", 10, 90},
      {"controller value", 2, 7, "5", 7, 5},
      {"channel", 2, 4, "16", 7, 90},
  };
  for (const auto& c : cases) {
    const CEvent before = At(v, c.row);
    v->m_nCurRow = c.row;
    v->m_nCurCol = c.col;
    Type(v, c.typed);
    const CEvent after = At(v, c.row);
    EXPECT_EQ(c.byte4, after.GetByte(4)) << c.what;
    EXPECT_EQ(c.byte5, after.GetByte(5)) << c.what;
    if (c.col == 4) {
      EXPECT_EQ(15, after.GetChannel()) << c.what;
    }
    ASSERT_TRUE(Undo()) << c.what;
    const CEvent undone = At(v, c.row);
    EXPECT_EQ(0, std::memcmp(&before, &undone, sizeof(CEvent))) << c.what << " undone";
  }
  // Steps: "+" raises the velocity by one, "]" by the large step.
  v->m_nCurRow = 1;
  v->m_nCurCol = 7;
  v->EditCell('+', 0);
  EXPECT_EQ(101, At(v, 1).GetVelocity());
  v->EditCell('-', 0);
  EXPECT_EQ(100, At(v, 1).GetVelocity());
  // A cell with nothing to edit beeps.
  v->m_nCurCol = 8;
  v->m_nCurRow = 2;
  const int beeps = m_beeps.n;
  v->EditCell(VK_RETURN, 0);
  EXPECT_EQ(beeps + 1, m_beeps.n);
}

// A time edit moves the event, the cursor and Now in one undo step; the
// first of two events at one tick keeps the cursor when moved later.
TEST_F(EventListEditTest, TimeEditsMoveEventCursorAndNow) {
  AddEvent(Clip(0), Note(0, 60));
  AddEvent(Clip(0), Note(0, 62));
  AddEvent(Clip(0), Note(480, 64));
  CEventView* v = Open({0});
  ASSERT_NE(nullptr, v);
  v->m_nCurRow = 0;
  v->m_nCurCol = 3;
  Type(v, "2:1:0");  // tick 480 in 4/4 at 120 a beat
  EXPECT_EQ(480, m_seq->GetNow());
  ASSERT_EQ(2, v->m_nCurRow) << "behind the event already at 480";
  EXPECT_EQ(60, At(v, 2).GetKey()) << "the cursor stays on the moved event";
  EXPECT_EQ(62, At(v, 0).GetKey());
  ASSERT_TRUE(Undo());
  v->Rebuild();
  EXPECT_EQ(60, At(v, 0).GetKey());
  EXPECT_EQ(0u, At(v, 0).GetTime());
  // An edit that leaves the tick changes nothing.
  const int steps = m_doc->GetUndoHistory().GetPos();
  v->m_nCurRow = 2;
  Type(v, "2:1:0");
  EXPECT_EQ(steps, m_doc->GetUndoHistory().GetPos());
}

// The Kind column through the Kind of Event dialog: a note into a hidden
// kind vanishes from the list; a controller preselects "&Controller" and OK
// without a change leaves it.
TEST_F(EventListEditTest, KindEditsThroughTheDialog) {
  AddEvent(Clip(0), Note(0, 60));
  AddEvent(Clip(0), Ctrl(100, 7, 1));
  CEventView* v = Open({0});
  ASSERT_NE(nullptr, v);
  v->ShowKindRows(CEvent::Patch, FALSE, TRUE);
  int checked = -1;
  CDialog::SetModalHook([&checked](CDialog* d) {
    checked = d->GetCheckedRadioButton(IDC_KIND_NOTE, IDC_KIND_CHORD);
    d->CheckRadioButton(IDC_KIND_NOTE, IDC_KIND_CHORD, IDC_KIND_PATCH);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  v->m_nCurRow = 0;
  v->m_nCurCol = 5;
  v->EditCell(VK_RETURN, 0);
  EXPECT_EQ(IDC_KIND_NOTE, checked);
  EXPECT_EQ(1, v->m_rows.GetCount()) << "a patch change is hidden here";
  EXPECT_EQ(CEvent::Control, At(v, 0).GetType());
  EXPECT_EQ(CEvent::Patch, Clip(0)->GetEventRef(0)->GetType());
  EXPECT_EQ(0xFFFF, Clip(0)->GetEventRef(0)->GetBank()) << "a new patch change has no bank";
  // The controller: preselected, OK as it is.
  CDialog::SetModalHook([&checked](CDialog* d) {
    checked = d->GetCheckedRadioButton(IDC_KIND_NOTE, IDC_KIND_CHORD);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  const int steps = m_doc->GetUndoHistory().GetPos();
  v->m_nCurRow = 0;
  v->EditCell(VK_RETURN, 0);
  EXPECT_EQ(IDC_KIND_CONTROL, checked);
  EXPECT_EQ(steps, m_doc->GetUndoHistory().GetPos()) << "nothing changed, nothing recorded";
  CEventKindDlg dlg;
  dlg.SetKind(CEvent::Control | 5);
  EXPECT_EQ(0xB0, dlg.GetKind());
  dlg.SetKind(0x33);  // no such kind
  EXPECT_EQ(0x90, dlg.GetKind());
}

// The audio kind imports a wave file; the clock becomes audio inside the
// same undo step.
TEST_F(EventListEditTest, AChangeToAudioSwitchesTheClockInTheSameStep) {
  AddEvent(Clip(0), Note(0, 60));
  CEventView* v = Open({0});
  ASSERT_NE(nullptr, v);
  m_seq->SetClock(CSeq::ClockInternal);
  EventListHooks::Get().readWaveFileInfo = [](CSeq*, CEvent& e, CEvent&, LPCSTR) {
    e.GetAudEvent()->SetDescription("imported.wav");
    return TRUE;
  };
  CDialog::SetModalHook([](CDialog* d) {
    d->CheckRadioButton(IDC_KIND_NOTE, IDC_KIND_CHORD, IDC_KIND_AUDIO);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  v->m_nCurCol = 5;
  const int steps = m_doc->GetUndoHistory().GetPos();
  v->EditCell(VK_RETURN, 0);
  EXPECT_EQ(CEvent::Audio, Clip(0)->GetEventRef(0)->GetType());
  EXPECT_EQ(CSeq::ClockAudio, m_seq->m_eClock);
  EXPECT_EQ(steps + 1, m_doc->GetUndoHistory().GetPos()) << "one step";
  ASSERT_TRUE(Undo());
  EXPECT_EQ(CEvent::Note, Clip(0)->GetEventRef(0)->GetType());
  EXPECT_EQ(CSeq::ClockInternal, m_seq->m_eClock) << "the clock goes back with the step";
  // Cancelled import: nothing at all.
  EventListHooks::Get().readWaveFileInfo = [](CSeq*, CEvent&, CEvent&, LPCSTR) { return FALSE; };
  v->Rebuild();
  v->EditCell(VK_RETURN, 0);
  EXPECT_EQ(CEvent::Note, Clip(0)->GetEventRef(0)->GetType());
  EXPECT_EQ(CSeq::ClockInternal, m_seq->m_eClock);
}

TEST_F(EventListEditTest, TrackEditsNeedTwoTracks) {
  AddEvent(Clip(0), Note(0, 60));
  Track(3);
  CEventView* v = Open({0});
  ASSERT_NE(nullptr, v);
  v->m_nCurCol = 1;
  v->EditCell('+', 0);
  ASSERT_FALSE(AfxMessageBoxLog().empty());
  EXPECT_EQ("Only one track is selected for Event List view.", AfxMessageBoxLog().back().text);
  EXPECT_EQ(1, Clip(0)->GetEventCount());
  // With two, "+" moves it to the next and wraps around.
  CSet<int> two;
  two.Add(0);
  two.Add(3);
  v->SetTrackNumbers(two);
  v->Rebuild();
  v->m_nCurRow = 0;
  v->EditCell('+', 0);
  EXPECT_EQ(0, Clip(0)->GetEventCount());
  ASSERT_EQ(1, Track(3)->GetClipCount());
  EXPECT_EQ(1, Track(3)->GetClip(0)->GetEventCount());
  v->EditCell('+', 0);
  EXPECT_EQ(1, Clip(0)->GetEventCount()) << "wrapped to the first track";
}

// Insert on an empty list over a track without clips makes the clip and a
// note 60/100, one beat, at Now; Delete takes the cursor's event.
TEST_F(EventListEditTest, InsertOnAnEmptyListAndDelete) {
  CEventView* v = Open({2});
  ASSERT_NE(nullptr, v);
  ASSERT_EQ(0, Track(2)->GetClipCount());
  m_seq->SetNow(360);
  v->SendMessage(WM_COMMAND, ID_EVL_INSERT);
  ASSERT_EQ(1, Track(2)->GetClipCount());
  ASSERT_EQ(1, v->m_rows.GetCount());
  const CEvent e = At(v, 0);
  EXPECT_EQ(CEvent::Note, e.GetKind());
  EXPECT_EQ(60, e.GetKey());
  EXPECT_EQ(100, e.GetVelocity());
  EXPECT_EQ(m_seq->m_nTimebase, e.GetNoteDuration());
  EXPECT_EQ(360u, e.GetTime());
  // On an event row: a copy on the cursor row.
  v->m_nCurRow = 0;
  v->InsertEvent();
  EXPECT_EQ(2, v->m_rows.GetCount());
  v->DeleteEvent();
  v->DeleteEvent();
  EXPECT_EQ(0, v->m_rows.GetCount());
  const int beeps = m_beeps.n;
  v->DeleteEvent();
  EXPECT_EQ(beeps + 1, m_beeps.n) << "nothing to delete on the end row";
}

// An upward drag over a velocity cell steps once per move, the pointer held
// inside the cell; Shift+Space sounds the event and its release ends it.
TEST_F(EventListEditTest, DragsStepAndShiftSpaceSounds) {
  AddEvent(Clip(0), Note(0, 60, 64));
  CEventView* v = Open({0});
  ASSERT_NE(nullptr, v);
  const int H = CEventView::LineHeight(), W = CEventView::CharWidth();
  const int x = EventListColumns::Start(7) * W + W, y = H / 2;
  v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  RECT clip;
  ASSERT_TRUE(GetClipCursor(&clip)) << "the pointer is confined to the cell";
  EXPECT_EQ(7, v->m_nCurCol);
  v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));  // the first move only sets the start
  v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y - 3));
  v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y - 6));
  EXPECT_EQ(66, At(v, 0).GetVelocity()) << "one step per move";
  v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y + 4));
  EXPECT_EQ(65, At(v, 0).GetVelocity());
  v->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  EXPECT_FALSE(GetClipCursor(&clip)) << "the pointer is free again";
  // Shift+Space.
  m_sent.clear();
  v->m_nCurRow = 0;
  AfxSetAsyncKeyState(VK_SHIFT, true);
  v->SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  AfxSetAsyncKeyState(VK_SHIFT, false);
  ASSERT_EQ(1u, m_sent.size());
  EXPECT_EQ(65, m_sent[0].GetVelocity());
  v->SendMessage(WM_KEYUP, VK_SPACE, 0);
  ASSERT_EQ(2u, m_sent.size());
  EXPECT_EQ(0, m_sent[1].GetVelocity()) << "the release is the note with velocity 0";
}

// Event Manager: the boxes show the shown kinds; All/None of the MIDI group
// hides the eight MIDI kinds when Note is checked, then shows them.
TEST_F(EventListEditTest, TheEventManagerShowsAndHidesGroups) {
  AddEvent(Clip(0), Note(0, 60));
  AddEvent(Clip(0), Ctrl(10, 7, 1));
  CEventView* v = Open({0});
  ASSERT_NE(nullptr, v);
  v->ShowKindRows(CEvent::Wheel, FALSE, TRUE);  // the group partly checked
  std::vector<int> states;
  CDialog::SetModalHook([&states](CDialog* d) {
    CString caption;
    d->GetWindowText(caption);
    EXPECT_EQ(CString("Event Manger"), caption);
    states.push_back(d->IsDlgButtonChecked(IDC_EVM_WHEEL));
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EVM_MIDI, BN_CLICKED), 0);
    states.push_back(d->IsDlgButtonChecked(IDC_EVM_NOTE));
    states.push_back(d->IsDlgButtonChecked(IDC_EVM_NRPN));
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  v->SendMessage(WM_COMMAND, ID_EVL_MANAGER);
  EXPECT_EQ((std::vector<int>{BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}), states);
  for (int k : {CEvent::Note, CEvent::KeyAft, CEvent::Control, CEvent::Patch, CEvent::ChanAft, CEvent::Wheel,
                CEvent::RPN, CEvent::NRPN})
    EXPECT_FALSE(v->m_rows.IsKindShown(k)) << k;
  EXPECT_TRUE(v->m_rows.IsKindShown(CEvent::Text));
  EXPECT_EQ(0, v->m_rows.GetCount()) << "only the end row is left";
  states.clear();
  CDialog::SetModalHook([&states](CDialog* d) {
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EVM_MIDI, BN_CLICKED), 0);
    states.push_back(d->IsDlgButtonChecked(IDC_EVM_WHEEL));
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  v->SendMessage(WM_COMMAND, ID_EVL_MANAGER);
  EXPECT_EQ((std::vector<int>{BST_CHECKED}), states);
  EXPECT_EQ(2, v->m_rows.GetCount());
}

// Pick Track takes the chosen numbers, making missing tracks; it is
// disabled while no track picker is installed.
TEST_F(EventListEditTest, PickTrackRenewsTheListedTracks) {
  AddEvent(Clip(0), Note(0, 60));
  CEventView* v = Open({0});
  ASSERT_NE(nullptr, v);
  CCmdUI off;
  off.m_nID = ID_EVL_PICK_TRACK;
  off.DoUpdate(v, TRUE);
  EXPECT_FALSE(off.m_bEnabled);
  std::vector<int> offered;
  EventListHooks::Get().pickTracks = [&offered](CTarvelinDoc*, CSet<int>& numbers) {
    for (int i = 0; i < numbers.GetCount(); i++) offered.push_back(numbers[i]);
    numbers.RemoveAll();
    numbers.Add(0);
    numbers.Add(5);
    return TRUE;
  };
  CCmdUI on;
  on.m_nID = ID_EVL_PICK_TRACK;
  on.DoUpdate(v, TRUE);
  EXPECT_TRUE(on.m_bEnabled);
  ASSERT_EQ(nullptr, m_seq->GetTrack(5));
  v->SendMessage(WM_COMMAND, ID_EVL_PICK_TRACK);
  EXPECT_EQ((std::vector<int>{0}), offered);
  EXPECT_EQ(2, v->m_tracks.GetCount());
  EXPECT_NE(nullptr, m_seq->GetTrack(5)) << "a picked track is made";
}

// The mark column: a click toggles the event in the document's selection,
// a drag down the column extends it, Shift+click selects a run.
TEST_F(EventListEditTest, TheMarkColumnSelects) {
  CStream* c = Clip(0);
  for (int k = 0; k < 6; k++) AddEvent(c, Note(k * 10, 60));
  CEventView* v = Open({0});
  ASSERT_NE(nullptr, v);
  CTrkEvtSelection* sel = m_doc->GetSelection();
  const int H = CEventView::LineHeight();
  auto selected = [&] {
    std::vector<int> out;
    CEvtSel* es = sel->FindEvtSel(c);
    for (int i = 0; i < c->GetEventCount(); i++)
      if (es && es->Contains(i)) out.push_back(i);
    return out;
  };
  v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, H + H / 2));
  v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 3 * H + H / 2));
  v->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 3 * H + H / 2));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), selected());
  v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2 * H + H / 2));
  v->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2 * H + H / 2));
  EXPECT_EQ((std::vector<int>{1, 3}), selected()) << "a second click deselects";
  v->m_nCurRow = 0;
  v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(EventListColumns::Start(5) * CEventView::CharWidth(),
                                                                   4 * H + H / 2));
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), selected()) << "from the cursor row to the clicked one";
}
