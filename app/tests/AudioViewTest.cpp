// The audio view's rules on their own (the axes' pixels and scrolling, the
// zoom steps, the lanes' search, snapping) and the view over a song
// document: its lanes, hints, keys and frame.
#include <QWidget>

#include <cmath>

#include "AfxAccel.h"
#include "AudioViewRes.h"
#include "AudioViewTestSupport.h"
#include "CAudViewTrk.h"
#include "CAudioViewAxis.h"
#include "CMeterKeyMap.h"
#include "CSnapGrid.h"
#include "DocHints.h"

using namespace audviewtest;

namespace {

CAudioViewAxis Axis(float scale, LONG origin, int client = 500, LONG extent = 0) {
  CAudioViewAxis a;
  a.m_fScale = scale;
  a.m_nOrigin = origin;
  a.m_nClientSize = client;
  a.m_nExtent = extent;
  return a;
}

}  // namespace

TEST(AudioViewAxis, ToPixelRoundsEachEndAndStaysWithinDrawing) {
  struct Case {
    float scale;
    LONG origin, units;
    int pixel;
  } cases[] = {
      {10.0f, 1000, 1500, 50},             // after the origin
      {10.0f, 1000, 1000, 0},              // at it
      {10.0f, 1000, 500, -50},             // between 0 and the origin
      {10.0f, 1000, -500, -150},           // left of time 0
      {3.0f, 10, 20, 4},                   // each end rounded: 7 - 3
      {3.0f, 20, 10, -4},                  // the same from the other side
      {1.0f, 0, 100000, 32767},            // far right: limited
      {1.0f, 100000, 0, -32767},           // far left: limited
      {1.0f, 0, -100000, -32767},          // far before 0: limited
      {0.5f, 100, 101, 2},                 // two pixels a sample
  };
  for (const Case& c : cases) {
    const CAudioViewAxis a = Axis(c.scale, c.origin);
    EXPECT_EQ(a.ToPixel(c.units), c.pixel) << c.scale << " " << c.origin << " " << c.units;
  }
  const CAudioViewAxis a = Axis(10.0f, 1000);
  EXPECT_EQ(a.FromPixel(50), 1500);
  EXPECT_EQ(a.FromPixel(-50), 500);
}

TEST(AudioViewAxis, ScrollCodesStepByLinePageAndThumbWithinTheRange) {
  // 500 pixels at 10 units: a span of 5000 units over an extent of 100000.
  CAudioViewAxis a = Axis(10.0f, 0, 500, 100000);
  a.UpdateScrollBar();
  ASSERT_TRUE(a.m_bScrollable);
  EXPECT_EQ(a.m_nPageStep, 2500) << "half the span";
  EXPECT_EQ(a.m_nLineStep, 312) << "a sixteenth of the span";
  EXPECT_EQ(a.m_nMaxOrigin, 95000);
  EXPECT_EQ(a.m_nScrollRange, 9500);
  struct Case {
    LONG from;
    UINT code, thumb;
    LONG to;
  } cases[] = {
      {1000, 0, 0, 688},     {1000, 1, 0, 1312},   {1000, 2, 0, 0},       // a page back clamps at 0
      {1000, 3, 0, 3500},    {94000, 3, 0, 95000},                        // a page on clamps at the end
      {0, 0, 0, 0},          {1000, 5, 4750, 47500},                      // the thumb, by the range
      {5000, 6, 0, 0},       {5000, 7, 0, 95000},  {5000, 4, 0, 5000},    // top, bottom, a code it ignores
  };
  for (const Case& c : cases) {
    a.m_nOrigin = c.from;
    EXPECT_EQ(a.OriginForScroll(c.code, c.thumb), c.to) << c.from << " code " << c.code;
  }
  // A visible span below 4 units pages by 1.
  CAudioViewAxis fine = Axis(0.006f, 0, 500, 100000);
  fine.UpdateScrollBar();
  EXPECT_EQ(fine.VisibleSpan(), 3);
  EXPECT_EQ(fine.m_nPageStep, 1);
  EXPECT_EQ(fine.m_nLineStep, 1);
  // Everything fits: the origin goes back to 0 and nothing scrolls.
  CAudioViewAxis fits = Axis(10.0f, 300, 500, 4000);
  fits.UpdateScrollBar();
  EXPECT_FALSE(fits.m_bScrollable);
  EXPECT_EQ(fits.m_nOrigin, 0);
}

TEST(AudioViewAxis, SetScaleIgnoresValuesOutsideTheLimits) {
  CAudioViewAxis a;
  EXPECT_TRUE(a.SetScale(10.0f));
  EXPECT_FALSE(a.SetScale(20000.0f));
  EXPECT_FALSE(a.SetScale(0.01f));
  EXPECT_FLOAT_EQ(a.m_fScale, 10.0f);
}

TEST(AudViewTrk, FindEventBisectsOnStarts) {
  CAudViewTrk empty(nullptr);
  EXPECT_EQ(empty.FindEvent(100, TRUE), -1);
  EXPECT_EQ(empty.FindEvent(100, FALSE), -1);
  CAudViewTrk lane(nullptr);
  for (LONG s : {300, 100, 200, 200}) lane.Insert({nullptr, (int)s, s, s + 50});
  ASSERT_EQ(lane.GetCount(), 4);
  EXPECT_EQ(lane.GetAt(1).nStart, 200);
  EXPECT_EQ(lane.GetAt(2).nIndex, 200) << "an equal start goes behind";
  struct Case {
    LONG t;
    BOOL after;
    int index;
  } cases[] = {
      {200, TRUE, 3},  {200, FALSE, 0},  // equal starts: past them, or the last before
      {50, TRUE, 0},   {50, FALSE, 0},   // before every clip
      {400, TRUE, 4},  {400, FALSE, 3},  // after every clip
      {250, TRUE, 3},  {250, FALSE, 2},  {100, TRUE, 1}, {300, FALSE, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(lane.FindEvent(c.t, c.after), c.index) << c.t << " " << c.after;
}

namespace {

class AudioViewSongTest : public AudioViewTest {};

}  // namespace

TEST_F(AudioViewSongTest, ZoomStepsDivideOrMultiplyAndShiftJumpsToTheEnds) {
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  struct Case {
    float from;
    BOOL in, shift, ok;
    float to;
  } cases[] = {
      {1000.0f, TRUE, FALSE, TRUE, 1000.0f / 1.2f},
      {1000.0f, FALSE, FALSE, TRUE, 1200.0f},
      {0.03125f, TRUE, FALSE, FALSE, 0.03125f},   // already finest
      {10000.0f, FALSE, FALSE, FALSE, 10000.0f},  // already coarsest
      {9000.0f, FALSE, FALSE, TRUE, 10000.0f},    // clamped
      {1000.0f, TRUE, TRUE, TRUE, 0.03125f},
      {1.0f, FALSE, TRUE, TRUE, 10000.0f},        // doubled until the coarsest
      {10000.0f, FALSE, TRUE, TRUE, 10000.0f},    // with Shift always a step
  };
  for (const Case& c : cases) {
    v->m_horz.m_fScale = c.from;
    EXPECT_EQ(v->ZoomStep(CAudioViewAxis::Horizontal, c.in, c.shift), c.ok) << c.from << " " << c.in << c.shift;
    EXPECT_FLOAT_EQ(v->m_horz.m_fScale, c.to) << c.from << " " << c.in << c.shift;
  }
}

TEST_F(AudioViewSongTest, SnapsToTheMeasureItIsInAndToEventEdges) {
  // Three quarters a measure at 120 ticks a quarter: 360 ticks.
  CMeterEntry m = *m_seq->GetMeterKeyMap()->GetEntry(0);
  m.nBeats = 3;
  ASSERT_TRUE(m_seq->GetMeterKeyMap()->SetEntry(0, m, TRUE));
  ASSERT_EQ(m_seq->GetMeterKeyMap()->GetTicksPerMeasure(0), 360);
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  v->m_snap.m_bOn = TRUE;
  v->m_snap.m_nLength = CSnapGrid::MeasureValue(v->m_snap.m_nTimebase);
  auto at = [this](LONG ticks) { return SeqTicksToSamples(m_seq, ticks); };
  struct Case {
    LONG ticks;
    int mode;
    LONG snapped;
  } cases[] = {
      {100, 0, 0},   {200, 0, 360},  {500, 0, 360},  {600, 0, 720},  // the nearer measure start
      {200, 1, 0},   {100, 2, 360},  {500, 1, 360},  {400, 2, 720},  // half that measure back or on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(v->SnapToTicks(at(c.ticks), c.mode), c.snapped) << c.ticks << " mode " << c.mode;
    EXPECT_EQ(v->SnapSamples(at(c.ticks), c.mode), at(c.snapped)) << c.ticks << " mode " << c.mode;
  }
  // The "Events" grid: the nearest clip edge, ties to the earlier one.
  v->m_snap.m_nLength = -1;
  v->m_eventEdges = {1000, 3000, 7000};
  struct Edge {
    LONG t, edge;
  } edges[] = {{0, 1000}, {1999, 1000}, {2000, 1000}, {2001, 3000}, {5000, 3000}, {9000, 7000}};
  for (const Edge& e : edges) {
    EXPECT_EQ(v->NearestEventEdge(e.t), e.edge) << e.t;
    EXPECT_EQ(v->SnapSamples(e.t, 2), e.edge) << e.t << ": the mode plays no part";
  }
  v->m_snap.m_bOn = FALSE;
  EXPECT_EQ(v->SnapSamples(2001, 0), 2001);
  LONG from = 5000, thru = 1999;
  v->m_snap.m_bOn = TRUE;
  v->SnapRange(&from, &thru);
  EXPECT_EQ(from, 1000);
  EXPECT_EQ(thru, 3000);
}
