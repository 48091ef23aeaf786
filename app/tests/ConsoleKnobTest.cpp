// The console knob: the vertical drag from its centre, the circular drag
// round its rim with its end stops, the keys, the double-click to the
// default, the hold flag, and what it tells its parent, posted or sent.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CMFC_Knob2.h"
#include "ConsoleControlTestSupport.h"

using namespace fmtest;

namespace {

class ConsoleKnobBase : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "Owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 400), nullptr, 0));
    m_owner.ShowWindow(SW_SHOW);
    // 0..127 with the high limit at 100, 40 pixels across: radius 20.
    ASSERT_TRUE(m_knob.Create(WS_VISIBLE, CRect(20, 300, 60, 340), &m_owner, kId));
    m_knob.Init(0.0f, 127.0f, 0.0f, 0.0f, 0.0f, 100.0f, 6, 0, 1, 0, 1, RGB(0, 0, 64), RGB(200, 0, 0));
    m_knob.UpdateWindow();
    m_owner.Clear();
  }
  void TearDown() override {
    m_knob.DestroyWindow();
    m_owner.DestroyWindow();
  }
  QWidget* W() { return m_knob.AfxGetWidget(); }
  static constexpr int kId = 71;
  CCodeRecorder m_owner;
  CMFC_Knob2 m_knob;
};

using ConsoleDragKnob = ConsoleKnobBase;
using ConsoleKnob = ConsoleKnobBase;

// Also run on a virtual X server, where the pointer is put back at the
// press point after every move: the values must be the same.
TEST_F(ConsoleDragKnob, ACentrePressChangesNothingAndTwoHundredPixelsUpSweepTheRange) {
  m_knob.SetLimitHigh(127.0f);
  Press(W(), QPoint(20, 20));
  EXPECT_FLOAT_EQ(m_knob.GetPos(), 0.0f);
  EXPECT_EQ(m_owner.Trace(kId), "0201p 8000p");
  RECT clip;
  ASSERT_TRUE(GetClipCursor(&clip)) << "confined to the press point's column";
  CPoint anchor(20, 20);
  m_knob.ClientToScreen(&anchor);
  EXPECT_EQ(clip.left, anchor.x);
  EXPECT_EQ(clip.right, anchor.x + 1);
  // The moves come where the pointer would be: put back at the press point
  // where the window system allows it, else where the hand took it.
  const bool warps = PointerWarps();
  int at = 20;
  for (int step : {50, 50, 60, 40}) {
    at = warps ? 20 - step : at - step;
    Drag(W(), QPoint(20, at));
    m_owner.Pump();
  }
  EXPECT_FLOAT_EQ(m_knob.GetPos(), 127.0f) << "200 pixels up: the maximum";
  Release(W(), QPoint(20, at));
  m_owner.Pump();
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  ASSERT_TRUE(GetClipCursor(&clip));
  EXPECT_EQ(clip.bottom, GetSystemMetrics(SM_CYSCREEN)) << "freed to the whole screen";
}

TEST_F(ConsoleDragKnob, PastTheHighLimitOnePixelDownLowersAtOnce) {
  Press(W(), QPoint(20, 20));
  const bool warps = PointerWarps();
  Drag(W(), QPoint(20, 20 - 180));
  EXPECT_FLOAT_EQ(m_knob.GetPos(), 100.0f) << "held at the high limit";
  Drag(W(), QPoint(20, warps ? 20 - 100 : 20 - 280));
  EXPECT_FLOAT_EQ(m_knob.GetPos(), 100.0f);
  Drag(W(), QPoint(20, warps ? 21 : 20 - 279));
  const float step = 127.0f * 0.005f;
  EXPECT_LT(m_knob.GetPos(), 100.0f) << "one pixel back answers at once";
  EXPECT_NEAR(m_knob.GetPos(), 100.0f - step, step);
  Release(W(), QPoint(20, 20));
  const std::string trace = m_owner.Trace(kId);
  EXPECT_EQ(trace.substr(0, 11), "0201p 8000p");
  EXPECT_EQ(trace.substr(trace.size() - 5), "0202p");
  EXPECT_NE(trace.find("0200p 8000p"), std::string::npos) << "every move: drag then value";
}

TEST_F(ConsoleKnob, ARimPressJumpsToItsAngleAndTheBottomGapGivesTheLimits) {
  m_knob.SetLimitLow(10.0f);
  const double sweep = 2.0 * M_PI - 2.0 * (double)0.4f;
  const struct {
    QPoint at;
    float value;
  } cases[] = {
      {QPoint(20, 4), (float)(127.0 * (M_PI - 0.4f) / sweep)},       // the top: the middle of the sweep
      {QPoint(4, 20), (float)(127.0 * (M_PI / 2 - 0.4f) / sweep)},   // the left
      {QPoint(18, 38), 10.0f},                                      // the gap, left of centre: the low limit
      {QPoint(22, 38), 100.0f},                                     // right of centre: the high limit
      {QPoint(36, 20), (float)(127.0 * (3 * M_PI / 2 - 0.4f) / sweep)},  // the right
  };
  for (const auto& c : cases) {
    Press(W(), c.at);
    EXPECT_NEAR(m_knob.GetPos(), c.value, 0.01f) << c.at.x() << "," << c.at.y();
    Release(W(), c.at);
  }
}

TEST_F(ConsoleKnob, ACircularDragDoesNotCrossTheGapUntilItComesBackOnItsSide) {
  Press(W(), QPoint(36, 12));  // upper right
  const float start = m_knob.GetPos();
  Drag(W(), QPoint(24, 38));  // into the gap on the right: the high limit
  EXPECT_FLOAT_EQ(m_knob.GetPos(), 100.0f);
  Drag(W(), QPoint(10, 36));  // across the gap to the lower left
  EXPECT_FLOAT_EQ(m_knob.GetPos(), 100.0f) << "held at the end it reached";
  Drag(W(), QPoint(4, 16));  // up on the left: still on the other side
  EXPECT_FLOAT_EQ(m_knob.GetPos(), 100.0f);
  Drag(W(), QPoint(36, 12));  // back through the upper right
  EXPECT_FLOAT_EQ(m_knob.GetPos(), start);
  Release(W(), QPoint(36, 12));
}

TEST_F(ConsoleKnob, KeysStepAndPostTheValueThenTheKey) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    float from, to;
    const char* trace;
  } cases[] = {
      {Qt::Key_Plus, Qt::KeypadModifier, 100.0f, 100.0f, "8000p 0100p"},  // at the limit: once
      {Qt::Key_Plus, Qt::KeypadModifier, 50.0f, 51.0f, "8000p 8000p 0100p"},
      {Qt::Key_Equal, Qt::NoModifier, 50.0f, 51.0f, "8000p 8000p 0100p"},
      {Qt::Key_Minus, Qt::NoModifier, 50.0f, 49.0f, "8000p 8000p 0100p"},
      {Qt::Key_BracketRight, Qt::NoModifier, 50.0f, 62.7f, "8000p 8000p 0100p"},
      {Qt::Key_BracketLeft, Qt::NoModifier, 50.0f, 37.3f, "8000p 8000p 0100p"},
      {Qt::Key_A, Qt::NoModifier, 50.0f, 50.0f, "0100p"},
  };
  for (const auto& c : cases) {
    m_knob.m_fPos = c.from;
    m_owner.Clear();
    QTest::keyClick(W(), c.key, c.mods);
    EXPECT_NEAR(m_knob.GetPos(), c.to, 0.001f) << c.key;
    EXPECT_EQ(m_owner.Trace(kId), c.trace) << c.key;
  }
  // The hold flag keeps the mouse out but not the keys.
  m_knob.SetHold(TRUE);
  m_knob.m_fPos = 50.0f;
  m_owner.Clear();
  Press(W(), QPoint(20, 4));
  Drag(W(), QPoint(20, -100));
  Release(W(), QPoint(20, -100));
  DoubleClick(W(), QPoint(20, 20));
  EXPECT_FLOAT_EQ(m_knob.GetPos(), 50.0f);
  EXPECT_EQ(m_owner.Trace(kId), "");
  QTest::keyClick(W(), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_FLOAT_EQ(m_knob.GetPos(), 51.0f);
}

TEST_F(ConsoleKnob, ADoubleClickGoesToTheDefaultAndIsSentBeforeThePostedChange) {
  m_knob.SetDefaultValue(64.0f);
  m_knob.m_fPos = 10.0f;
  DoubleClick(W(), QPoint(20, 20));
  EXPECT_FLOAT_EQ(m_knob.GetPos(), 64.0f);
  EXPECT_EQ(m_owner.Trace(kId), "0203s 8000p");
  // The right button asks for the menu and keeps its point.
  CPoint p;
  EXPECT_FALSE(m_knob.GetClickPoint(&p));
  Press(W(), QPoint(7, 9), Qt::NoModifier, Qt::RightButton);
  Release(W(), QPoint(7, 9), Qt::RightButton);
  ASSERT_TRUE(m_knob.GetClickPoint(&p));
  EXPECT_EQ(p, CPoint(7, 9));
  EXPECT_EQ(m_owner.Trace(kId), "0203s 8000p 0204p");
}

TEST_F(ConsoleKnob, TheRangeKeepsItsMinimumBelowItsMaximumAndNoMappingDividesByZero) {
  const struct {
    float min, max, pos;
    bool setMin;
    float to;
    float wantMin, wantMax, wantPos;
  } cases[] = {
      {0.0f, 10.0f, 5.0f, true, 20.0f, 20.0f, 21.0f, 20.0f},   // above the maximum: it moves away
      {0.0f, 10.0f, 5.0f, true, 10.0f, 10.0f, 11.0f, 10.0f},   // onto it
      {0.0f, 10.0f, 5.0f, true, 2.0f, 2.0f, 10.0f, 5.0f},
      {0.0f, 10.0f, 5.0f, false, -3.0f, -4.0f, -3.0f, -3.0f},  // below the minimum
      {0.0f, 10.0f, 5.0f, false, 0.0f, -1.0f, 0.0f, 0.0f},
      {0.0f, 10.0f, 5.0f, false, 8.0f, 0.0f, 8.0f, 5.0f},
  };
  for (const auto& c : cases) {
    CMFC_Knob2 k;
    k.Init(c.min, c.max, c.pos, 0, c.min, c.max, 6, 0, 0, 0, 0, 0, 0);
    if (c.setMin)
      k.SetMin(c.to);
    else
      k.SetMax(c.to);
    EXPECT_FLOAT_EQ(k.GetMin(), c.wantMin) << c.setMin << " " << c.to;
    EXPECT_FLOAT_EQ(k.GetMax(), c.wantMax) << c.setMin << " " << c.to;
    EXPECT_FLOAT_EQ(k.GetPos(), c.wantPos) << c.setMin << " " << c.to;
  }
  // A range of no width that an owner gives through Init: fraction 0.
  m_knob.Init(5.0f, 5.0f, 5.0f, 0, 5.0f, 5.0f, 6, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(m_knob.Fraction(5.0f), 0.0f);
  m_knob.UpdatePointer();
  const CPoint tip = m_knob.GetPointerTip();
  EXPECT_LT(tip.x, 20) << "at the minimum: lower left";
  EXPECT_GT(tip.y, 20);
  Press(W(), QPoint(20, 20));
  Drag(W(), QPoint(20, 0));
  Release(W(), QPoint(20, 0));
  EXPECT_FLOAT_EQ(m_knob.GetPos(), 5.0f);
}

TEST_F(ConsoleKnob, ThePointerStandsWhereTheValueSaysAndAHalfPixelRoundsDown) {
  // Radius 20, the pointer 17 long from (20, 20).
  const double sweep = 2.0 * M_PI - 2.0 * (double)0.4f;
  for (float v : {0.0f, 31.75f, 63.5f, 100.0f}) {
    m_knob.SetPos(v, FALSE);
    const double a = (3.0 * M_PI / 2.0 - (double)0.4f) - (v / 127.0) * sweep;
    const double x = 20 + 17 * std::cos(a), y = 20 - 17 * std::sin(a);
    const CPoint tip = m_knob.GetPointerTip();
    EXPECT_LE(std::fabs(tip.x - x), 0.5) << v;
    EXPECT_LE(std::fabs(tip.y - y), 0.5) << v;
  }
  // The top: x = 20 + 17 cos(pi/2) is 20 plus a rounding error, y is 3.
  m_knob.SetPos(63.5f, FALSE);
  EXPECT_EQ(m_knob.GetPointerTip(), CPoint(20, 3));
}

}  // namespace
