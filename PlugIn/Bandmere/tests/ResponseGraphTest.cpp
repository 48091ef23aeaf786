// The equaliser's response graph on its own: which band a click takes,
// what a drag does to it, the curve it draws and what it tells its parent.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CMFC_ParamEqGraph.h"
#include "afx/AfxMsg.h"
#include "afx/CWnd.h"
#include "CommandRecorder.h"

namespace {

using controltest::CRecorder;

// Puts a bare graph in a parent that records its notifications, so the graph is tested without the
// page or the effect.
class ResponseGraph : public ::testing::Test {
 protected:
  // The graph's pictures need the application before the fixture is made.
  static void SetUpTestSuite() { AfxEnsureApplication(); }
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateEx(0, "FmTestParent", "", WS_POPUP, CRect(0, 0, 320, 220), nullptr, 0));
    // A plot of an odd height (175 pixels): its middle falls between two rows.
    ASSERT_TRUE(m_graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &m_parent, 30));
    m_plot = m_graph.PlotRect();
    // Integer halves: 175 / 2 gives 87, the upper of the two rows around the true middle.
    m_middle = m_plot.top + m_plot.Height() / 2;
  }
  void TearDown() override {
    // Child before parent, because destroying a parent window destroys its children as well.
    m_graph.DestroyWindow();
    m_parent.DestroyWindow();
  }
  // One complete gesture: press, a single move, release. The press is at mid-height and carries no
  // modifier, as Ctrl and Shift are passed only with the move and the release.
  void Drag(int bandX, POINT to, UINT keys) {
    m_graph.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bandX, m_middle));
    m_graph.SendMessage(WM_MOUSEMOVE, MK_LBUTTON | keys, MAKELPARAM(to.x, to.y));
    m_graph.SendMessage(WM_LBUTTONUP, keys, MAKELPARAM(to.x, to.y));
  }
  CRecorder m_parent;
  CMFC_ParamEqGraph m_graph{3, 44100};
  CRect m_plot;
  int m_middle = 0;
};

TEST_F(ResponseGraph, AClickTakesTheNearestMarkAndTheLowerOnATie) {
  BandmereBands b = m_graph.GetBands();
  b.Freq[0] = 100, b.Freq[1] = 1000, b.Freq[2] = 10000;
  m_graph.SetBands(b);
  const int x0 = m_graph.MarkOf(0).x, x1 = m_graph.MarkOf(1).x, x2 = m_graph.MarkOf(2).x;
  // Marks at 10 and 14 tie at 12, but marks at 10 and 13 have no pixel equally far from both.
  ASSERT_EQ((x1 - x0) % 2, 0) << "a tie needs a whole middle";
  const struct {
    int x, want;
  } cases[] = {{x0, 0},  {(x0 + x1) / 2, 0},     {(x0 + x1) / 2 + 1, 1}, {x1 - 1, 1},
               {x2 + 40, 2}, {m_plot.left - 20, 0}, {(x1 + x2) / 2 + 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    m_graph.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, m_middle));
    // Ends the drag before the next press, so every case starts as a new click.
    m_graph.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.x, m_middle));
    EXPECT_EQ(m_graph.GetSelected(), c.want);
  }
}

TEST_F(ResponseGraph, DragsMoveGainFrequencyAndQ) {
  // Taken once for all the cases: the first two move straight up and down and the third holds the
  // frequency, so band 1 stays the nearest to this x.
  const int x = m_graph.MarkOf(1).x;
  const struct {
    const char* name;
    POINT to;
    UINT keys;
    double gain;
  } cases[] = {{"to the top", {x, m_plot.top}, 0, 24},
               {"to the bottom", {x, m_plot.bottom}, 0, -24},
               {"with Ctrl, a fifth down from the top", {m_plot.right - 5, m_plot.top + m_plot.Height() / 5}, MK_CONTROL,
                14.4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double freqBefore = m_graph.GetBands().Freq[1];
    Drag(x, c.to, c.keys);
    EXPECT_NEAR(m_graph.GetBands().Gain[1], c.gain, 1e-9);
    if (c.keys & MK_CONTROL) {
      // Checked only with Ctrl; without it the frequency takes the value of the pixel under the
      // pointer.
      EXPECT_EQ(m_graph.GetBands().Freq[1], freqBefore) << "Ctrl keeps the frequency";
    }
  }
  // Without Ctrl the frequency follows the pointer.
  Drag(x, {m_plot.left + m_plot.Width() / 2, m_middle}, 0);
  EXPECT_NEAR(m_graph.GetBands().Freq[1], m_graph.FrequencyAt(m_plot.left + m_plot.Width() / 2), 1e-9);
}

TEST_F(ResponseGraph, ShiftSetsQFromTheDistanceToThePointer) {
  const int at = m_plot.left + m_plot.Width() / 3;
  BandmereBands b = m_graph.GetBands();
  // The frequency is set to exactly that of a pixel, so a pointer on this pixel is at distance
  // zero.
  b.Freq[1] = m_graph.FrequencyAt(at);
  b.Q[1] = 7;
  m_graph.SetBands(b);
  const int x = m_graph.MarkOf(1).x;
  Drag(x, {at, m_middle}, MK_SHIFT);
  // Q is the frequency divided by the distance, which has no value at distance zero, so the old 7
  // stays.
  EXPECT_EQ(m_graph.GetBands().Q[1], 7) << "onto the band's own frequency";
  const double f = m_graph.GetBands().Freq[1];
  const int near = at + 40;
  Drag(x, {near, m_middle}, MK_SHIFT);
  // For example, a band at 1000 Hz with the pointer at 1250 Hz gets 1000 / 250 = 4.
  EXPECT_NEAR(m_graph.GetBands().Q[1], f / std::fabs(m_graph.FrequencyAt(near) - f), 1e-9);
  Drag(x, {m_plot.right, m_middle}, MK_SHIFT);
  // The band is at about 175 Hz and the right edge at about 22050, which would give a Q near
  // 0.008.
  EXPECT_EQ(m_graph.GetBands().Q[1], 0.1) << "never below 0.1";
  EXPECT_EQ(m_graph.GetBands().Freq[1], f) << "Shift leaves the frequency";
}

TEST_F(ResponseGraph, FlatBandsDrawTheZeroLine) {
  BandmereBands b = m_graph.GetBands();
  for (int i = 0; i < 3; i++) b.Gain[i] = 0;
  m_graph.SetBands(b);
  // -1 redesigns all the bands, while the call further down names only the band it changed.
  m_graph.Redesign(-1);
  for (int j = 0; j < CMFC_ParamEqGraph::kPoints; j++) EXPECT_EQ(m_graph.CurveAt(j), 0) << j;
  // The initial bands are nearly flat but not quite: 0.01 dB each.
  CMFC_ParamEqGraph fresh(3, 44100);
  EXPECT_GT(fresh.CurveAt(50), 0);
  // The curve is the natural logarithm of the power gain. A boost of 0.01 dB is about 0.0023, so
  // even three of them at one point stay below 0.007.
  EXPECT_LT(fresh.CurveAt(50), 0.01);
  // A boost shows above the line where it is.
  b.Gain[1] = 12;
  b.Freq[1] = 1000;
  m_graph.SetBands(b);
  m_graph.Redesign(1);
  double peak = 0;
  for (int j = 0; j < CMFC_ParamEqGraph::kPoints; j++) peak = std::max(peak, m_graph.CurveAt(j));
  // 12 dB is about 2.76 on this scale. The tolerance is wide because the curve has a limited
  // number of points and the nearest may miss the peak's centre.
  EXPECT_NEAR(peak, std::log(std::pow(10.0, 12 / 10.0)), 0.3);
}

TEST_F(ResponseGraph, TellsItsParentAsItHappens) {
  Drag(m_graph.MarkOf(0).x, {m_plot.left + 10, m_plot.top + 10}, 0);
  // Exactly three codes in this order: a single mouse move sends a single drag step.
  EXPECT_EQ(m_parent.codes, (std::vector<UINT>{CMFC_ParamEqGraph::kButtonDown, CMFC_ParamEqGraph::kDragStep,
                                               CMFC_ParamEqGraph::kButtonUp}));
  // With this flag a dialog leaves the arrow keys to the graph instead of moving the focus with
  // them.
  EXPECT_EQ(m_graph.SendMessage(WM_GETDLGCODE) & DLGC_WANTARROWS, DLGC_WANTARROWS);
  char cls[32] = {0};
  m_graph.GetClassName(cls, sizeof cls);
  EXPECT_STREQ(cls, "KN:ParamEqGraph");
}

}  // namespace
