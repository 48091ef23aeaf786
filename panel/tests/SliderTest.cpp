// The slider in use mode: one value per pixel of slow motion whether or not
// the display lets us hold the pointer, the ends of the slot, clicks that
// send to the group, spring-loading and the thumb's picture.
#include <gtest/gtest.h>

#include <QImage>

#include "CDC.h"
#include "CWSlider.h"
#include "WidgetTestSupport.h"

namespace {
constexpr UINT kLeft = 0x0001, kShift = 0x0004;

struct Slider : WidgetTest {
  void TearDown() override {
    PanelMouseCapture::s_pCaptured = nullptr;
    PanelMouseCapture::s_warpCursor = nullptr;
    WidgetTest::TearDown();
  }
  // A vertical slider of min..max whose slot is 100 pixels long.
  CWidget* Make100(int min, int max) {
    CWidget* w = Make(kKindSlider, min, max);
    w->MoveTo(10, 10, 20, 110);
    slider = static_cast<CWSlider*>(w->GetCtl());
    EXPECT_EQ(slider->m_rcSlot.Height(), 100);
    return w;
  }
  CWSlider* slider = nullptr;
};
}  // namespace

TEST_F(Slider, SlowMotionGivesOneValuePerPixelWithAndWithoutWarping) {
  enum Warp { kNone, kRefused, kHeld };
  for (Warp warp : {kNone, kRefused, kHeld}) {
    SentLog().clear();
    CWidget* w = Make100(0, 1000);
    CRect slot = slider->m_rcSlot;
    int x = slot.CenterPoint().x, y = slot.CenterPoint().y;
    int warps = 0;
    if (warp == kRefused) PanelMouseCapture::s_warpCursor = [&](int, int) { return ++warps, false; };
    if (warp == kHeld)
      PanelMouseCapture::s_warpCursor = [&](int wx, int wy) {
        ++warps;
        x = wx, y = wy;  // the injected cursor goes back where it was
        return true;
      };
    slider->OnLButtonDown(nullptr, FALSE, x, y, kLeft);
    int v0 = w->GetValue();
    EXPECT_EQ(v0, slider->ValueAt(y));
    for (int k = 1; k <= 25; ++k) {
      slider->OnMouseMove(nullptr, x, --y, kLeft, FALSE);
      ASSERT_EQ(w->GetValue(), v0 + k) << warp << " step " << k;
    }
    EXPECT_EQ(warps > 0, warp != kNone) << warp;
    // Held in place, the pointer stayed on the thumb's pixel.
    if (warp == kHeld) {
      EXPECT_EQ(slider->PositionOf(w->GetValue()), y);
    }
    // Fast motion jumps to the value under the pointer.
    slider->OnMouseMove(nullptr, x, y - 30, kLeft, FALSE);
    EXPECT_EQ(w->GetValue(), slider->ValueAt(y - 30));
    slider->OnLButtonUp(nullptr, x, y - 30, 0);
    PanelMouseCapture::s_warpCursor = nullptr;
  }
}

TEST_F(Slider, TheEndsOfTheSlotAreTheEndsOfTheRange) {
  struct Case {
    int min, max;
  } cases[] = {{0, 1000}, {1000, 0}, {64, 127}};
  for (auto& c : cases) {
    CWidget* w = Make100(c.min, c.max);
    CRect slot = slider->m_rcSlot;
    int x = slot.CenterPoint().x;
    slider->OnLButtonDown(nullptr, FALSE, x, slot.top - 30, kLeft);
    EXPECT_EQ(w->GetValue(), c.max) << c.min << ".." << c.max;
    slider->OnMouseMove(nullptr, x, slot.bottom + 30, kLeft, FALSE);
    EXPECT_EQ(w->GetValue(), c.min) << c.min << ".." << c.max;
    // The minimum sits at the bottom also when it is the larger number.
    EXPECT_EQ(slider->PositionOf(c.min), slot.bottom);
    EXPECT_EQ(slider->PositionOf(c.max), slot.top);
    slider->OnMouseMove(nullptr, x, slot.top + 40, kLeft, FALSE);
    int v = w->GetValue();
    // Along the other axis: nothing.
    slider->OnMouseMove(nullptr, x + 7, slot.top + 40, kLeft, FALSE);
    EXPECT_EQ(w->GetValue(), v);
    slider->OnLButtonUp(nullptr, x, slot.top + 40, 0);
  }
  // Horizontal: the minimum at the left.
  CWidget* h = Make(kKindSlider, 0, 127);
  h->MoveTo(0, 0, 120, 20);
  auto* s = static_cast<CWSlider*>(h->GetCtl());
  ASSERT_TRUE(s->IsHorizontal());
  EXPECT_EQ(s->PositionOf(0), s->m_rcSlot.left);
  EXPECT_EQ(s->PositionOf(127), s->m_rcSlot.right);
}

TEST_F(Slider, AClickOnTheCurrentValueSendsToTheGroupButNotWithShift) {
  CWidget* w = Make100(0, 127);
  CWidget* other = Make(kKindSlider, 0, 127);
  w->AddToGroup(other, TRUE);
  w->GetPrimaryAction().SetAction(CAction::kController, "1", "20", "", 0, 0);
  other->GetPrimaryAction().SetAction(CAction::kController, "1", "21", "", 0, 0);
  CRect slot = slider->m_rcSlot;
  int x = slot.CenterPoint().x, y = slider->PositionOf(w->GetValue());
  struct Case {
    UINT keys;
    bool sends;
  } cases[] = {{0, true}, {kShift, false}};
  for (auto& c : cases) {
    SentLog().clear();
    // Hover, then click where the value already is.
    slider->OnMouseMove(nullptr, x, y, 0, FALSE);
    EXPECT_EQ(slider->GetHoverValue(), w->GetValue());
    slider->OnLButtonDown(nullptr, FALSE, x, y, kLeft | c.keys);
    EXPECT_EQ(SentBy(w->GetPrimaryAction()) > 0, c.sends) << c.keys;
    EXPECT_EQ(SentBy(other->GetPrimaryAction()) > 0, c.sends) << c.keys;
    slider->OnLButtonUp(nullptr, x, y, c.keys);
  }
}

TEST_F(Slider, ASpringLoadedSliderReturnsOnReleaseAlsoOutside) {
  CWidget* w = Make100(0, 127);
  slider->m_nReleaseMode = 1;
  slider->m_nValue = 20;
  w->SetValue(20);
  CRect slot = slider->m_rcSlot;
  for (int releaseX : {slot.CenterPoint().x, slot.right + 200}) {
    slider->OnLButtonDown(nullptr, FALSE, slot.CenterPoint().x, slot.top, kLeft);
    EXPECT_EQ(w->GetValue(), 127);
    slider->OnLButtonUp(nullptr, releaseX, slot.top, 0);
    EXPECT_EQ(w->GetValue(), 20) << releaseX;
    EXPECT_EQ(PanelMouseCapture::s_pCaptured, nullptr);
  }
}

TEST_F(Slider, HoveringShowsTheValueAClickGivesAndLeavingCancels) {
  CWidget* w = Make100(0, 1000);
  CRect slot = slider->m_rcSlot;
  int x = slot.CenterPoint().x;
  slider->OnMouseMove(nullptr, x, slot.top + 25, 0, FALSE);
  EXPECT_EQ(PanelMouseCapture::s_pCaptured, w);
  int hover = slider->GetHoverValue();
  EXPECT_EQ(hover, 750);
  EXPECT_EQ(w->GetValue(), 0);
  slider->OnLButtonDown(nullptr, FALSE, x, slot.top + 25, kLeft);
  EXPECT_EQ(w->GetValue(), hover);
  slider->OnLButtonUp(nullptr, x, slot.top + 25, 0);
  slider->OnMouseMove(nullptr, x, slot.top + 25, 0, FALSE);
  slider->OnMouseMove(nullptr, x + 100, slot.top + 25, 0, FALSE);
  EXPECT_EQ(PanelMouseCapture::s_pCaptured, nullptr);
}

TEST_F(Slider, TheThumbIsDrawnAtTheValueAndTheSlotIsBlack) {
  for (bool pictures : {true, false}) {
    CWidget* w = Make100(0, 100);
    if (!pictures) slider->SetForeBitmap(CSharedBitmap());
    w->MoveTo(10, 10, 20, 110);
    w->SetValue(100);
    QImage image(40, 130, QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(&image);
    slider->DrawBody(dc);
    CRect slot = slider->m_rcSlot;
    // The slot is black away from the thumb, which sits at the top.
    EXPECT_EQ(image.pixel(slot.left + 1, slot.bottom - 2), qRgb(0, 0, 0)) << pictures;
    int top = slider->PositionOf(100);
    EXPECT_NE(image.pixel(slot.left + 1, top), qRgb(0, 0, 0)) << pictures;
    EXPECT_EQ(image.pixel(slot.left + 1, top + slider->m_nThumb), qRgb(0, 0, 0)) << pictures;
  }
}

// A frame as large as a file may give (the reader keeps frames within 2^24
// pixels) is laid out and painted without a picture the size of the frame:
// only what the screen shows is drawn.
TEST_F(Slider, AHugeFrameIsLaidOutAndPaintedWithoutAPictureOfItsSize) {
  constexpr int kFar = 1 << 24;
  for (bool pictures : {true, false}) {
    CWidget* w = Make100(0, 100);
    if (!pictures) slider->SetForeBitmap(CSharedBitmap());
    w->MoveTo(0, 0, 64, kFar);
    w->SetValue(100);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(&image);
    slider->DrawBody(dc);
    // The thumb at the top end shows in the visible corner of the body.
    int drawn = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) drawn += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(drawn, 64 * 8) << pictures;
  }
}

// A value strip fills its background again over whatever a widget behind
// drew there before it, as the paint of the panel as a whole, of the
// strip's own rectangle and under a clip of many rectangles draws it: it
// shows what it shows with the widget behind hidden.
TEST_F(Slider, AValueStripShowsNothingOfAWidgetBehindIt) {
  CWidget* front = Make(kKindSlider);
  front->GetCtl()->m_bShowValue = TRUE;
  front->MoveTo(40, 40, 30, 60);
  front->SetValue(5);
  // Created later, so drawn first: its slot and thumb run through the
  // front slider's strip.
  CWidget* behind = Make(kKindSlider);
  behind->MoveTo(40, 0, 30, 60);
  behind->SetValue(60);
  const CRect strip = front->GetCtl()->m_rcValue;
  ASSERT_FALSE(strip.IsRectEmpty());
  struct Case {
    const char* what;
    std::vector<CRect> clip;   // none: the whole panel
  };
  const Case cases[] = {
      {"the whole panel", {}},
      {"the strip's own rectangle", {front->GetCtl()->GetValueChangeRect(0)}},
      {"a clip of many rectangles", {CRect(0, 0, 400, 45), CRect(50, 45, 60, 48), CRect(0, 48, 400, 300)}},
  };
  auto paint = [&](const Case& c) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(&image);
    CRect box;
    if (!c.clip.empty()) {
      CRgn rgn;
      rgn.CreateRectRgn(0, 0, 0, 0);
      for (const CRect& r : c.clip) {
        CRgn part;
        part.CreateRectRgnIndirect(&r);
        rgn.CombineRgn(&rgn, &part, RGN_OR);
        box.UnionRect(box, r);
      }
      dc.SelectClipRgn(&rgn);
    }
    panel->Paint(dc, c.clip.empty() ? nullptr : &box);
    return image.copy(strip.left, strip.top, strip.Width(), strip.Height());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    behind->GetCtl()->SetVisible(TRUE);
    const QImage shown = paint(c);
    behind->GetCtl()->SetVisible(FALSE);
    const QImage alone = paint(c);
    EXPECT_EQ(shown, alone);
  }
}
