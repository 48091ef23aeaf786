// The staff view's Select tool on the fixture line: clicks and Ctrl+clicks,
// the 300 ms hold (the timer's message delivered at once), drags handed to
// the song's drag-and-drop with their offsets, refused drops, bands and
// Delete during a drag; and the tablature drags across strings.
#include "CEvtSel.h"
#include "StaffToolsTestSupport.h"

using namespace stafftoolstest;

namespace {

struct DropCall {
  LONG nTime;
  int nHeaders, nPitch;
  UINT nFlags;
  int nStrings;
};

class StaffSelectToolTest : public StaffToolsTest {
 protected:
  void SetUp() override {
    StaffToolsTest::SetUp();
    if (HasFatalFailure()) return;
    m_view->ChooseTool(STAFF_TOOL_SELECT);
    CDocCommandHooks::Get().dragDropEvents = [this](CTrkEvtSelection*, const CSet<int>* t, LONG dt, int dh, int dp,
                                                    UINT f, int ds) {
      m_drops.push_back({dt, dh, dp, f, ds});
      m_dropTracks = t ? t->GetCount() : -1;
      return TRUE;
    };
    CDocCommandHooks::Get().deleteOnSelection = [this](CTrkEvtSelection*) {
      m_deletes++;
      return TRUE;
    };
  }
  CTrkEvtSelection* Sel() { return m_doc->GetSelection(); }
  BOOL Selected(int nTrack, int nIndex) {
    const CEvtSel* es = Sel()->FindEvtSel(Clip(nTrack));
    return es && es->Contains(nIndex);
  }
  CStaffToolSelect* Tool() { return dynamic_cast<CStaffToolSelect*>(m_view->m_pTool); }
  void Hold() { m_view->SendMessage(WM_TIMER, 1, 0); }

  std::vector<DropCall> m_drops;
  int m_dropTracks = 0;
  int m_deletes = 0;
};

}  // namespace

// A click selects the note and drops the rest only when the note was not
// selected; Ctrl+click on a selected note deselects it.
TEST_F(StaffSelectToolTest, ClicksSelectAndCtrlClickDeselects) {
  ASSERT_NE(nullptr, Tool());
  const int b4 = IndexOf(kTreble, 0, B4), d5 = IndexOf(kTreble, 240, D5);
  const CPoint atB4 = At(kTreble, 0, B4), atD5 = At(kTreble, 240, D5);
  struct Case {
    const char* what;
    std::vector<int> before;  // selected before the click
    CPoint at;
    UINT keys;
    BOOL b4After, d5After;
  } const cases[] = {
      {"on an unselected note: it alone", {d5}, atB4, 0, TRUE, FALSE},
      {"on a selected note: the rest stays", {b4, d5}, atB4, 0, TRUE, TRUE},
      {"Shift on an unselected note: added", {d5}, atB4, MK_SHIFT, TRUE, TRUE},
      {"Ctrl on a selected note: deselected", {b4, d5}, atB4, MK_CONTROL, FALSE, TRUE},
      {"Ctrl on an unselected note: added", {b4}, atD5, MK_CONTROL, TRUE, TRUE},
  };
  for (const Case& c : cases) {
    Sel()->SelectNone();
    for (int i : c.before) Sel()->SelectEvent(Clip(kTreble), i);
    Click(c.at, c.keys);
    EXPECT_EQ(c.b4After, Selected(kTreble, b4)) << c.what;
    EXPECT_EQ(c.d5After, Selected(kTreble, d5)) << c.what;
    EXPECT_EQ(CStaffToolSelect::Idle, Tool()->GetState()) << c.what;
    EXPECT_TRUE(m_drops.empty()) << c.what;
  }
}

// A press held still for 300 ms starts the drag; moving 3 pixels does too.
TEST_F(StaffSelectToolTest, AHoldOrThreePixelsStartTheDrag) {
  const CPoint p = At(kTreble, 0, B4);
  Press(p);
  EXPECT_EQ(CStaffToolSelect::Pressed, Tool()->GetState());
  MoveTo(CPoint(p.x + 2, p.y));
  EXPECT_EQ(CStaffToolSelect::Pressed, Tool()->GetState()) << "two pixels are not a drag";
  Hold();
  EXPECT_EQ(CStaffToolSelect::Dragging, Tool()->GetState()) << "held still";
  Release(p);
  Press(p);
  MoveTo(CPoint(p.x, p.y + 3));
  EXPECT_EQ(CStaffToolSelect::Dragging, Tool()->GetState()) << "three pixels";
  Release(CPoint(p.x, p.y + 3), 0);
}

// A drag hands the drop the time, header and diatonic offsets it crossed;
// with snapping a note off the grid keeps its distance from it.
TEST_F(StaffSelectToolTest, ADragDropsWithItsOffsets) {
  Note(kTreble, 130, G4, 60);  // ten ticks after the grid point
  Relaid();
  m_view->m_nSnapLength = 120;
  m_view->m_bSnapping = TRUE;
  struct Case {
    const char* what;
    LONG from;
    int key;
    CPoint to;
    UINT keys;
    DropCall drop;
  } const cases[] = {
      {"a beat later and two steps up", 0, B4, At(kTreble, 120, D5), 0, {120, 0, 2, 0, 0}},
      {"with Ctrl: a copy", 0, B4, At(kTreble, 240, B4), MK_CONTROL, {240, 0, 0, CDocCommandHooks::kDragCopy, 0}},
      {"off the grid: a beat keeps the ten ticks", 130, G4, At(kTreble, 250, G4), 0, {120, 0, 0, 0, 0}},
      {"to the piano: one header down", 0, B4, At(FirstStaff(kPiano), 0, B4), 0, {0, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    m_drops.clear();
    Sel()->SelectNone();
    const CPoint from = At(kTreble, c.from, c.key);
    Press(from, c.keys);
    Hold();
    MoveTo(CPoint(c.to.x, c.to.y), c.keys);
    Release(CPoint(c.to.x, c.to.y), c.keys);
    ASSERT_EQ(1u, m_drops.size()) << c.what;
    EXPECT_EQ(c.drop.nTime, m_drops[0].nTime) << c.what;
    EXPECT_EQ(c.drop.nHeaders, m_drops[0].nHeaders) << c.what;
    EXPECT_EQ(c.drop.nPitch, m_drops[0].nPitch) << c.what;
    EXPECT_EQ(c.drop.nFlags, m_drops[0].nFlags) << c.what;
    EXPECT_EQ(4, m_dropTracks) << c.what << ": the view's tracks";
  }
}

// Drops that would take the top track's notes above it, move notes before
// the song's start or push a note above 127 are refused: the release drops
// nothing.
TEST_F(StaffSelectToolTest, RefusedDropsDropNothing) {
  Note(kTreble, 600, 125, 60);
  Relaid();
  const int high = IndexOf(kTreble, 600, 125), b4 = IndexOf(kTreble, 0, B4);
  const int upper = FirstStaff(kPiano);
  const CPoint onB4 = At(kTreble, 0, B4), onC5 = At(upper, 0, C5);
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> selected;  // track, index
    CPoint from, to;
  } const cases[] = {
      {"the top track's notes above it", {{kTreble, b4}, {kPiano, IndexOf(kPiano, 0, C5)}}, onC5, At(kTreble, 0, C5)},
      {"past the song's start", {{kTreble, b4}}, onB4, CPoint(-3, onB4.y)},
      {"a note pushed above 127", {{kTreble, b4}, {kTreble, high}}, onB4, At(kTreble, 0, 79)},
  };
  for (const Case& c : cases) {
    m_drops.clear();
    Sel()->SelectNone();
    for (const auto& [track, index] : c.selected) Sel()->SelectEvent(Clip(track), index);
    Press(c.from);
    Hold();
    MoveTo(c.to);
    EXPECT_FALSE(Tool()->IsDroppable()) << c.what;
    Release(c.to);
    EXPECT_TRUE(m_drops.empty()) << c.what;
  }
}

// A band that starts on a bar line also takes a note half a grid before it.
TEST_F(StaffSelectToolTest, ABandFromABarLineReachesHalfAGridBack) {
  Note(kTreble, 465, 76, 15);  // half a sixteenth before measure 2
  Note(kTreble, 450, 76, 15);  // a whole sixteenth before: left out
  Relaid();
  Sel()->SelectNone();
  const CPoint from(X(480), Y(kTreble, StepOf(kTreble, 79)));
  const CPoint to(X(720), Y(kTreble, StepOf(kTreble, 64)));
  Press(from);
  ASSERT_EQ(CStaffToolSelect::Band, Tool()->GetState());
  MoveTo(to);
  Release(to);
  EXPECT_TRUE(Selected(kTreble, IndexOf(kTreble, 465, 76)));
  EXPECT_FALSE(Selected(kTreble, IndexOf(kTreble, 450, 76)));
  EXPECT_TRUE(Selected(kTreble, IndexOf(kTreble, 360, G4)) == FALSE) << "starts before the band";
}

// Delete during a drag deletes the selection, but not while Ctrl is held.
TEST_F(StaffSelectToolTest, DeleteDuringADragDeletesTheSelectionWithoutCtrl) {
  for (BOOL ctrl : {FALSE, TRUE}) {
    m_deletes = 0;
    Press(At(kTreble, 0, B4));
    Hold();
    MoveTo(At(kTreble, 120, B4));
    AfxSetAsyncKeyState(VK_CONTROL, ctrl != FALSE);
    m_view->OnKeyDown(VK_DELETE, 1, 0);
    AfxSetAsyncKeyState(VK_CONTROL, false);
    EXPECT_EQ(ctrl ? 0 : 1, m_deletes) << (ctrl ? "with Ctrl" : "without");
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    EXPECT_TRUE(m_drops.empty());
  }
}

// With the alternate mode a vertical drag of a fret number moves the note
// to the neighbouring string, keeping its pitch; a string on which the
// pitch lies beyond the last fret is refused.
TEST_F(StaffSelectToolTest, AlternateTablatureDragsMoveAcrossStrings) {
  CEvent high;
  high.Init(CEvent::Note, 240);
  high.SetKey(64 + 19);  // string 1, fret 19: fret 24 on string 2
  high.SetVelocity(90);
  high.SetNoteDuration(120);
  high.SetTabString(1);
  Add(kGuitar, high);
  Relaid();
  const StaffRecord& st = m_view->m_Staves[FirstStaff(kGuitar)];
  const int T = m_view->StaffSpace() * 9 / 8;
  auto stringY = [&](int k) { return st.nTabY + (k - 1) * T - m_view->m_nYOrigin; };
  struct Case {
    const char* what;
    LONG t;
    int string;
    int dy;  // the move, pixels
    int strings;  // the string offset dropped; 0: nothing dropped
  } const cases[] = {
      {"down a string: 47 is fret 7 on string 6", 0, 5, 4, 1},
      {"down from fret 19: fret 24 does not exist", 240, 1, 4, 0},
  };
  for (const Case& c : cases) {
    m_drops.clear();
    Sel()->SelectNone();
    const CPoint p(X(c.t) + 1, stringY(c.string));
    CStaffHit h;
    ASSERT_EQ(HitTabNote, Hit(p, &h)) << c.what;
    Press(p);
    m_view->m_pTool->SetAltMode(m_view->AsHost());
    Hold();
    MoveTo(CPoint(p.x, p.y));
    MoveTo(CPoint(p.x, p.y + c.dy));
    Release(CPoint(p.x, p.y + c.dy));
    if (!c.strings) {
      EXPECT_TRUE(m_drops.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(1u, m_drops.size()) << c.what;
    EXPECT_EQ(0, m_drops[0].nPitch) << c.what;
    EXPECT_EQ(24u, m_drops[0].nFlags) << c.what;
    EXPECT_EQ(c.strings, m_drops[0].nStrings) << c.what;
  }
}
