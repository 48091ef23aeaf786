// The piano roll's controller pane and its value tools, offscreen: the
// bars, circles, lines and labels of each kind of value as reference
// pictures, the kind, number and channel boxes, the layout record's fields,
// and the value tools' strokes, each one undo step that gives the song back
// byte for byte.
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "CControllerView.h"
#include "CEvtSel.h"
#include "CTrkEvtSelection.h"
#include "CUndoAction.h"
#include "CUndoHistory.h"
#include "CValueTool.h"
#include "PianoRollRes.h"
#include "PianoRollTestSupport.h"
#include "ScreenColors.h"

using namespace prolltest;

namespace {

inline QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

class PianoRollControllerTest : public PianoRollTest {
 protected:
  // The pane 1000 x 130 beside its 190-pixel scale, from tick 0.
  CControllerView* OpenPane() {
    if (!Open()) return nullptr;
    Labels()->MoveWindow(0, 670, 190, 130);
    Ctl()->MoveWindow(200, 670, 1000, 130);
    AfxPumpMessages();
    Ctl()->m_nOrigin = 0;
    Ctl()->Invalidate();
    return Ctl();
  }
  CControllerView* Ctl() { return m_frame->GetControllerView(); }
  CView* Labels() { return m_frame->GetControllerLabels(); }
  // Kind, number and channel as the boxes would set them.
  void Show(int kind, int number = 0) {
    Ctl()->SetKind(kind);
    Ctl()->m_nNumber = number;
    Ctl()->Invalidate();
    if (Labels()) Labels()->Invalidate();
  }
  static CEvent Control(LONG t, int number, int value, int ch = 0) { return undotest::Ctrl(t, number, value, ch); }
  static CEvent Wheel(LONG t, int value, int ch = 0) {
    CEvent e;
    e.Init(CEvent::Wheel | ch, (DWORD)t);
    e.SetValue14(value);
    return e;
  }
  // Controllers of a number in the track, as (tick, value), every clip.
  std::vector<std::pair<LONG, int>> Values(int number) {
    std::vector<std::pair<LONG, int>> v;
    CTrack* t = Track(0);
    for (int c = 0; c < t->GetClipCount(); ++c)
      for (int i = 0; i < t->GetClip(c)->GetEventCount(); ++i) {
        LONG at = 0;
        const CEvent* e = t->GetClip(c)->GetEventRef(i, &at);
        if (e->GetType() == CEvent::Control && e->GetCtrlNum() == number) v.push_back({at, e->GetCtrlValue()});
      }
    return v;
  }
  std::vector<int> Velocities() {
    std::vector<int> v;
    CStream* c = Clip(0);
    for (int i = 0; i < c->GetEventCount(); ++i)
      if (c->GetEventRef(i)->GetType() == CEvent::Note) v.push_back(c->GetEventRef(i)->GetVelocity());
    return v;
  }
  void Stroke(std::initializer_list<CPoint> points, UINT flags = 0, BOOL escape = FALSE) {
    auto it = points.begin();
    Ctl()->OnLButtonDown(flags | MK_LBUTTON, *it);
    for (; it != points.end(); ++it) Ctl()->OnMouseMove(flags | MK_LBUTTON, *it);
    if (escape) Ctl()->OnKeyDown(VK_ESCAPE, 1, 0);
    Ctl()->OnLButtonUp(flags, *(points.end() - 1));
  }
  std::string LastStepName() {
    CUndoHistory& h = m_doc->GetUndoHistory();
    int at = -1;
    return h.GetUndoIndex(&at) && at >= 0 ? std::string(h.GetAt(at)->GetName()) : std::string();
  }
  std::string Golden(const char* name) { return std::string(FM_TEST_DATA_DIR) + "/" + name; }
};

}  // namespace

// Velocities rise from the base line under each note, in "Events".
TEST_F(PianoRollControllerTest, VelocityBarsStandUnderTheNotes) {
  FourQuarters();
  Clip(0)->AddEvent(undotest::Note(480, 67, 30, 120));
  ASSERT_NE(nullptr, OpenPane());
  ASSERT_EQ(0, Ctl()->m_nKind);
  ASSERT_EQ(127, Ctl()->m_nTop);
  const QImage grab = Shown(Ctl());
  const QRgb events = Rgb(GetScreenColor(16));
  // The bar of the D4 at 120 (column 24) from the base line up to 100.
  EXPECT_EQ(events, grab.pixel(24, 127 - 50));
  EXPECT_EQ(events, grab.pixel(25, 127 - 99));
  EXPECT_NE(events, grab.pixel(24, 127 - 110)) << "no higher than its value";
  EXPECT_EQ(events, grab.pixel(96, 127 - 20)) << "the soft note at 480";
  EXPECT_NE(events, grab.pixel(96, 127 - 40));
  EXPECT_EQ("", AfxCompareWithReference(grab, Golden("pianoroll-ctl-velocity.png"), 8, 40));
}

// The wheel at 8192 is the circle on the centre line; values above rise
// from it, values below hang from it. A controller at 0 is the circle on
// the base line.
TEST_F(PianoRollControllerTest, CentreValuesAreCirclesOnTheirLine) {
  CStream* c = Clip(0);
  c->AddEvent(Wheel(120, 8192));
  c->AddEvent(Wheel(240, 12288));
  c->AddEvent(Wheel(480, 4096));
  ASSERT_NE(nullptr, OpenPane());
  Show(CControllerView::KindWheel);
  ASSERT_EQ(16383, Ctl()->m_nTop);
  ASSERT_EQ(128, Ctl()->m_nScale);
  const int centre = Ctl()->CenterLine();
  ASSERT_EQ(64, centre);
  QImage grab = Shown(Ctl());
  const QRgb text = Rgb(GetSysColor(COLOR_WINDOWTEXT)), events = Rgb(GetScreenColor(16));
  EXPECT_EQ(qRgb(255, 255, 255), grab.pixel(24, centre)) << "the circle's white centre";
  EXPECT_EQ(text, grab.pixel(25, centre)) << "filled in the window-text colour";
  EXPECT_EQ(events, grab.pixel(48, centre - 20)) << "12288 rises";
  EXPECT_EQ(events, grab.pixel(96, centre + 20)) << "4096 hangs";
  EXPECT_EQ("", AfxCompareWithReference(grab, Golden("pianoroll-ctl-wheel.png"), 8, 40));

  c->AddEvent(Control(120, 7, 0));
  c->AddEvent(Control(360, 7, 64));
  Show(CControllerView::KindControl, 7);
  grab = Shown(Ctl());
  const int base = Ctl()->BaseLine();
  ASSERT_EQ(127, base);
  EXPECT_EQ(qRgb(255, 255, 255), grab.pixel(24, base)) << "0 is the circle on the base line";
  EXPECT_EQ(text, grab.pixel(23, base));
  EXPECT_EQ(events, grab.pixel(72, 127 - 30));
  EXPECT_EQ("", AfxCompareWithReference(grab, Golden("pianoroll-ctl-control.png"), 8, 40));
}

// A pixel wider than a thirty-second: measure lines only, no beat lines.
TEST_F(PianoRollControllerTest, BeatLinesOnlyWhileAPixelIsAtMostAThirtySecond) {
  ASSERT_NE(nullptr, OpenPane());
  Show(CControllerView::KindControl, 7);
  const QRgb rules = Rgb(GetScreenColor(2)), major = Rgb(GetScreenColor(3));
  QImage grab = Shown(Ctl());
  EXPECT_EQ(rules, grab.pixel(24, 10)) << "a beat line at 24 pixels a quarter";
  EXPECT_EQ(major, grab.pixel(96, 10)) << "the second measure";
  Ruler()->m_nZoom = 4;  // 30 ticks a pixel
  Ctl()->Invalidate();
  grab = Shown(Ctl());
  EXPECT_NE(rules, grab.pixel(4, 10)) << "no beat line";
  EXPECT_EQ(major, grab.pixel(16, 10)) << "the measure line stays";
  EXPECT_EQ("", AfxCompareWithReference(grab, Golden("pianoroll-ctl-zoomed-out.png"), 8, 40));
}

// The scale: 32, 64, 96 at the quarter rows, 127 at the top and 0 at the
// base line for a 7-bit kind; the wheel's -4096, 0, 4096, 8191 and -8192.
TEST_F(PianoRollControllerTest, TheScaleLabelsItsQuarterRowsAndEnds) {
  ASSERT_NE(nullptr, OpenPane());
  Show(CControllerView::KindControl, 7);
  auto inkRows = [](const QImage& img) {
    std::vector<int> rows;
    const QRgb face = Rgb(GetSysColor(COLOR_BTNFACE));
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) != face) {
          rows.push_back(y);
          break;
        }
    return rows;
  };
  QImage grab = Shown(Labels());
  std::vector<int> rows = inkRows(grab);
  ASSERT_FALSE(rows.empty());
  EXPECT_LE(rows.front(), 4) << "127 with its top at the top row";
  EXPECT_GE(rows.back(), 115) << "0 with its bottom on the base line";
  EXPECT_LE(rows.back(), 127);
  for (int y : {127 - 96, 127 - 64, 127 - 32}) EXPECT_NE(rows.end(), std::find(rows.begin(), rows.end(), y)) << y;
  EXPECT_EQ("", AfxCompareWithReference(grab, Golden("pianoroll-ctl-scale.png"), 8, 40));
  Show(CControllerView::KindWheel);
  grab = Shown(Labels());
  EXPECT_EQ("", AfxCompareWithReference(grab, Golden("pianoroll-ctl-scale-wheel.png"), 8, 40));
}

// The kind box resets the number and the top; Velocity disables the
// number and channel boxes; the channel box keeps the track's channel.
TEST_F(PianoRollControllerTest, TheBoxesFollowTheKind) {
  Track(0)->m_nChannel = 4;
  ASSERT_NE(nullptr, OpenPane());
  CComboBox& kind = m_frame->GetCombo(0);
  CComboBox& number = m_frame->GetCombo(1);
  CComboBox& channel = m_frame->GetCombo(2);
  EXPECT_EQ(6, kind.GetCount());
  CString text;
  kind.GetLBText(5, text);
  EXPECT_EQ("NRPN", std::string(text.GetString()));
  EXPECT_EQ(4, Ctl()->m_nChannel) << "the track's channel";
  EXPECT_FALSE(number.IsWindowEnabled());
  EXPECT_FALSE(channel.IsWindowEnabled());
  struct {
    int kind, top, scale;
    BOOL numberOn, channelOn;
  } cases[] = {{3, 127, 1, TRUE, TRUE}, {1, 16383, 128, FALSE, TRUE}, {4, 16383, 128, TRUE, TRUE},
               {2, 127, 1, FALSE, TRUE}, {0, 127, 1, FALSE, FALSE}};
  for (const auto& k : cases) {
    Ctl()->m_nNumber = 9;
    Ctl()->m_nTop = 3;
    kind.SetCurSel(k.kind);
    m_frame->GetToolBar().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROLL_CTRL_KIND, CBN_SELCHANGE),
                                      (LPARAM)kind.m_hWnd);
    EXPECT_EQ(k.kind, Ctl()->m_nKind);
    EXPECT_EQ(0, Ctl()->m_nNumber) << k.kind;
    EXPECT_EQ(k.top, Ctl()->m_nTop) << k.kind;
    EXPECT_EQ(k.scale, Ctl()->m_nScale) << k.kind;
    EXPECT_EQ(k.numberOn, number.IsWindowEnabled()) << k.kind;
    EXPECT_EQ(k.channelOn, channel.IsWindowEnabled()) << k.kind;
  }
  // A number typed into the box: a plain number; nonsense keeps it.
  kind.SetCurSel(3);
  m_frame->GetToolBar().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROLL_CTRL_KIND, CBN_SELCHANGE), (LPARAM)kind.m_hWnd);
  number.SetWindowText("11");
  Ctl()->ApplyNumberText();
  EXPECT_EQ(11, Ctl()->m_nNumber);
  number.SetWindowText("no such");
  Ctl()->ApplyNumberText();
  EXPECT_EQ(11, Ctl()->m_nNumber);
  number.SetWindowText("300");
  Ctl()->ApplyNumberText();
  EXPECT_EQ(11, Ctl()->m_nNumber) << "beyond a controller's numbers";
  channel.SetCurSel(9);
  m_frame->GetToolBar().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROLL_CTRL_CHANNEL, CBN_SELCHANGE),
                                    (LPARAM)channel.m_hWnd);
  EXPECT_EQ(9, Ctl()->m_nChannel);
}

// The record's four fields; a restored record keeps the track's channel, a
// kind outside 0..5 reads as Velocity and a number is held to its kind's
// range, so that nothing indexes past a table.
TEST_F(PianoRollControllerTest, TheLayoutRecordRestoresKindAndNumberWithinRange) {
  Track(0)->m_nChannel = 2;
  ASSERT_NE(nullptr, OpenPane());
  PIANOROLLLAYOUT r{};
  m_frame->MakeLayout(&r);
  EXPECT_EQ(0, r.nCtrlKind);
  EXPECT_EQ(2, r.nCtrlChannel);
  struct {
    int kind, number;
    int wantKind, wantNumber, wantScale, wantTop;
  } cases[] = {{3, 74, 3, 74, 1, 127},     {4, 20000, 4, 16383, 128, 16383}, {3, 200, 3, 127, 1, 127},
               {9, 5, 0, 5, 1, 127},       {-1, 5, 0, 5, 1, 127},            {5, -4, 5, 0, 128, 16383},
               {1, 12, 1, 12, 128, 16383}};
  for (const auto& k : cases) {
    r.nCtrlKind = k.kind;
    r.nCtrlNumber = k.number;
    r.nCtrlChannel = 11;
    r.nCtrlScale = 77;
    Ctl()->RestoreLayout(r, FALSE);
    EXPECT_EQ(k.wantKind, Ctl()->m_nKind) << k.kind << " " << k.number;
    EXPECT_EQ(k.wantNumber, Ctl()->m_nNumber) << k.kind << " " << k.number;
    EXPECT_EQ(k.wantScale, Ctl()->m_nScale) << k.kind << " " << k.number;
    EXPECT_EQ(k.wantTop, Ctl()->m_nTop) << k.kind << " " << k.number;
    EXPECT_EQ(2, Ctl()->m_nChannel) << "the track's channel, not the record's";
    EXPECT_EQ(k.wantKind, m_frame->GetCombo(0).GetCurSel());
    Shown(Ctl());
  }
}

struct StrokeCase {
  const char* what;
  int tool;  // the frame's tool index
  int kind;
  UINT flags;
  std::vector<CPoint> points;
  BOOL escape;
  const char* step;  // the undo step's name; null: nothing changes
  std::vector<std::pair<LONG, int>> controllers;  // number 7 afterwards
  std::vector<int> velocities;                    // afterwards
};

// Each stroke of the value tools over eight notes at 100 and controllers
// 7 at 50, 100, 400 and 1000 (10 at 150), at 5 ticks a pixel and one value
// a row (row y is 127 - y).
TEST_F(PianoRollControllerTest, ValueToolStrokes) {
  const std::vector<std::pair<LONG, int>> oldControllers = {{50, 40}, {100, 41}, {400, 42}, {1000, 43}};
  const std::vector<int> oldVelocities(8, 100);
  const StrokeCase cases[] = {
      {"a Shift-drawn velocity line", 6, 0, MK_SHIFT, {{0, 7}, {80, 40}, {168, 77}}, FALSE, "Draw Velocities",
       oldControllers, {120, 110, 100, 90, 80, 70, 60, 50}},
      {"a velocity line from below the values", 9, 0, 0, {{0, 400}, {168, 0}}, FALSE, "Draw Velocities",
       oldControllers, {0, 0, 0, 0, 0, 12, 69, 127}},
      {"a level velocity line", 9, 0, 0, {{10, 40}, {90, 40}}, FALSE, "Draw Velocities", oldControllers,
       {100, 87, 87, 87, 100, 100, 100, 100}},
      {"a freehand velocity stroke fills the columns it skips", 6, 0, 0, {{20, 67}, {75, 27}}, FALSE,
       "Draw Velocities", oldControllers, {100, 60, 60, 60, 100, 100, 100, 100}},
      {"a freehand controller stroke skipping columns", 6, 3, 0, {{20, 27}, {40, 47}, {60, 67}}, FALSE,
       "Draw Controllers", {{50, 40}, {100, 100}, {200, 80}, {300, 60}, {400, 42}, {1000, 43}}, oldVelocities},
      {"back and forth over one column", 6, 3, 0, {{30, 27}, {30, 50}, {31, 60}, {30, 10}}, FALSE,
       "Draw Controllers", {{50, 40}, {100, 41}, {150, 117}, {155, 67}, {400, 42}, {1000, 43}}, oldVelocities},
      {"a level controller line", 9, 3, 0, {{10, 40}, {90, 40}}, FALSE, "Draw Controllers",
       {{50, 87}, {1000, 43}}, oldVelocities},
      {"a controller line", 9, 3, 0, {{10, 27}, {12, 29}}, FALSE, "Draw Controllers",
       {{50, 100}, {55, 99}, {60, 98}, {100, 41}, {400, 42}, {1000, 43}}, oldVelocities},
      {"scrub draws", 8, 3, 0, {{30, 27}, {30, 27}}, FALSE, "Draw Controllers",
       {{50, 40}, {100, 41}, {150, 100}, {400, 42}, {1000, 43}}, oldVelocities},
      {"erase", 7, 3, 0, {{15, 50}, {90, 60}}, FALSE, "Erase Controllers", {{50, 40}, {1000, 43}},
       oldVelocities},
      {"erase with velocities changes nothing", 7, 0, 0, {{0, 50}, {190, 60}}, FALSE, nullptr, oldControllers,
       oldVelocities},
      {"Escape during a freehand stroke", 6, 3, 0, {{20, 27}, {60, 67}}, TRUE, nullptr, oldControllers,
       oldVelocities},
      {"Escape during a velocity line", 9, 0, 0, {{0, 7}, {168, 77}}, TRUE, nullptr, oldControllers,
       oldVelocities},
      {"Escape during an erase", 7, 3, 0, {{15, 50}, {90, 60}}, TRUE, nullptr, oldControllers, oldVelocities},
  };
  CStream* c = Clip(0);
  for (int i = 0; i < 8; ++i) c->AddEvent(undotest::Note(120 * i, 60 + i, 100, 60));
  for (const auto& [t, v] : oldControllers) undotest::AddEvent(c, Control(t, 7, v));
  undotest::AddEvent(c, Control(150, 10, 99));
  ASSERT_NE(nullptr, OpenPane());
  for (const StrokeCase& k : cases) {
    m_frame->SelectTool(k.tool);
    Show(k.kind, 7);
    const std::string before = undotest::Bytes(m_seq);
    const int pos = m_doc->GetUndoHistory().GetPos();
    auto it = k.points.begin();
    Ctl()->OnLButtonDown(k.flags | MK_LBUTTON, *it);
    for (; it != k.points.end(); ++it) Ctl()->OnMouseMove(k.flags | MK_LBUTTON, *it);
    if (k.escape) Ctl()->OnKeyDown(VK_ESCAPE, 1, 0);
    Ctl()->OnLButtonUp(k.flags, k.points.back());
    EXPECT_EQ(nullptr, CWnd::GetCapture()) << k.what;
    EXPECT_EQ(k.controllers, Values(7)) << k.what;
    EXPECT_EQ(k.velocities, Velocities()) << k.what;
    EXPECT_EQ((std::vector<std::pair<LONG, int>>{{150, 99}}), Values(10)) << k.what << ": another number stays";
    if (!k.step) {
      EXPECT_EQ(before, undotest::Bytes(m_seq)) << k.what << ": nothing changes";
      EXPECT_EQ(pos, m_doc->GetUndoHistory().GetPos()) << k.what;
      continue;
    }
    EXPECT_EQ(pos + 1, m_doc->GetUndoHistory().GetPos()) << k.what << ": one step";
    EXPECT_EQ(k.step, LastStepName()) << k.what;
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo()) << k.what;
    EXPECT_EQ(before, undotest::Bytes(m_seq)) << k.what << ": undo gives the song back";
  }
}

// A stroke across two clips puts each event into the clip that covers its
// own tick: both clips get events and none lies past its clip's end.
TEST_F(PianoRollControllerTest, AStrokeAcrossTwoClipsFillsEachClipWithinItself) {
  CTrack* t = Track(0);
  CStream* a = CStream::Create(t, 0, TRUE);
  a->AddEvent(undotest::Note(0, 60, 100, 120));
  a->AddEvent(undotest::Note(360, 60, 100, 120));
  CStream* b = CStream::Create(t, 0, TRUE);
  b->AddEvent(undotest::Note(480, 62, 100, 120));
  b->AddEvent(undotest::Note(840, 62, 100, 120));
  ASSERT_NE(nullptr, OpenPane());
  m_frame->SelectTool(CPianoRollViewFrame::TOOL_LINE);
  Show(CControllerView::KindControl, 7);
  const std::string before = undotest::Bytes(m_seq);
  // Ticks 100..800, the value falling one a column.
  Stroke({CPoint(20, 10), CPoint(160, 150)});
  auto controllersIn = [](CStream* c, LONG* first, LONG* last) {
    int n = 0;
    for (int i = 0; i < c->GetEventCount(); ++i) {
      LONG at = 0;
      if (c->GetEventRef(i, &at)->GetType() != CEvent::Control) continue;
      if (!n++) *first = at;
      *last = at;
    }
    return n;
  };
  LONG aFirst = -1, aLast = -1, bFirst = -1, bLast = -1;
  EXPECT_GT(controllersIn(a, &aFirst, &aLast), 0);
  EXPECT_GT(controllersIn(b, &bFirst, &bLast), 0);
  EXPECT_EQ(100, aFirst);
  EXPECT_LT(aLast, 480) << "none past the first clip's end";
  EXPECT_GE(bFirst, 480);
  EXPECT_LE(bLast, 960);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(before, undotest::Bytes(m_seq));
}

// Select: a click picks an event (Ctrl adds), a band picks every shown
// event inside its times and values.
TEST_F(PianoRollControllerTest, TheSelectToolPicksByClickAndBand) {
  CStream* c = Clip(0);
  for (const auto& [t, v] : std::vector<std::pair<LONG, int>>{{50, 40}, {100, 100}, {400, 80}, {1000, 20}})
    undotest::AddEvent(c, Control(t, 7, v));
  ASSERT_NE(nullptr, OpenPane());
  m_frame->SelectTool(CPianoRollViewFrame::TOOL_SELECT);
  Show(CControllerView::KindControl, 7);
  CTrkEvtSelection* sel = m_doc->GetSelection();
  auto selected = [&](int i) {
    CEvtSel* es = sel->FindEvtSel(c);
    return es && es->Contains(i);
  };
  Stroke({CPoint(20, 127 - 50)});
  EXPECT_TRUE(selected(1));
  Stroke({CPoint(80, 127 - 30)}, MK_CONTROL);
  EXPECT_TRUE(selected(1) && selected(2));
  // A band over ticks 0..500 and values 30..90.
  Stroke({CPoint(0, 127 - 90), CPoint(100, 127 - 30)});
  EXPECT_TRUE(selected(0));
  EXPECT_FALSE(selected(1)) << "100 is above the band";
  EXPECT_TRUE(selected(2));
  EXPECT_FALSE(selected(3));
}

// The vertical scroll rule on the top value, with a page of the client
// height times the scale: the table's refusals at both ends, the thumb as
// the inverse of the bar's position.
TEST_F(PianoRollControllerTest, TheVerticalScrollRuleMovesTheTopValue) {
  ASSERT_NE(nullptr, OpenPane());
  Ctl()->MoveWindow(200, 670, 1000, 40);  // a page of 40 values
  AfxPumpMessages();
  Show(CControllerView::KindControl, 7);
  const struct {
    UINT code, pos;
    int top;
    BOOL changes;
    int after;
  } cases[] = {
      {SB_LINEUP, 0, 127, FALSE, 127},   {SB_LINEUP, 0, 100, TRUE, 101},     {SB_LINEDOWN, 0, 100, TRUE, 99},
      {SB_LINEDOWN, 0, 41, FALSE, 41},   {SB_PAGEUP, 0, 100, TRUE, 127},     {SB_PAGEUP, 0, 60, TRUE, 100},
      {SB_PAGEDOWN, 0, 100, TRUE, 60},   {SB_PAGEDOWN, 0, 60, TRUE, 41},     {SB_PAGEDOWN, 0, 41, FALSE, 41},
      {SB_THUMBTRACK, 27, 60, TRUE, 100}, {SB_THUMBPOSITION, 0, 60, TRUE, 127}, {SB_TOP, 0, 60, TRUE, 127},
      {SB_BOTTOM, 0, 100, TRUE, 41},
  };
  for (const auto& k : cases) {
    int top = k.top;
    EXPECT_EQ(k.changes, Ctl()->ComputeVScroll(k.code, k.pos, top)) << k.code << " from " << k.top;
    EXPECT_EQ(k.after, top) << k.code << " from " << k.top;
  }
  // Scrolled, the pane and its scale move together.
  Ctl()->m_nTop = 100;
  Ctl()->OnScroll(MAKEWORD(0xFF, SB_LINEDOWN), 0, TRUE);
  EXPECT_EQ(99, Ctl()->m_nTop);
}
