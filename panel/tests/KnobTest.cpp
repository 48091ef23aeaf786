// The knob: angles of its range, the dead zone below the centre, the hover
// value a click then sets, and the pointer of a control that is not live.
#include <gtest/gtest.h>

#include <cmath>

#include <QImage>

#include "CDC.h"
#include "CWKnob.h"
#include "WidgetTestSupport.h"

namespace {
// The tests aim the mouse at offsets from the knob's centre and check the value, the hover and the
// capture that follow. Angles run clockwise on screen because y grows downwards: the range starts
// at 135 degrees, passes straight up at 270 and ends at 45, a sweep of 270 degrees. MakeKnob keeps
// the latest control in knob, so it must run before a test uses that pointer.
constexpr UINT kLeft = 0x0001;

struct Knob : WidgetTest {
  void TearDown() override {
    // The captured pointer is static and outlives a test, so it is cleared before the base
    // teardown.
    PanelMouseCapture::s_pCaptured = nullptr;
    WidgetTest::TearDown();
  }
  CWidget* MakeKnob(int min, int max) {
    CWidget* w = Make(kKindKnob, min, max);
    w->MoveTo(0, 0, 60, 60);
    knob = static_cast<CWKnob*>(w->GetCtl());
    return w;
  }
  CWKnob* knob = nullptr;
};
}  // namespace

TEST_F(Knob, PointsGiveTheirValuesAndTheDeadZoneSnapsToTheNearerEnd) {
  CWidget* w = MakeKnob(0, 127);
  CPoint c = knob->Centre();
  struct Case {
    const char* where;
    int dx, dy;
    // Values are cut, not rounded: straight left is 45 of 270 degrees, 127 * 45 / 270 = 21.2,
    // giving 21. Straight down and the centre count as the maximum end.
    int value;
  } cases[] = {
      {"straight up", 0, -20, 63},
      {"down-left at 135 degrees", -20, 20, 0},
      {"down-right at 45 degrees", 20, 20, 127},
      {"left of straight down", -3, 20, 0},
      {"straight down", 0, 20, 127},
      {"right of straight down", 3, 20, 127},
      {"straight left", -20, 0, 21},
      {"straight right", 20, 0, 105},
      {"the centre", 0, 0, 127},
  };
  for (auto& k : cases) EXPECT_EQ(knob->ValueAt(c.x + k.dx, c.y + k.dy), k.value) << k.where;
  // Dragging into the dead zone from either side.
  knob->OnLButtonDown(nullptr, FALSE, c.x - 20, c.y, kLeft);
  EXPECT_EQ(w->GetValue(), 21);
  knob->OnMouseMove(nullptr, c.x - 2, c.y + 20, kLeft, FALSE);
  EXPECT_EQ(w->GetValue(), 0);
  knob->OnMouseMove(nullptr, c.x + 2, c.y + 20, kLeft, FALSE);
  EXPECT_EQ(w->GetValue(), 127);
  knob->OnLButtonUp(nullptr, c.x, c.y, 0);
  EXPECT_EQ(PanelMouseCapture::s_pCaptured, nullptr);
}

TEST_F(Knob, HoveringShowsTheValueAClickSetsExactly) {
  CWidget* w = MakeKnob(0, 1000);
  CPoint c = knob->Centre();
  knob->OnMouseMove(nullptr, c.x + 11, c.y - 17, 0, FALSE);
  EXPECT_EQ(PanelMouseCapture::s_pCaptured, w);
  int hover = knob->GetHoverValue();
  EXPECT_EQ(hover, knob->ValueAt(c.x + 11, c.y - 17));
  EXPECT_EQ(w->GetValue(), 0);
  knob->OnLButtonDown(nullptr, FALSE, c.x + 11, c.y - 17, kLeft);
  EXPECT_EQ(w->GetValue(), hover);
  knob->OnLButtonUp(nullptr, c.x + 11, c.y - 17, 0);
  // Leaving the knob gives up the hover.
  knob->OnMouseMove(nullptr, c.x, c.y, 0, FALSE);
  knob->OnMouseMove(nullptr, c.x + 200, c.y, 0, FALSE);
  EXPECT_EQ(PanelMouseCapture::s_pCaptured, nullptr);
  EXPECT_EQ(knob->GetHoverValue(), w->GetValue());
}

TEST_F(Knob, AKnobThatIsNotLivePointsAtTheMiddleStraightUp) {
  CWidget* w = MakeKnob(64, 127);
  w->SetValue(127);
  knob->m_bEnabled = FALSE;
  // The middle of 64..127 is 95.5, cut to 95; this lies about two degrees short of straight up,
  // hence the tolerances below.
  EXPECT_EQ(knob->ShownValue(), 95);
  EXPECT_NEAR(knob->AngleOf(95), 1.5 * M_PI, 0.05);
  CPoint end = knob->PointerEnd(95), c = knob->Centre();
  EXPECT_NEAR(end.x, c.x, 1);
  EXPECT_LT(end.y, c.y - 10);
  // Drawn without pictures: the pointer line runs straight up.
  knob->SetForeBitmap(CSharedBitmap());
  knob->SetBackBitmap(CSharedBitmap());
  knob->m_clrFore = RGB(255, 0, 0);
  QImage image(60, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  CImageDC dc(&image);
  knob->DrawBody(dc);
  EXPECT_EQ(image.pixel(c.x, c.y - 8), qRgb(255, 0, 0));
  EXPECT_NE(image.pixel(c.x + 8, c.y), qRgb(255, 0, 0));
  knob->m_bEnabled = TRUE;
  EXPECT_EQ(knob->ShownValue(), 127);
}

TEST_F(Knob, ASpringLoadedKnobReturnsOnRelease) {
  CWidget* w = MakeKnob(0, 127);
  knob->m_nReleaseMode = 1;
  knob->m_nValue = 64;
  w->SetValue(64);
  CPoint c = knob->Centre();
  knob->OnLButtonDown(nullptr, FALSE, c.x + 20, c.y + 20, kLeft);
  EXPECT_EQ(w->GetValue(), 127);
  // Released far outside the knob, it still returns to m_nValue, not to the value under the
  // pointer.
  knob->OnLButtonUp(nullptr, c.x + 300, c.y, 0);
  EXPECT_EQ(w->GetValue(), 64);
}
