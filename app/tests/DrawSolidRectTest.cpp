/*
 * Calls DrawSolidRect and examines the pixels it blackens, on a small white image and on a printer
 * page. Each image case gets a fresh Canvas, and one scan yields the bounding box and the number
 * of black pixels. A matching box with a count equal to its area means a full rectangle and
 * nothing outside it. The printer case samples single pixels at the edges instead.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include "Afx.h"
#include "DrawSolidRect.h"

namespace {
struct Canvas {
  QImage img{40, 30, QImage::Format_RGB32};
  CImageDC dc{&img};
  Canvas() { img.fill(Qt::white); }
  // The mask drops the top byte, which is 0xFF in an RGB32 image.
  bool black(int x, int y) const { return (img.pixel(x, y) & 0xFFFFFF) == 0; }
  // The black pixels' bounding box and their number.
  QRect blackBox(int* count) const {
    QRect box;
    *count = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (black(x, y)) {
          box |= QRect(x, y, 1, 1);
          ++*count;
        }
    return box;
  }
};

struct SolidCase {
  const char* name;
  int unitsPerPixel;   // 1: MM_TEXT; more: MM_ANISOTROPIC scaled down
  int x1, y1, x2, y2;
  QRect want;          // device pixels filled, all of them
};
}  // namespace

TEST(DrawSolidRect, FillsTheOrderedRectangleWithAtLeastOnePixel) {
  const SolidCase cases[] = {
      {"plain", 1, 2, 3, 6, 5, QRect(2, 3, 4, 2)},
      {"corners swapped", 1, 6, 5, 2, 3, QRect(2, 3, 4, 2)},
      {"x1 = x2 fills one column", 1, 10, 5, 10, 15, QRect(10, 5, 1, 10)},
      {"y1 = y2 fills one row", 1, 4, 7, 9, 7, QRect(4, 7, 5, 1)},
      {"a point is one pixel", 1, 3, 3, 3, 3, QRect(3, 3, 1, 1)},
      {"3-unit bar at ten units a pixel", 10, 0, 0, 200, 3, QRect(0, 0, 20, 1)},
      {"thin column at ten units a pixel", 10, 55, 40, 57, 120, QRect(6, 4, 1, 8)},
      {"scaled whole pixels stay as they are", 10, 20, 20, 80, 60, QRect(2, 2, 6, 4)},
  };
  for (const SolidCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas cv;
    if (c.unitsPerPixel > 1) {
      // At ten units a pixel a bar 3 units high covers 0.3 of a pixel and must still fill one row.
      cv.dc.SetMapMode(MM_ANISOTROPIC);
      cv.dc.SetWindowExt(c.unitsPerPixel, c.unitsPerPixel);
      cv.dc.SetViewportExt(1, 1);
    }
    CBrush* before = cv.dc.GetCurrentBrush();
    EXPECT_TRUE(DrawSolidRect(&cv.dc, c.x1, c.y1, c.x2, c.y2));
    int count = 0;
    EXPECT_EQ(cv.blackBox(&count), c.want);
    EXPECT_EQ(count, c.want.width() * c.want.height());
    // The caller's brush is back in place.
    EXPECT_EQ(cv.dc.GetCurrentBrush(), before);
  }
}

TEST(DrawSolidRect, APrinterPageIsFilledByABlackPatternBlit) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("bars.pdf"));
  CPrinterDC dc(&printer);
  ASSERT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
  // A printer takes the rectangle as it is: no widening to device pixels.
  EXPECT_TRUE(DrawSolidRect(&dc, 40, 30, 20, 10));
  const QImage& page = *dc.GetPageImage();
  EXPECT_EQ(page.pixel(20, 10) & 0xFFFFFF, 0u);
  EXPECT_EQ(page.pixel(39, 29) & 0xFFFFFF, 0u);
  EXPECT_EQ(page.pixel(40, 29) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(page.pixel(39, 30) & 0xFFFFFF, 0xFFFFFFu);
}
