// Polyline strokes the same pixels as MoveTo and LineTo through its points,
// for thin and wide pens, in the copying and the inverting mixes, with
// repeated points and steps along one column among them.
#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "Afx.h"
#include "CDC.h"
#include "CGdiObject.h"

namespace {

QImage Draw(const std::vector<POINT>& pts, int width, int rop, bool poly) {
  QImage img(120, 90, QImage::Format_RGB32);
  img.fill(qRgb(250, 240, 200));
  CImageDC dc(&img);
  CPen pen(PS_SOLID, width, RGB(200, 0, 90));
  CPen* old = dc.SelectObject(&pen);
  dc.SetROP2(rop);
  if (poly) {
    dc.Polyline(pts.data(), (int)pts.size());
  } else {
    dc.MoveTo(pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); i++) dc.LineTo(pts[i].x, pts[i].y);
  }
  dc.SelectObject(old);
  return img;
}

}  // namespace

TEST(AfxPolyline, StrokesWhatLineToThroughItsPointsStrokes) {
  AfxEnsureApplication();
  const std::vector<std::vector<POINT>> shapes = {
      {{0, 40}, {30, 40}, {30, 20}, {30, 60}, {30, 35}, {70, 35}, {70, 80}, {119, 80}},  // a staircase
      {{5, 5}, {5, 5}, {60, 70}, {110, 10}, {110, 10}, {10, 85}},                         // slants, repeats
      {{10, 10}, {100, 10}, {100, 70}, {10, 70}, {10, 10}},                               // a closed frame
      {{0, 0}, {1, 0}, {1, 1}, {3, 1}, {3, 0}, {119, 0}, {119, 89}, {0, 89}, {0, 0}},     // short steps, edges
      {{60, 45}, {59, 45}, {59, 44}, {59, 47}, {58, 47}, {58, 46}, {20, 46}, {20, 48}},   // backwards
  };
  const int widths[] = {1, 2, 3};
  const int rops[] = {R2_COPYPEN, R2_NOT, R2_XORPEN};
  for (size_t s = 0; s < shapes.size(); s++)
    for (int w : widths)
      for (int rop : rops)
        EXPECT_EQ(Draw(shapes[s], w, rop, false), Draw(shapes[s], w, rop, true))
            << "shape " << s << ", width " << w << ", mix " << rop;
}
