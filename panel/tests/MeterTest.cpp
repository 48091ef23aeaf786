// The meter: lit by value from the bottom or the left, a picture uncovered
// in place rather than squeezed.
#include <gtest/gtest.h>

#include <QImage>

#include "CDC.h"
#include "CWMeter.h"
#include "StandinImages.h"
#include "WidgetTestSupport.h"

namespace {
using Meter = WidgetTest;

QImage DrawBody(CWidgetCtl* c) {
  QImage image(40, 150, QImage::Format_RGB32);
  image.fill(Qt::white);
  CImageDC dc(&image);
  c->DrawBody(dc);
  return image;
}

// Lit (green) pixels of one column of the body.
int LitInColumn(const QImage& image, int x, const CRect& body) {
  int n = 0;
  for (int y = body.top; y < body.bottom; ++y) n += image.pixel(x, y) == qRgb(0, 255, 0);
  return n;
}
}  // namespace

TEST_F(Meter, TheValueLightsItsShareOfTheBody) {
  CWidget* w = Make(kKindMeter, 0, 127);
  w->MoveTo(0, 0, 24, 130);
  CRect body = w->GetCtl()->m_rcBody;
  int inside = body.Height() - 2;  // within the frame
  struct Case {
    int value, lo, hi;
  } cases[] = {{127, inside, inside}, {0, 0, 0}, {64, inside / 2 - 2, inside / 2 + 2}};
  for (auto& c : cases) {
    w->SetValue(c.value);
    QImage image = DrawBody(w->GetCtl());
    int lit = LitInColumn(image, body.CenterPoint().x, body);
    EXPECT_GE(lit, c.lo) << c.value;
    EXPECT_LE(lit, c.hi) << c.value;
    // Lit from the bottom.
    if (c.value) {
      EXPECT_EQ(image.pixel(body.CenterPoint().x, body.bottom - 2), qRgb(0, 255, 0)) << c.value;
    }
  }
}

TEST_F(Meter, AWideMeterFillsFromTheLeft) {
  CWidget* w = Make(kKindMeter, 0, 100);
  w->MoveTo(0, 0, 120, 20);
  w->SetValue(50);
  CRect body = w->GetCtl()->m_rcBody;
  ASSERT_GT(body.Width(), body.Height());
  QImage image(130, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  CImageDC dc(&image);
  w->GetCtl()->DrawBody(dc);
  int y = body.CenterPoint().y;
  EXPECT_EQ(image.pixel(body.left + 3, y), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(body.right - 3, y), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(body.left + body.Width() / 2 - 3, y), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(body.left + body.Width() / 2 + 3, y), qRgb(0, 0, 0));
}

TEST_F(Meter, APictureIsUncoveredFromTheBottomNotSqueezed) {
  CWidget* w = Make(kKindMeter, 0, 127);
  w->MoveTo(0, 0, 24, 130);
  // A picture of two halves: red above, blue below.
  std::vector<BYTE> dib = MakeTestDib(2, 2, 0);
  BYTE* px = dib.data() + 40;  // bottom row first, 8 bytes a row
  for (int x = 0; x < 2; ++x) px[3 * x] = 255;          // bottom: blue
  for (int x = 0; x < 2; ++x) px[8 + 3 * x + 2] = 255;  // top: red
  w->GetCtl()->SetForeBitmap(CSharedBitmap::FromDib(dib));
  CRect body = w->GetCtl()->m_rcBody;
  int x = body.CenterPoint().x;
  w->SetValue(40);
  QImage low = DrawBody(w->GetCtl());
  // A third lit: still only the picture's lower half shows.
  EXPECT_EQ(low.pixel(x, body.bottom - 3), qRgb(0, 0, 255));
  EXPECT_EQ(low.pixel(x, body.top + 5), qRgb(0, 0, 0));
  w->SetValue(127);
  QImage full = DrawBody(w->GetCtl());
  EXPECT_EQ(full.pixel(x, body.bottom - 3), qRgb(0, 0, 255));
  EXPECT_EQ(full.pixel(x, body.top + 5), qRgb(255, 0, 0));
}
