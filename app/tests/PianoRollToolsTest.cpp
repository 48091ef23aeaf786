// The note grid's mouse tools on the four quarter notes C4 D4 E4 F4
// (timebase 120, 24 pixels a quarter, rows 16 pixels high, top pitch 72),
// offscreen, with the mouse pressed and released through QTest and the
// 300 ms hold of the Select tool stepped by handing the grid its timer:
// Select's drags, clicks and bands, the lasso's zoom, Draw's new notes,
// moves and resizes, Erase and Scrub, each edit one step that undoes to
// the song as it was.
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AfxCursor.h"
#include "CDocCommandHooks.h"
#include "CEventDrag.h"
#include "CEvtSel.h"
#include "CNoteTool.h"
#include "CTrkEvtSelection.h"
#include "CUndoAction.h"
#include "CUndoHistory.h"
#include "DocCommandClasses.h"
#include "EngineTestSupport.h"
#include "PianoRollRes.h"
#include "PianoRollTestSupport.h"
#include "SeqEngine.h"

using namespace prolltest;

namespace {

struct DropCall {
  LONG nTime;
  int nTracks, nPitch;
  UINT nFlags;
  std::vector<int> tracks;
};
std::vector<DropCall> g_drops;

class PianoRollToolsTest : public PianoRollTest {
 protected:
  void SetUp() override {
    PianoRollTest::SetUp();
    g_drops.clear();
    m_savedDrop = CDocCommandHooks::Get().dragDropEvents;
    // Every drop is seen, then done by the stand-in.
    CDocCommandHooks::Get().dragDropEvents = [](CTrkEvtSelection* s, const CSet<int>* t, LONG dt, int dtr, int dp,
                                                UINT f, int ds) {
      DropCall c{dt, dtr, dp, f, {}};
      for (int i = 0; t && i < t->GetCount(); ++i) c.tracks.push_back(t->GetAt(i));
      g_drops.push_back(c);
      return CEventDrag::Perform(s, t, dt, dtr, dp, f, ds);
    };
  }
  void TearDown() override {
    CDocCommandHooks::Get().dragDropEvents = m_savedDrop;
    for (int vk : {VK_CONTROL, VK_SHIFT, VK_MENU, VK_LBUTTON}) AfxSetAsyncKeyState(vk, false);
    PianoRollTest::TearDown();
  }
  static int RowY(int pitch) { return (72 - pitch) * 16 + 8; }
  QWidget* W() { return Grid()->AfxGetWidget(); }
  static Qt::KeyboardModifiers Mods(UINT flags) {
    Qt::KeyboardModifiers m;
    if (flags & MK_CONTROL) m |= Qt::ControlModifier;
    if (flags & MK_SHIFT) m |= Qt::ShiftModifier;
    return m;
  }
  void Press(CPoint p, UINT flags = 0) {
    QTest::mousePress(W(), Qt::LeftButton, Mods(flags), QPoint(p.x, p.y));
  }
  void Release(CPoint p, UINT flags = 0) {
    QTest::mouseRelease(W(), Qt::LeftButton, Mods(flags), QPoint(p.x, p.y));
    AfxSetAsyncKeyState(VK_LBUTTON, false);
  }
  void MoveTo(CPoint p, UINT flags = 0) { Grid()->OnMouseMove(flags | MK_LBUTTON, p); }
  // Holds the press past the tool's 300 ms: the clock's step is the
  // timer's message, delivered now.
  void Hold() { Grid()->SendMessage(WM_TIMER, 1, 0); }
  BOOL Selected(CStream* c, int i) {
    CEvtSel* es = m_doc->GetSelection()->FindEvtSel(c);
    return es && es->Contains(i);
  }
  void SelectAllFour() {
    for (int i = 0; i < 4; ++i) m_doc->GetSelection()->SelectEvent(Clip(0), i);
  }
  std::string LastStepName() {
    CUndoHistory& h = m_doc->GetUndoHistory();
    return h.GetSize() ? std::string(h.GetAt(h.GetSize() - 1)->GetName()) : std::string();
  }
  std::vector<std::pair<LONG, int>> Notes(CStream* c) {
    std::vector<std::pair<LONG, int>> v;
    for (int i = 0; i < c->GetEventCount(); ++i) {
      LONG t = 0;
      const CEvent* e = c->GetEventRef(i, &t);
      if (e->GetType() == CEvent::Note) v.push_back({t, e->GetKey()});
    }
    return v;
  }
  template <class T>
  T* Tool() {
    return dynamic_cast<T*>(Grid()->GetTool());
  }

  std::function<BOOL(CTrkEvtSelection*, const CSet<int>*, LONG, int, int, UINT, int)> m_savedDrop;
};

struct DragCase {
  const char* what;
  UINT keys;       // held through the drag
  int dx, dy;      // pixels
  BOOL hold;       // held 300 ms before moving
  LONG dt;         // what the drop is given
  int dp;
  UINT flags;
  const char* name;
  std::vector<std::pair<LONG, int>> after;  // the clip's notes
};

}  // namespace

// A drag of the selected notes: exactly one drop with the offsets of the
// grid points and rows the mouse crossed, named as the gesture; undo gives
// the song back byte for byte.
TEST_F(PianoRollToolsTest, ASelectDragDropsTheSelectionOnce) {
  const DragCase cases[] = {
      {"one beat later and two rows up", 0, 24, -32, FALSE, 120, 2, 8, "Drag Move",
       {{120, 62}, {240, 64}, {360, 66}, {480, 67}}},
      {"held, then one row down", 0, 0, 16, TRUE, 0, -1, 8, "Drag Move", {{0, 59}, {120, 61}, {240, 63}, {360, 64}}},
      {"with Ctrl: a copy", MK_CONTROL, 48, 0, FALSE, 240, 0, 9, "Drag Copy",
       {{0, 60}, {120, 62}, {240, 64}, {240, 60}, {360, 65}, {360, 62}, {480, 64}, {600, 65}}},
      {"past tick 0: From lands on 0", 0, -100, 0, FALSE, -240, 0, 8, "Drag Move",
       {{0, 60}, {0, 62}, {120, 64}, {240, 65}}},
  };
  for (const DragCase& k : cases) {
    const BOOL shifted = k.dt == -240;
    Clip(0)->RemoveAllEvents();
    FourQuarters();
    if (shifted) {  // the notes after the first a beat later
      CStream* c = Clip(0);
      for (int i = c->GetEventCount() - 1; i >= 1; --i) {
        CEvent e = c->GetEventAt(i);
        c->RemoveEvents(i, 1);
        e.SetTime(e.GetTime() + 120);
        c->InsertEvent(c->FindFirstAfter((LONG)e.GetTime()), e);
      }
    }
    if (!m_frame) {
      ASSERT_NE(nullptr, Open());
    }
    m_frame->SelectTool(CPianoRollViewFrame::TOOL_SELECT);
    m_doc->GetSelection()->DeselectAllEvents();
    CStream* c = Clip(0);
    for (int i = shifted ? 1 : 0; i < 4; ++i) m_doc->GetSelection()->SelectEvent(c, i);
    const std::string before = undotest::Bytes(m_seq);
    g_drops.clear();
    // On the D4 bar (or, shifted, on the E4 bar at 360).
    const CPoint at = shifted ? CPoint(78, RowY(E4)) : CPoint(30, RowY(D4));
    AfxSetAsyncKeyState(VK_CONTROL, (k.keys & MK_CONTROL) != 0);
    Press(at, k.keys);
    if (k.hold) Hold();
    const CPoint to(at.x + k.dx, at.y + k.dy);
    MoveTo(CPoint(at.x + k.dx / 2, at.y + k.dy / 2), k.keys);
    MoveTo(to, k.keys);
    if (k.keys & MK_CONTROL) {
      ASSERT_NE(nullptr, Tool<CNoteToolSelect>()) << k.what;
      EXPECT_EQ(Tool<CNoteToolSelect>()->m_hCopy, GetCursor()) << k.what << ": the copy cursor";
    } else {
      EXPECT_EQ(Tool<CNoteToolSelect>()->m_hMove, GetCursor()) << k.what << ": the move cursor";
    }
    Release(to, k.keys);
    AfxSetAsyncKeyState(VK_CONTROL, false);
    ASSERT_EQ(1u, g_drops.size()) << k.what;
    EXPECT_EQ(k.dt, g_drops[0].nTime) << k.what;
    EXPECT_EQ(k.dp, g_drops[0].nPitch) << k.what;
    EXPECT_EQ(0, g_drops[0].nTracks) << k.what;
    EXPECT_EQ(k.flags, g_drops[0].nFlags) << k.what;
    EXPECT_EQ(std::vector<int>{0}, g_drops[0].tracks) << k.what;
    EXPECT_EQ(k.name, LastStepName()) << k.what;
    EXPECT_EQ(k.after, Notes(c)) << k.what;
    EXPECT_EQ(nullptr, CWnd::GetCapture()) << k.what;
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo()) << k.what;
    EXPECT_EQ(before, undotest::Bytes(m_seq)) << k.what << ": undo gives the song back";
  }
}

// A press released within 300 ms without moving 3 pixels never drags; with
// Ctrl it takes a note that was selected before out of the selection.
TEST_F(PianoRollToolsTest, AQuickClickSelectsAndCtrlClickDeselects) {
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  m_frame->SelectTool(CPianoRollViewFrame::TOOL_SELECT);
  CStream* c = Clip(0);
  m_doc->GetSelection()->SelectEvent(c, 0);
  const std::string before = undotest::Bytes(m_seq);
  const CPoint d4(30, RowY(D4));
  Press(d4);
  MoveTo(CPoint(d4.x + 2, d4.y - 2));
  Release(CPoint(d4.x + 2, d4.y - 2));
  EXPECT_TRUE(g_drops.empty());
  EXPECT_FALSE(Selected(c, 0)) << "a plain click on another note starts afresh";
  EXPECT_TRUE(Selected(c, 1));
  // Ctrl on the note now selected: out. Ctrl on one not selected: in.
  Press(d4, MK_CONTROL);
  Release(d4, MK_CONTROL);
  EXPECT_FALSE(Selected(c, 1));
  const CPoint e4(54, RowY(E4));
  Press(e4, MK_CONTROL);
  Release(e4, MK_CONTROL);
  EXPECT_TRUE(Selected(c, 2));
  EXPECT_TRUE(g_drops.empty());
  EXPECT_EQ(before, undotest::Bytes(m_seq));
}

// Escape during a drag leaves song and selection as they were; Delete
// during one deletes the selection as one step.
TEST_F(PianoRollToolsTest, EscapeAndDeleteDuringADrag) {
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  m_frame->SelectTool(CPianoRollViewFrame::TOOL_SELECT);
  CStream* c = Clip(0);
  m_doc->GetSelection()->SelectEvent(c, 1);
  m_doc->GetSelection()->SelectEvent(c, 2);
  const std::string before = undotest::Bytes(m_seq);
  const CPoint d4(30, RowY(D4));
  Press(d4);
  MoveTo(CPoint(d4.x + 40, d4.y - 40));
  Grid()->OnKeyDown(VK_ESCAPE, 1, 0);
  EXPECT_EQ(nullptr, CWnd::GetCapture());
  Release(CPoint(d4.x + 40, d4.y - 40));
  EXPECT_TRUE(g_drops.empty());
  EXPECT_EQ(before, undotest::Bytes(m_seq));
  EXPECT_TRUE(Selected(c, 1) && Selected(c, 2) && !Selected(c, 0) && !Selected(c, 3));

  const int steps = m_doc->GetUndoHistory().GetSize();
  Press(d4);
  MoveTo(CPoint(d4.x + 40, d4.y));
  Grid()->OnKeyDown(VK_DELETE, 1, 0);
  Release(CPoint(d4.x + 40, d4.y));
  EXPECT_TRUE(g_drops.empty());
  EXPECT_EQ((std::vector<std::pair<LONG, int>>{{0, C4}, {360, F4}}), Notes(c));
  EXPECT_EQ(steps + 1, m_doc->GetUndoHistory().GetSize());
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(before, undotest::Bytes(m_seq));
}

// A band selects the notes wholly inside it; Ctrl takes selected ones out.
TEST_F(PianoRollToolsTest, ABandSelectsTheNotesWhollyInsideIt) {
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  m_frame->SelectTool(CPianoRollViewFrame::TOOL_SELECT);
  CStream* c = Clip(0);
  m_doc->GetSelection()->SelectEvent(c, 3);
  // From before D4's start to after E4's end, from the row above E4 to the
  // row below D4 (both cut by the edges, so they do not count).
  const CPoint from(20, RowY(E4 + 1)), to(75, RowY(D4 - 1));
  Press(from);
  MoveTo(to);
  Release(to);
  EXPECT_FALSE(Selected(c, 0));
  EXPECT_TRUE(Selected(c, 1));
  EXPECT_TRUE(Selected(c, 2));
  EXPECT_FALSE(Selected(c, 3)) << "a plain band starts afresh";
  Press(from, MK_CONTROL);
  MoveTo(CPoint(50, RowY(D4 - 1)), MK_CONTROL);
  Release(CPoint(50, RowY(D4 - 1)), MK_CONTROL);
  EXPECT_FALSE(Selected(c, 1)) << "Ctrl takes it out";
  EXPECT_TRUE(Selected(c, 2));
}

// In lasso mode a click zooms in both ways around it (out with Alt), and a
// band zooms the ruler to its times; right clicks step the band's axes.
TEST_F(PianoRollToolsTest, TheLassoZoomsToTheBandOrAroundAClick) {
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  m_frame->SetVerticalZoom(4);
  Ruler()->m_nZoom = 24;
  m_frame->ToggleLasso();
  ASSERT_TRUE(Grid()->m_bLasso);
  const CPoint at(100, RowY(D4));
  Press(at);
  Release(at);
  EXPECT_EQ(3, m_frame->GetVerticalZoom()) << "zoomed in vertically";
  EXPECT_GT(Ruler()->m_nZoom, 24) << "and horizontally";
  const int zoomed = Ruler()->m_nZoom;
  AfxSetAsyncKeyState(VK_MENU, true);
  QTest::mousePress(W(), Qt::LeftButton, Qt::AltModifier, QPoint(at.x, at.y));
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::AltModifier, QPoint(at.x, at.y));
  AfxSetAsyncKeyState(VK_MENU, false);
  EXPECT_EQ(4, m_frame->GetVerticalZoom()) << "Alt zooms out";
  EXPECT_LT(Ruler()->m_nZoom, zoomed);
  // Right clicks during the band: both axes, pitch only, time only, both.
  Press(CPoint(10, 10));
  MoveTo(CPoint(200, 100));
  for (int axis : {1, 2, 0, 1}) {
    Grid()->OnRButtonDown(MK_LBUTTON, CPoint(200, 100));
    EXPECT_EQ(axis, Grid()->m_nLassoAxis);
  }
  Grid()->OnRButtonDown(MK_LBUTTON, CPoint(200, 100));
  ASSERT_EQ(2, Grid()->m_nLassoAxis);
  const LONG t1 = Grid()->m_nLeft + Grid()->XToTime(10), t2 = Grid()->m_nLeft + Grid()->XToTime(200);
  Release(CPoint(200, 100));
  EXPECT_EQ((t1 + t2) / 2, m_seq->GetNow()) << "Now at the band's middle";
  EXPECT_TRUE(g_drops.empty());
  EXPECT_EQ(4, Clip(0)->GetEventCount());
}

// Draw: a note drawn where the track has no clip makes the clip; the next
// note takes the length the last one was given.
TEST_F(PianoRollToolsTest, DrawMakesNotesWithTheLastLengthAndAClipWhenNeeded) {
  ASSERT_NE(nullptr, Open());
  ASSERT_EQ(0, Track(0)->GetClipCount());
  ASSERT_NE(nullptr, Tool<CNoteToolDraw>()) << "Draw is the tool to start with";
  const CPoint at(5 * 24 + 2, RowY(E4));
  Press(at);
  Release(at);
  ASSERT_EQ(1, Track(0)->GetClipCount()) << "a clip for the note";
  CStream* c = Track(0)->GetClip(0);
  ASSERT_EQ(1, c->GetEventCount());
  LONG t = 0;
  const CEvent* e = c->GetEventRef(0, &t);
  EXPECT_EQ(600, t) << "snapped to the sixteenth";
  EXPECT_EQ(E4, e->GetKey());
  EXPECT_EQ(120, e->GetNoteDuration());
  EXPECT_EQ(100, e->GetVelocity());
  EXPECT_EQ(0, e->GetChannel());
  // Its last third lengthened by a beat: the next note is as long.
  Press(CPoint(142, RowY(E4)));
  MoveTo(CPoint(166, RowY(E4)));
  Release(CPoint(166, RowY(E4)));
  EXPECT_EQ(240, c->GetEventRef(0)->GetNoteDuration());
  const CPoint next(10 * 24 + 12, RowY(C4));
  Press(next);
  Release(next);
  ASSERT_EQ(2, c->GetEventCount());
  const CEvent* n = c->GetEventRef(1, &t);
  EXPECT_EQ(1260, t) << "snapped";
  EXPECT_EQ(C4, n->GetKey());
  EXPECT_EQ(240, n->GetNoteDuration());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(m_doc->GetUndoHistory().Undo()) << i;
  EXPECT_EQ(0, c->GetEventCount());
}

// Draw on an existing note: its first third moves it in time, its middle
// third in pitch (sounding it), its last third changes its length; a
// length dragged to before the start keeps the length; Escape puts a
// resized note back; Delete during a resize removes the note as it was.
TEST_F(PianoRollToolsTest, DrawMovesAndResizesANote) {
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  CStream* c = Clip(0);
  const std::string before = undotest::Bytes(m_seq);
  // D4 spans x 24..48: first third to 32, middle to 40, last third to 48.
  struct Case {
    const char* what;
    int x, dx, dy;
    UINT flags;
    std::vector<std::pair<LONG, int>> after;
    int dur;  // of the D4 (or moved) note afterwards, -1: gone
  } cases[] = {
      {"start third: two sixteenths later", 26, 12, 0, 0, {{0, C4}, {180, D4}, {240, E4}, {360, F4}}, 120},
      {"middle third: two rows up", 36, 0, -32, 0, {{0, C4}, {120, E4}, {240, E4}, {360, F4}}, 120},
      {"end third: a beat longer", 46, 24, 0, 0, {{0, C4}, {120, D4}, {240, E4}, {360, F4}}, 240},
      {"end third: to before the start", 46, -40, 0, 0, {{0, C4}, {120, D4}, {240, E4}, {360, F4}}, 120},
      {"end third, Escape", 46, 24, 0, CTool::kCancelFlags, {{0, C4}, {120, D4}, {240, E4}, {360, F4}}, 120},
      {"end third, Delete", 46, 24, 0, CTool::kDeleteFlags, {{0, C4}, {240, E4}, {360, F4}}, -1},
  };
  for (const Case& k : cases) {
    const int steps = m_doc->GetUndoHistory().GetPos();
    const CPoint at(k.x, RowY(D4)), to(k.x + k.dx, RowY(D4) + k.dy);
    Press(at);
    MoveTo(CPoint(at.x + k.dx / 2, at.y + k.dy / 2));
    MoveTo(to);
    if (k.flags == CTool::kCancelFlags) Grid()->OnKeyDown(VK_ESCAPE, 1, 0);
    if (k.flags == CTool::kDeleteFlags) Grid()->OnKeyDown(VK_DELETE, 1, 0);
    Release(to);
    EXPECT_EQ(k.after, Notes(c)) << k.what;
    for (int i = 0; i < c->GetEventCount(); ++i)
      if (c->GetEventRef(i)->GetKey() == (k.dy ? E4 : D4) && (k.dy == 0 || c->GetEventTime(i) == 120)) {
        EXPECT_EQ(k.dur, c->GetEventRef(i)->GetNoteDuration()) << k.what;
      }
    EXPECT_EQ(nullptr, CWnd::GetCapture()) << k.what;
    if (m_doc->GetUndoHistory().GetPos() > steps) {
      EXPECT_EQ(steps + 1, m_doc->GetUndoHistory().GetPos()) << k.what << ": one step";
      ASSERT_TRUE(m_doc->GetUndoHistory().Undo()) << k.what;
    }
    EXPECT_EQ(before, undotest::Bytes(m_seq)) << k.what << ": the song as it was";
  }
}

// Erase: a stroke across three notes removes each of them once.
TEST_F(PianoRollToolsTest, AnEraseStrokeRemovesEveryNoteItCrosses) {
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  m_frame->SelectTool(CPianoRollViewFrame::TOOL_ERASE);
  CStream* c = Clip(0);
  const int steps = m_doc->GetUndoHistory().GetSize();
  // Down the diagonal of C4, D4 and E4, twice over E4.
  const CPoint stroke[] = {{10, RowY(C4)}, {20, RowY(C4)}, {30, RowY(D4)}, {40, RowY(D4)},
                           {58, RowY(E4)}, {60, RowY(E4)}, {66, RowY(E4)}};
  Press(stroke[0]);
  for (const CPoint& p : stroke) MoveTo(p);
  Release(stroke[6]);
  EXPECT_EQ((std::vector<std::pair<LONG, int>>{{360, F4}}), Notes(c));
  EXPECT_EQ(steps + 3, m_doc->GetUndoHistory().GetSize()) << "a step for each";
}

// Scrub across a chord: the three notes sound as the line enters them and
// go quiet (velocity 0) as it leaves them.
TEST_F(PianoRollToolsTest, ScrubSoundsAChordAndSilencesItAsTheLineLeaves) {
  SeqClose();
  enginetest::SetOutPorts({"Fretmora Capture"});
  const int r = SeqOpen("Sonadrive", 16, FALSE);
  ASSERT_TRUE(r == 0 || r == 2) << r;
  FmCaptureTake();
  CStream* c = Clip(0);
  for (int key : {C4, E4, 67}) c->AddEvent(Note(240, key));
  ASSERT_NE(nullptr, Open());
  m_frame->SelectTool(CPianoRollViewFrame::TOOL_SCRUB);
  ASSERT_NE(nullptr, Tool<CNoteToolScrub>());
  Press(CPoint(10, 300));
  for (int x : {30, 50, 60, 70, 80, 90, 100}) MoveTo(CPoint(x, 300));
  std::vector<DWORD> sent;
  for (const FmCapturedMidi& m : FmCaptureTake())
    if (m.msg) sent.push_back(m.msg);
  Release(CPoint(100, 300));
  for (const FmCapturedMidi& m : FmCaptureTake())
    if (m.msg) sent.push_back(m.msg);
  SeqClose();
  ASSERT_EQ(6u, sent.size());
  for (int i = 0; i < 6; ++i) {
    const BOOL on = i < 3;
    const BOOL quiet = (sent[i] & 0xF0) == 0x80 || ((sent[i] >> 16) & 0x7F) == 0;
    EXPECT_EQ(on, !quiet) << i << " " << std::hex << sent[i];
  }
  std::vector<int> onKeys, offKeys;
  for (int i = 0; i < 6; ++i) (i < 3 ? onKeys : offKeys).push_back((sent[i] >> 8) & 0x7F);
  std::sort(onKeys.begin(), onKeys.end());
  std::sort(offKeys.begin(), offKeys.end());
  EXPECT_EQ((std::vector<int>{C4, E4, 67}), onKeys);
  EXPECT_EQ(onKeys, offKeys);
}

// Ctrl pressed and let go during a drag switches between the copy and the
// move cursor at once: the pointer is put back on its own place.
TEST_F(PianoRollToolsTest, CtrlDuringADragSwitchesTheCursor) {
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  m_frame->SelectTool(CPianoRollViewFrame::TOOL_SELECT);
  const CPoint d4(30, RowY(D4));
  Press(d4);
  Hold();
  CNoteToolSelect* tool = Tool<CNoteToolSelect>();
  ASSERT_NE(nullptr, tool);
  EXPECT_EQ(CNoteToolSelect::Dragging, tool->m_nState) << "held 300 ms, the press drags";
  EXPECT_EQ(tool->m_hMove, GetCursor());
  SetCursorPos(321, 234);
  Grid()->OnKeyDown(VK_CONTROL, 1, 0);
  EXPECT_EQ(tool->m_hCopy, GetCursor());
  POINT at{};
  GetCursorPos(&at);
  EXPECT_EQ(321, at.x);
  EXPECT_EQ(234, at.y);
  Grid()->OnKeyUp(VK_CONTROL, 1, 0);
  EXPECT_EQ(tool->m_hMove, GetCursor());
  Grid()->OnKeyDown(VK_ESCAPE, 1, 0);
  Release(d4);
  EXPECT_TRUE(g_drops.empty());
}

// Draw Line in the note grid draws, moves and resizes notes as Draw does.
TEST_F(PianoRollToolsTest, DrawLineDrawsNotesAsDrawDoes) {
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  m_frame->SelectTool(CPianoRollViewFrame::TOOL_LINE);
  ASSERT_NE(nullptr, Tool<CNoteToolLine>());
  CStream* c = Clip(0);
  const CPoint at(10 * 24 + 2, RowY(C4));
  Press(at);
  Release(at);
  // The D4's last third a beat longer.
  Press(CPoint(46, RowY(D4)));
  MoveTo(CPoint(70, RowY(D4)));
  Release(CPoint(70, RowY(D4)));
  EXPECT_EQ((std::vector<std::pair<LONG, int>>{{0, C4}, {120, D4}, {240, E4}, {360, F4}, {1200, C4}}), Notes(c));
  EXPECT_EQ(240, c->GetEventRef(1)->GetNoteDuration());
}

// A lasso band over pitches zooms the rows to them (time only: the ruler).
TEST_F(PianoRollToolsTest, ALassoBandOverPitchesZoomsTheRows) {
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  m_frame->SetVerticalZoom(2);
  m_frame->ToggleLasso();
  const size_t history = m_frame->GetZoomHistory().size();
  // Pitch only: twelve rows of the 37 shown.
  Press(CPoint(10, RowY(70)));
  MoveTo(CPoint(100, RowY(58)));
  Grid()->OnRButtonDown(MK_LBUTTON, CPoint(100, RowY(58)));
  ASSERT_EQ(1, Grid()->m_nLassoAxis);
  const int zoom = Ruler()->m_nZoom;
  Release(CPoint(100, RowY(58)));
  EXPECT_EQ(history + 1, m_frame->GetZoomHistory().size()) << "a vertical zoom step";
  EXPECT_EQ(zoom, Ruler()->m_nZoom) << "time stays";
  EXPECT_GE(Grid()->GetTopPitch(), 64);
  EXPECT_LE(Grid()->GetTopPitch() - Grid()->VisibleRows(), 64);
}
