// Buttons toggle their group or, with Shift, themselves, latch or spring
// back, and show their faces by state; LEDs light for every value but the
// minimum while live, with the glint their size calls for.
#include <gtest/gtest.h>

#include <QImage>

#include "CDC.h"
#include "CPanelShared.h"
#include "CWButton.h"
#include "WidgetTestSupport.h"

namespace {
// These tests click buttons and paint buttons and LEDs straight through their controls, then
// compare widget values, the log of sent events and single pixels. A full click is a press with
// kLeft among the keys, then a release without it. The painting tests move the widget first and
// read m_rcBody afterwards, since the pixels they probe are placed from that rectangle.
constexpr UINT kLeft = 0x0001, kShift = 0x0004;
using ButtonLed = WidgetTest;

// Paints the body alone into a fresh image. The fill is needed because QImage leaves new pixels
// uninitialised, and its grey of 250 differs from the face colours and the pure white glint, so an
// unpainted pixel cannot pass for either.
QImage DrawBody(CWidgetCtl* c, int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(qRgb(250, 250, 250));
  CImageDC dc(&image);
  c->DrawBody(dc);
  return image;
}
}  // namespace

TEST_F(ButtonLed, GroupedButtonsToggleTheGroupAndShiftOnlyTheClickedOne) {
  CWidget* a = Make(kKindButton, 0, 127);
  CWidget* b = Make(kKindButton, 0, 127);
  a->AddToGroup(b, TRUE);
  auto* button = static_cast<CWButton*>(a->GetCtl());
  // The steps run on from each other: the third starts with both at 0, so Shift lifts a to 127 and
  // b stays at 0.
  struct Step {
    UINT keys;
    int a, b;
  } steps[] = {{0, 127, 127}, {0, 0, 0}, {kShift, 127, 0}, {kShift, 0, 0}, {0, 127, 127}};
  for (auto& s : steps) {
    button->OnLButtonDown(nullptr, FALSE, 5, 5, kLeft | s.keys);
    button->OnLButtonUp(nullptr, 5, 5, s.keys);
    EXPECT_EQ(a->GetValue(), s.a) << s.keys;
    EXPECT_EQ(b->GetValue(), s.b) << s.keys;
  }
  // A value between the ends goes to the lower end of the group range.
  a->SetValue(50);
  button->OnLButtonDown(nullptr, FALSE, 5, 5, kLeft);
  EXPECT_EQ(a->GetValue(), 0);
}

TEST_F(ButtonLed, ASpringLoadedButtonSendsItsValueOnPressAndZeroOnRelease) {
  CWidget* w = Make(kKindButton, 0, 127);
  w->GetPrimaryAction().SetAction(CAction::kController, "1", "64", "", 0, 0);
  auto* button = static_cast<CWButton*>(w->GetCtl());
  button->m_nReleaseMode = 1;
  button->m_nValue = 0;
  // Drops what the setup may have sent, so the front entry is the press and the back one the
  // release.
  SentLog().clear();
  button->OnLButtonDown(nullptr, FALSE, 5, 5, kLeft);
  EXPECT_EQ(w->GetValue(), 127);
  button->OnLButtonUp(nullptr, 5, 5, 0);
  EXPECT_EQ(w->GetValue(), 0);
  ASSERT_GE(SentLog().size(), 2u);
  EXPECT_EQ(SentLog().front().value, 127);
  EXPECT_EQ(SentLog().back().value, 0);
}

TEST_F(ButtonLed, AButtonShowsThePressedFaceAwayFromItsMinimum) {
  CWidget* w = Make(kKindButton, 0, 127);
  auto* button = static_cast<CWButton*>(w->GetCtl());
  w->MoveTo(0, 0, 30, 30);
  CPoint mid = button->m_rcBody.CenterPoint();
  // Drawn faces (no pictures): the state's colour fills the middle.
  button->SetForeBitmap(CSharedBitmap());
  button->SetBackBitmap(CSharedBitmap());
  button->m_clrFore = RGB(200, 0, 0);
  button->m_clrBack = RGB(0, 0, 200);
  // The value 1 is the telling case: a face that changed half-way up the range would still be blue
  // there.
  struct Case {
    int value;
    QRgb face;
  } cases[] = {{0, qRgb(0, 0, 200)}, {1, qRgb(200, 0, 0)}, {64, qRgb(200, 0, 0)}, {127, qRgb(200, 0, 0)}};
  for (auto& c : cases) {
    w->SetValue(c.value);
    EXPECT_EQ(DrawBody(button, 40, 40).pixel(mid.x, mid.y), c.face) << c.value;
  }
  // With its pictures: the pressed one differs from the released one.
  CWidget* pictured = Make(kKindButton, 0, 127);
  pictured->MoveTo(0, 0, 30, 30);
  ASSERT_TRUE(pictured->GetCtl()->HasForeBitmap());
  QImage released = DrawBody(pictured->GetCtl(), 40, 40);
  pictured->SetValue(64);
  EXPECT_NE(DrawBody(pictured->GetCtl(), 40, 40), released);
}

TEST_F(ButtonLed, AnLedIsLitFromOneToTheMaximumWhileLive) {
  CWidget* w = Make(kKindLed, 0, 127);
  w->MoveTo(0, 0, 20, 20);
  auto* led = static_cast<CWLed*>(w->GetCtl());
  for (int v : {0, 1, 64, 127}) {
    w->SetValue(v);
    EXPECT_EQ(led->IsOn(), v != 0) << v;
    CPoint c = led->m_rcBody.CenterPoint();
    EXPECT_EQ(DrawBody(led, 30, 30).pixel(c.x - 1, c.y - 1), v ? qRgb(255, 0, 0) : qRgb(64, 64, 64)) << v;
  }
  // The loop leaves the value at 127, so the cleared flag alone puts the LED out.
  led->m_bEnabled = FALSE;
  EXPECT_FALSE(led->IsOn());
}

TEST_F(ButtonLed, ASmallLedGlintsWithTwoPixelsAndALargerOneWithAnArc) {
  // The widths lie on either side of the change at 14.
  for (int width : {12, 14}) {
    CWidget* w = Make(kKindLed, 0, 127);
    w->MoveTo(0, 0, width + 2, width + 2);
    auto* led = static_cast<CWLed*>(w->GetCtl());
    ASSERT_EQ(led->m_rcBody.Width(), width);
    w->SetValue(127);
    QImage image = DrawBody(led, 30, 30);
    int x = led->m_rcBody.left, y = led->m_rcBody.top;
    bool pixels = image.pixel(x + 2, y + 3) == qRgb(255, 255, 255) && image.pixel(x + 3, y + 2) == qRgb(255, 255, 255);
    EXPECT_EQ(pixels, width < 14) << width;
    COLORREF hl = CPanelShared::s_clrHighlight;
    int arc = 0;
    // The 5 x 5 window starts at offset 3 both ways, so it misses the glint pixels at (2, 3) and
    // (3, 2), even if the highlight is white.
    for (int yy = y + 3; yy < y + 8; ++yy)
      for (int xx = x + 3; xx < x + 8; ++xx)
        arc += image.pixel(xx, yy) == qRgb(GetRValue(hl), GetGValue(hl), GetBValue(hl));
    EXPECT_EQ(arc > 0, width >= 14) << width;
  }
}
