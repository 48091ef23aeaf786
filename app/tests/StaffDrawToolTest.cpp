// The staff view's Draw tool on the fixture line: what a click or a drag
// writes, each edit one step that undoes to the song as it was; and the
// ghost note's sound on the capture device.
#include "EngineTestSupport.h"
#include "MmDevices.h"
#include "SeqEngine.h"
#include "StaffToolsTestSupport.h"
#include "win32/Win32Time.h"

using namespace stafftoolstest;

namespace {

class StaffDrawToolTest : public StaffToolsTest {
 protected:
  void SetUp() override {
    StaffToolsTest::SetUp();
    if (HasFatalFailure()) return;
    m_view->ChooseTool(STAFF_TOOL_DRAW);
    m_view->ChooseLength(2);
    m_view->m_bSnapping = TRUE;  // the grid follows the palette's length
    CStaffToolHost::s_LastPedal = CEvent();
  }
  // Undoes the steps since the count and checks the notes came back.
  void UndoTo(int nSteps, int nTrack, const std::vector<NoteAt>& before, const char* what) {
    while (Steps() > nSteps) ASSERT_TRUE(m_doc->GetUndoHistory().Undo()) << what;
    EXPECT_EQ(before, Notes(nTrack)) << what;
  }
};

}  // namespace

// A click on an empty place enters one note of the palette's length: a
// quarter, a dotted quarter, a whole triplet group of eighths on a beat and
// a single triplet eighth off it.
TEST_F(StaffDrawToolTest, AClickEntersThePalettesNotes) {
  struct Case {
    const char* what;
    int code;        // the length
    BOOL dotted, triplet;
    LONG at;
    std::vector<NoteAt> added;
  } const cases[] = {
      {"a quarter", 2, FALSE, FALSE, 120, {{120, G4, 120}}},
      {"a dotted quarter", 2, TRUE, FALSE, 120, {{120, G4, 180}}},
      {"a triplet eighth on the beat: the whole group", 3, FALSE, TRUE, 120, {{120, G4, 40}, {160, G4, 40}, {200, G4, 40}}},
      {"a triplet eighth off the beat: one", 3, FALSE, TRUE, 160, {{160, G4, 40}}},
  };
  for (const Case& c : cases) {
    m_view->ChooseLength(c.code);
    if (c.dotted) m_view->ToggleDotted();
    if (c.triplet) m_view->ToggleTriplet();
    const std::vector<NoteAt> before = Notes(kTreble);
    const int steps = Steps();
    Click(At(kTreble, c.at, G4));
    std::vector<NoteAt> expected = before;
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    std::sort(expected.begin(), expected.end(), [](const NoteAt& a, const NoteAt& b) { return a.t < b.t; });
    std::vector<NoteAt> got = Notes(kTreble);
    std::stable_sort(got.begin(), got.end(), [](const NoteAt& a, const NoteAt& b) { return a.t < b.t; });
    EXPECT_EQ(expected, got) << c.what;
    EXPECT_EQ(steps + 1, Steps()) << c.what << ": one step";
    UndoTo(steps, kTreble, before, c.what);
    Relaid();
  }
}

// The first pedal on an empty place comes with its release two quarters
// later; one drawn from a press on an existing pedal copies it alone.
TEST_F(StaffDrawToolTest, PedalsComeWithAReleaseOnlyOnAnEmptyPlace) {
  const int lower = FirstStaff(kPiano) + 1;
  m_view->ChooseMode(STAFF_KIND_PEDAL);
  const auto before = Pedals(kPiano);
  int steps = Steps();
  Click(CPoint(X(120), PedalY(lower)));
  auto expected = before;
  expected.insert(expected.begin(), {{120, 127}, {360, 0}});
  EXPECT_EQ(expected, Pedals(kPiano));
  EXPECT_EQ(steps + 1, Steps()) << "the press and its release are one step";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(before, Pedals(kPiano));
  Relaid();
  // Ctrl on the existing press at 480: a copy at 720, without a release.
  steps = Steps();
  Press(CPoint(X(480), PedalY(lower)), MK_CONTROL);
  MoveTo(CPoint(X(600), PedalY(lower)), MK_CONTROL);
  MoveTo(CPoint(X(720), PedalY(lower)), MK_CONTROL);
  Release(CPoint(X(720), PedalY(lower)), MK_CONTROL);
  expected = before;
  expected.push_back({720, 127});
  EXPECT_EQ(expected, Pedals(kPiano));
  EXPECT_EQ(steps + 1, Steps());
}

// Pressing on a note and letting go within half a grid leaves it where it
// was; a real drag moves it as one step; Ctrl starts a new note instead.
TEST_F(StaffDrawToolTest, PressOnANoteMovesItOnlyWhenDragged) {
  const CPoint b4 = At(kTreble, 0, B4);
  const std::vector<NoteAt> before = Notes(kTreble);
  int steps = Steps();
  Press(b4);
  EXPECT_EQ(Clip(kTreble), m_view->m_pToolClip) << "the pressed note is the dragged one";
  MoveTo(CPoint(b4.x + 1, b4.y));
  Release(CPoint(b4.x + 1, b4.y));
  EXPECT_EQ(before, Notes(kTreble)) << "no nudge";
  EXPECT_EQ(steps, Steps()) << "no modify step";
  EXPECT_EQ(nullptr, m_view->m_pToolClip);

  Press(b4);
  MoveTo(At(kTreble, 120, D5));
  Release(At(kTreble, 120, D5));
  std::vector<NoteAt> moved = Notes(kTreble);
  EXPECT_EQ(-1, IndexOf(kTreble, 0, B4));
  EXPECT_GE(IndexOf(kTreble, 120, D5), 0);
  EXPECT_EQ(steps + 1, Steps());
  UndoTo(steps, kTreble, before, "the move");
  Relaid();

  Press(b4, MK_CONTROL);
  MoveTo(At(kTreble, 120, D5), MK_CONTROL);
  Release(At(kTreble, 120, D5), MK_CONTROL);
  EXPECT_GE(IndexOf(kTreble, 0, B4), 0) << "the pressed note stays";
  EXPECT_GE(IndexOf(kTreble, 120, D5), 0) << "a new one";
  EXPECT_EQ(steps + 1, Steps());
}

// Delete while an existing note is dragged removes it, as one step; Escape
// cancels and writes nothing.
TEST_F(StaffDrawToolTest, DeleteDuringADragRemovesThePressedNote) {
  const std::vector<NoteAt> before = Notes(kTreble);
  const int steps = Steps();
  Press(At(kTreble, 0, B4));
  MoveTo(At(kTreble, 120, B4));
  m_view->OnKeyDown(VK_ESCAPE, 1, 0);
  EXPECT_EQ(nullptr, CWnd::GetCapture());
  EXPECT_EQ(before, Notes(kTreble));
  EXPECT_EQ(steps, Steps());
  Press(At(kTreble, 0, B4));
  MoveTo(At(kTreble, 120, B4));
  m_view->OnKeyDown(VK_DELETE, 1, 0);
  EXPECT_EQ(-1, IndexOf(kTreble, 0, B4));
  EXPECT_EQ(steps + 1, Steps());
  UndoTo(steps, kTreble, before, "the delete");
}

// A press on the second head of a tie says where to click and does nothing.
TEST_F(StaffDrawToolTest, APressOnATiedHeadOnlyTellsWhereToClick) {
  const std::vector<NoteAt> before = Notes(kTreble);
  AfxClearMessageBoxLog();
  Press(At(kTreble, 480, G4));
  EXPECT_EQ(nullptr, CWnd::GetCapture());
  EXPECT_EQ(1, MessagesWith("first of a series of tied noteheads"));
  Release(At(kTreble, 480, G4));
  EXPECT_EQ(before, Notes(kTreble));
}

// Switching the tool while a note is being placed cancels the placing.
TEST_F(StaffDrawToolTest, AToolChangeDuringADragCancelsIt) {
  const std::vector<NoteAt> before = Notes(kTreble);
  const int steps = Steps();
  Press(At(kTreble, 120, G4));
  ASSERT_EQ(m_view, CWnd::GetCapture());
  m_view->ChooseTool(STAFF_TOOL_SELECT);
  EXPECT_EQ(nullptr, CWnd::GetCapture());
  Release(At(kTreble, 120, G4));
  EXPECT_EQ(before, Notes(kTreble));
  EXPECT_EQ(steps, Steps());
}

// Every ghost note that sounds while a note is placed is silenced: moved
// over three pitches and released, each note-on has its note-off.
TEST_F(StaffDrawToolTest, EveryGhostNoteOnHasItsNoteOff) {
  SeqClose();
  enginetest::SetOutPorts({"Fretmora Capture"});
  const int r = SeqOpen("Sonadrive", 16, FALSE);
  ASSERT_TRUE(r == 0 || r == 2) << r;
  FmCaptureTake();
  Press(At(kTreble, 120, G4));
  MoveTo(At(kTreble, 120, B4));
  MoveTo(At(kTreble, 120, D5));
  MoveTo(CPoint(-5, 10));  // out of the window: silent
  MoveTo(At(kTreble, 120, B4));
  Release(At(kTreble, 120, B4));
  std::vector<DWORD> sent;
  for (const FmCapturedMidi& m : FmCaptureTake())
    if (m.msg) sent.push_back(m.msg);
  SeqClose();
  std::vector<int> on, off;
  for (DWORD m : sent) {
    const BOOL quiet = (m & 0xF0) == 0x80 || ((m >> 16) & 0x7F) == 0;
    ((m & 0xF0) == 0x90 && !quiet ? on : off).push_back((int)((m >> 8) & 0x7F));
  }
  EXPECT_EQ((std::vector<int>{G4, B4, D5, B4}), on);
  EXPECT_EQ(on, off) << "each silenced, in order";
  EXPECT_GE(IndexOf(kTreble, 120, B4), 0) << "the release wrote the note";
}

// On a tablature staff a press on a fret number and a move up raises the
// fret on the same string, at most one step each 150 ms; the release
// writes the new pitch on that string.
TEST_F(StaffDrawToolTest, AFretDragRaisesTheFretOnItsString) {
  const StaffRecord& st = m_view->m_Staves[FirstStaff(kGuitar)];
  const int T = m_view->StaffSpace() * 9 / 8;
  const CPoint p(X(0) + 1, st.nTabY + 4 * T - m_view->m_nYOrigin);  // string 5
  CStaffHit h;
  ASSERT_EQ(HitTabNote, Hit(p, &h));
  const int steps = Steps();
  Press(p);
  MoveTo(CPoint(p.x, p.y - 1));
  MoveTo(CPoint(p.x, p.y - 2));
  Sleep(200);
  MoveTo(CPoint(p.x, p.y - 3));
  MoveTo(CPoint(p.x, p.y - 4));  // within 150 ms of the last step: not taken
  Release(CPoint(p.x, p.y - 4));
  EXPECT_EQ(-1, IndexOf(kGuitar, 0, 47));
  const int i = IndexOf(kGuitar, 0, 49);
  ASSERT_GE(i, 0) << "two steps up: fret 4";
  EXPECT_EQ(5, Clip(kGuitar)->GetEventRef(i, nullptr)->GetTabString());
  EXPECT_EQ(steps + 1, Steps());
  RECT clip;
  EXPECT_FALSE(GetClipCursor(&clip)) << "the pointer is free again";
}
