#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include "Afx.h"

namespace {
struct Canvas {
  QImage img{60, 40, QImage::Format_RGB32};
  CImageDC dc{&img};
  Canvas() { img.fill(Qt::white); }
  bool black(int x, int y) const { return (img.pixel(x, y) & 0xFFFFFF) == 0; }
  int blackCount() const {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += black(x, y);
    return n;
  }
};

struct MapCase {
  const char* name;
  int mode;
  SIZE window, viewport;
  POINT windowOrg, viewportOrg;
  SIZE wantViewport;   // the viewport extent after the mode's rule
  POINT logical, device;
};
}  // namespace

TEST(AfxMapMode, ExtentsAndConversionsByMode) {
  const MapCase cases[] = {
      // MM_TEXT ignores extents: one unit per pixel, origins only.
      {"text", MM_TEXT, {10, 10}, {1, 1}, {5, 0}, {0, 3}, {1, 1}, {25, 35}, {20, 38}},
      // Ten units per pixel; MulDiv rounds halves away from zero.
      {"aniso 10:1", MM_ANISOTROPIC, {10, 10}, {1, 1}, {0, 0}, {0, 0}, {1, 1}, {25, 35}, {3, 4}},
      {"aniso stretch", MM_ANISOTROPIC, {100, 50}, {200, 25}, {10, 0}, {4, 4}, {200, 25}, {20, 20}, {24, 14}},
      // Isotropic cuts the axis that would stretch more, keeping its sign.
      {"iso y up", MM_ISOTROPIC, {100, 100}, {200, -50}, {0, 0}, {0, 30}, {50, -50}, {20, 20}, {10, 20}},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas cv;
    EXPECT_EQ(cv.dc.SetMapMode(c.mode), MM_TEXT);
    cv.dc.SetWindowExt(c.window);
    cv.dc.SetViewportExt(c.viewport);
    cv.dc.SetWindowOrg(c.windowOrg.x, c.windowOrg.y);
    cv.dc.SetViewportOrg(c.viewportOrg.x, c.viewportOrg.y);
    EXPECT_EQ(cv.dc.GetMapMode(), c.mode);
    EXPECT_EQ(cv.dc.GetViewportExt(), CSize(c.wantViewport));
    CPoint p(c.logical);
    cv.dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(c.device));
    // Back to logical units: the same point where the scale allows.
    CPoint q(c.device);
    cv.dc.DPtoLP(&q);
    CPoint again(q);
    cv.dc.LPtoDP(&again);
    EXPECT_EQ(again, CPoint(c.device));
  }
}

TEST(AfxMapMode, ScaledDrawingCoversMappedPixels) {
  // Ten units per pixel: a 30 x 20 unit fill is 3 x 2 pixels.
  Canvas a;
  a.dc.SetMapMode(MM_ANISOTROPIC);
  a.dc.SetWindowExt(10, 10);
  a.dc.SetViewportExt(1, 1);
  a.dc.FillSolidRect(0, 0, 30, 20, RGB(0, 0, 0));
  EXPECT_EQ(a.blackCount(), 6);
  EXPECT_TRUE(a.black(2, 1));
  // A pattern blit maps the same way, and a clip box comes back in units.
  a.dc.SelectStockObject(BLACK_BRUSH);
  a.dc.PatBlt(100, 100, 20, 10, PATCOPY);
  EXPECT_TRUE(a.black(10, 10));
  EXPECT_TRUE(a.black(11, 10));
  EXPECT_FALSE(a.black(12, 10));
  EXPECT_FALSE(a.black(10, 11));
  a.dc.IntersectClipRect(0, 0, 200, 150);
  CRect box;
  a.dc.GetClipBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 200, 150));

  // Twice the size: a thin line stays one pixel thick, its last pixel left out.
  Canvas b;
  b.dc.SetMapMode(MM_ANISOTROPIC);
  b.dc.SetWindowExt(1, 1);
  b.dc.SetViewportExt(2, 2);
  b.dc.MoveTo(0, 3);
  b.dc.LineTo(5, 3);
  EXPECT_EQ(b.blackCount(), 10);
  EXPECT_TRUE(b.black(9, 6));
  EXPECT_FALSE(b.black(10, 6));
}

TEST(AfxMapMode, SavedStateAndTextModeReset) {
  Canvas c;
  c.dc.SetMapMode(MM_ANISOTROPIC);
  c.dc.SetWindowExt(10, 10);
  int saved = c.dc.SaveDC();
  c.dc.SetMapMode(MM_TEXT);
  EXPECT_EQ(c.dc.GetWindowExt(), CSize(1, 1));
  // Extents are ignored in MM_TEXT, and unknown modes are refused.
  c.dc.SetWindowExt(4, 4);
  EXPECT_EQ(c.dc.GetWindowExt(), CSize(1, 1));
  EXPECT_EQ(c.dc.SetMapMode(99), 0);
  EXPECT_TRUE(c.dc.RestoreDC(saved));
  EXPECT_EQ(c.dc.GetMapMode(), MM_ANISOTROPIC);
  EXPECT_EQ(c.dc.GetWindowExt(), CSize(10, 10));
}

TEST(AfxMapMode, TechnologyEscapesAndPrinterPages) {
  Canvas screen;
  EXPECT_EQ(screen.dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
  int esc = DRAWPATTERNRECT;
  EXPECT_EQ(screen.dc.Escape(QUERYESCSUPPORT, sizeof esc, reinterpret_cast<LPCSTR>(&esc), nullptr), 0);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("page.pdf");
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    CPrinterDC dc(&printer);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(dc.Escape(QUERYESCSUPPORT, sizeof esc, reinterpret_cast<LPCSTR>(&esc), nullptr), 0);
    ASSERT_GT(dc.GetPageImage()->width(), 100);
    dc.SelectStockObject(BLACK_BRUSH);
    dc.PatBlt(10, 10, 50, 50, PATCOPY);
    EXPECT_EQ(dc.GetPageImage()->pixel(20, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(dc.EndPage(), 1);
    // The next page starts blank.
    EXPECT_EQ(dc.GetPageImage()->pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
  }
  EXPECT_GT(QFileInfo(pdf).size(), 0);
}
