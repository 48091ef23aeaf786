/*
 * Exercises drawing and window helpers by drawing into in-memory images and checking single
 * pixels, so the exact edges, rounding and colours are pinned down. Most tests use a Canvas, whose
 * device context draws straight into its QImage. Display depth, gradient switch, gradient palette,
 * work area and key state are set by free functions rather than through a canvas, so a test that
 * changes one has to put it back before the next runs. The last test paints many of the helpers
 * into one window and compares it with a stored picture.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "AfxImageCompare.h"
#include "CDotPattern.h"
#include "VnxDraw.h"

namespace {
const COLORREF kWhite = RGB(255, 255, 255);

struct Canvas {
  // Must stay declared before dc: members are initialised in declaration order, and dc is built on
  // the address of img.
  QImage img;
  CImageDC dc;
  explicit Canvas(int w = 120, int h = 60) : img(w, h, QImage::Format_RGB32), dc(&img) { img.fill(Qt::white); }
  COLORREF at(int x, int y) const { return dc.GetPixel(x, y); }
};

// Pretends a display depth for one test and forgets the kept colour count.
struct DisplayDepth {
  // The count is kept after it is first worked out, so the reset has to follow the change of
  // depth. The destructor does the same with 0, which brings back the default depth.
  explicit DisplayDepth(int bits) {
    AfxSetDisplayBitsPerPixel(bits);
    ResetDisplayColorCount();
  }
  ~DisplayDepth() {
    AfxSetDisplayBitsPerPixel(0);
    ResetDisplayColorCount();
  }
};
}  // namespace

TEST(DrawKit, ColourArithmetic) {
  // 200 * 3 / 2 is 300 and is held to 255, while 100 and 50 scale to 150 and 75 without a limit.
  EXPECT_EQ(ScaleColor(RGB(200, 100, 50), 3, 2), RGB(255, 150, 75));
  // Half of 255 is 127.5 and rounds to 128. In the next check a quarter of the way from 255 to 0
  // is 191.25, giving 191, a quarter of 255 is 63.75, giving 64, and equal channels stay at 10.
  EXPECT_EQ(BlendColor(RGB(0, 0, 0), RGB(255, 255, 255), 1, 2), RGB(128, 128, 128));
  EXPECT_EQ(BlendColor(RGB(255, 0, 10), RGB(0, 255, 10), 1, 4), RGB(191, 64, 10));
  // A negative factor is held to 0 in each channel instead of wrapping round.
  EXPECT_EQ(ScaleColor(RGB(10, 20, 30), -1, 1), RGB(0, 0, 0));
}

TEST(DrawKit, DisplayColourCount) {
  {
    // The count is two to the power of the bits, so 4 bits give 16. 256 colours already count as
    // high colour here.
    DisplayDepth d(4);
    EXPECT_EQ(GetDisplayColorCount(), 16u);
    EXPECT_FALSE(IsHighColorDisplay());
  }
  {
    DisplayDepth d(8);
    EXPECT_EQ(GetDisplayColorCount(), 256u);
    EXPECT_TRUE(IsHighColorDisplay());
  }
  // 32 bits: the exponent is limited to 31.
  EXPECT_EQ(GetDisplayColorCount(), 0x80000000u);
}

TEST(DrawKit, SunkenAndRaisedFramesPixelByPixel) {
  Canvas c(20, 20);
  // Right and bottom are exclusive, so the last column of the frame is 11 and the last row is 9.
  CRect r(2, 2, 12, 10);
  DrawSunkenFrame(c.dc, &r);
  const COLORREF sh = GetSysColor(COLOR_BTNSHADOW), hi = GetSysColor(COLOR_BTNHIGHLIGHT);
  // Green marks what the frame leaves alone. The top right and bottom left corners, (11, 2) and
  // (2, 9), belong to neither colour and must still read green.
  c.img.fill(Qt::green);
  DrawSunkenFrame(c.dc, &r);
  EXPECT_EQ(c.at(2, 2), sh);
  EXPECT_EQ(c.at(10, 2), sh);                  // top row runs to right - 2
  EXPECT_EQ(c.at(11, 2), RGB(0, 255, 0));
  EXPECT_EQ(c.at(2, 8), sh);                   // left column to bottom - 2
  EXPECT_EQ(c.at(2, 9), RGB(0, 255, 0));
  EXPECT_EQ(c.at(3, 9), hi);                   // bottom row from left + 1 to right - 1
  EXPECT_EQ(c.at(11, 9), hi);
  EXPECT_EQ(c.at(11, 3), hi);                  // right column from top + 1
  EXPECT_EQ(c.at(11, 2), RGB(0, 255, 0));
  EXPECT_EQ(c.at(5, 5), RGB(0, 255, 0));
  c.img.fill(Qt::green);
  DrawRaisedFrame(c.dc, &r);
  EXPECT_EQ(c.at(2, 2), hi);
  EXPECT_EQ(c.at(11, 9), sh);
  // The frame functions must leave the context with the pen it had before, here the default black
  // one.
  EXPECT_EQ(c.dc.GetCurrentPen()->m_hObject, GetStockObject(BLACK_PEN));
}

TEST(DrawKit, GradientColumnsAndSolidFallback) {
  Canvas c(100, 10);
  CRect r(0, 0, 100, 10);
  c.dc.SetBkColor(RGB(1, 2, 3));
  // Column x gets x / width of the way to the end colour: column 50 of 100 gives 200 * 50 / 100 =
  // 100 for red. The last column is 99, so it stops at 198 and the full end colour is not reached.
  GradientFillHorz(&c.dc, &r, RGB(0, 0, 0), RGB(200, 100, 0), (COLORREF)-1);
  EXPECT_EQ(c.at(0, 5), RGB(0, 0, 0));
  EXPECT_EQ(c.at(50, 5), RGB(100, 50, 0));
  EXPECT_EQ(c.at(99, 5), RGB(198, 99, 0));
  EXPECT_EQ(c.dc.GetBkColor(), RGB(1, 2, 3));   // restored
  GradientFillVert(&c.dc, &r, RGB(0, 0, 0), RGB(0, 0, 100), (COLORREF)-1);
  EXPECT_EQ(c.at(30, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.at(30, 5), RGB(0, 0, 50));
  {
    DisplayDepth d(4);   // 16 colours: every gradient fills solid
    GradientFillHorz(&c.dc, &r, RGB(10, 20, 30), RGB(200, 100, 0), RGB(7, 7, 7));
    EXPECT_EQ(c.at(0, 0), RGB(7, 7, 7));
    EXPECT_EQ(c.at(99, 9), RGB(7, 7, 7));
    GradientFillVertDithered(&c.dc, &r, RGB(10, 20, 30), RGB(200, 100, 0), (COLORREF)-1);
    EXPECT_EQ(c.at(50, 5), RGB(10, 20, 30));   // -1: the start colour
    EXPECT_EQ(c.dc.GetBkColor(), RGB(1, 2, 3));
  }
  // The switch forces the solid fill even at full colour depth. It outlives this canvas, so it is
  // turned on again at the end.
  SetGradientFillsEnabled(FALSE);
  GradientFillVert(&c.dc, &r, RGB(10, 20, 30), RGB(200, 100, 0), (COLORREF)-1);
  EXPECT_EQ(c.at(50, 9), RGB(10, 20, 30));
  SetGradientFillsEnabled(TRUE);
}

TEST(DrawKit, DitheredGradientOnAPaletteDisplay) {
  DisplayDepth d(8);
  CPalette pal;
  pal.CreateHalftonePalette(nullptr);
  // The gradient code is handed only the handle, and pal is destroyed at the end of this test, so
  // the palette is taken back on the last line. The checks in between are EXPECT ones, which do
  // not leave the test early.
  SetGradientPalette(pal.m_hObject);
  Canvas c(40, 20);
  CRect r(0, 0, 40, 20);
  GradientFillVertDithered(&c.dc, &r, RGB(0, 0, 0), RGB(0, 0, 255), (COLORREF)-1);
  // Every pixel is a palette colour, and a row's average follows the gradient.
  auto rowBlue = [&](int y) {
    long sum = 0;
    for (int x = 0; x < 40; ++x) {
      COLORREF p = c.at(x, y);
      PALETTEENTRY e;
      // Looks up the entry nearest to the pixel and reads it back. The two are equal only if the
      // pixel already was a palette colour.
      pal.GetPaletteEntries(pal.GetNearestPaletteIndex(p), 1, &e);
      EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), p) << "not a palette colour at " << x << "," << y;
      sum += GetBValue(p);
    }
    return sum / 40.0;
  };
  // Row 10 of 20 is halfway, so its ideal blue is 127.5. Dithering only reaches that on average
  // over the row, hence the tolerance.
  const double top = rowBlue(0), middle = rowBlue(10), bottom = rowBlue(19);
  EXPECT_NEAR(middle, 128.0, 8.0);
  EXPECT_LT(top, middle);
  EXPECT_LT(middle, bottom);
  SetGradientPalette(nullptr);
}

TEST(DrawKit, TextInRectRightAlignedAndErasedAround) {
  Canvas c(160, 30);
  // A text 40 pixels wide in a rectangle 100 pixels wide starts 58 pixels from the left.
  CString text = "W";
  while (c.dc.GetTextExtent(text).cx < 40) text += "i";
  // The loop may overshoot 40, so the expected start is worked out from the real width: for
  // exactly 40 it is 110 - 2 - 40 = 68.
  int w = c.dc.GetTextExtent(text).cx;
  CRect r(10, 5, 110, 25);
  c.img.fill(Qt::red);
  c.dc.SetBkColor(kWhite);
  c.dc.SetTextColor(RGB(0, 0, 0));
  DrawTextInRect(c.dc, &r, text, -1, DT_RIGHT);
  int firstInk = -1;
  // Goes column by column to find the leftmost ink. The break leaves only the inner loop; the test
  // of firstInk ends the outer one. Only pure black counts as ink.
  for (int x = r.left; x < r.right && firstInk < 0; ++x)
    for (int y = r.top; y < r.bottom; ++y)
      if (c.at(x, y) == 0) {
        firstInk = x;
        break;
      }
  // The first ink may lie up to two pixels right of the text's start, because a glyph need not
  // fill its cell from the left edge.
  EXPECT_GE(firstInk, r.right - 2 - w);
  EXPECT_LE(firstInk, r.right - 2 - w + 2);
  EXPECT_EQ(c.at(r.left, r.top), kWhite);            // erased around the text
  EXPECT_EQ(c.at(r.right - 1, r.bottom - 1), kWhite);
  EXPECT_EQ(c.at(r.right, r.top), RGB(255, 0, 0));   // nothing outside
}

TEST(DrawKit, DotPatternJoinsWithoutASeam) {
  Canvas a(60, 20), b(60, 20);
  CDotPattern dots(a.dc, 8, 8, 0, 0, 0);
  // The split at 23 is odd on purpose of the check: the dots form a checkerboard, so a pattern
  // that restarted at each rectangle's left edge would put a dot at (23, 0), where the single
  // drawing has none.
  CRect whole(0, 0, 47, 15), left(0, 0, 23, 15), right(23, 0, 47, 15);
  dots.Draw(a.dc, &whole);
  dots.Draw(b.dc, &left);
  dots.Draw(b.dc, &right);
  EXPECT_EQ(a.img, b.img);
  EXPECT_EQ(a.at(0, 0), 0u);
  EXPECT_EQ(a.at(1, 0), kWhite);
  EXPECT_EQ(a.at(1, 1), 0u);
  EXPECT_EQ(a.at(50, 0), kWhite);   // outside the rectangle nothing changed
  // Style 1: every 3rd pixel of every 2nd row.
  Canvas s(30, 10);
  CDotPattern dots1(s.dc, 12, 8, 0, 0, 1);
  CRect r(0, 0, 30, 10);
  dots1.Draw(s.dc, &r);
  EXPECT_EQ(s.at(0, 0), 0u);
  EXPECT_EQ(s.at(3, 0), 0u);
  EXPECT_EQ(s.at(1, 0), kWhite);
  EXPECT_EQ(s.at(0, 1), kWhite);
  EXPECT_EQ(dots1.m_xPeriod, 3);
  EXPECT_EQ(dots1.m_yPeriod, 2);
  // Drawing over a colour keeps the colour between the dots.
  Canvas g(10, 10);
  g.img.fill(QColor(0, 128, 0));
  CRect gr(0, 0, 10, 10);
  dots.Draw(g.dc, &gr);
  EXPECT_EQ(g.at(1, 0), RGB(0, 128, 0));
  EXPECT_EQ(g.at(0, 0), 0u);
}

TEST(DrawKit, SysColorBitmapsAndBitmapButtons) {
  // A 4 x 1 picture of the four key colours and a red pixel.
  QImage src(5, 1, QImage::Format_RGB32);
  src.setPixel(0, 0, qRgb(0, 0, 0));
  src.setPixel(1, 0, qRgb(128, 128, 128));
  src.setPixel(2, 0, qRgb(192, 192, 192));
  src.setPixel(3, 0, qRgb(255, 255, 255));
  src.setPixel(4, 0, qRgb(255, 0, 0));
  static QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  src.save(&buf, "PNG");
  AfxAddBitmapResource(AfxGetInstanceHandle(), "KEYS", png.constData(), (size_t)png.size());
  CBitmap bm;
  // Attach hands the bitmap to bm, which deletes it. Black takes the first colour given and light
  // grey the third, while red is no key colour and stays.
  bm.Attach(LoadSysColorBitmap(AfxGetInstanceHandle(), "KEYS", FALSE, COLOR_HIGHLIGHT, COLOR_BTNSHADOW,
                               COLOR_INFOBK, COLOR_BTNHIGHLIGHT));
  ASSERT_TRUE(bm.m_hObject);
  CDC mem;
  mem.CreateCompatibleDC(nullptr);
  mem.SelectObject(&bm);
  EXPECT_EQ(mem.GetPixel(0, 0), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(mem.GetPixel(2, 0), GetSysColor(COLOR_INFOBK));
  EXPECT_EQ(mem.GetPixel(4, 0), RGB(255, 0, 0));
  CBitmap mono;
  // With TRUE the picture comes down to two colours: light grey takes the third colour given, and
  // both black and red take the second.
  mono.Attach(LoadSysColorBitmap(AfxGetInstanceHandle(), "KEYS", TRUE, COLOR_BTNTEXT, COLOR_HIGHLIGHT,
                                 COLOR_INFOBK, COLOR_BTNHIGHLIGHT));
  mem.SelectObject(&mono);
  EXPECT_EQ(mem.GetPixel(2, 0), GetSysColor(COLOR_INFOBK));
  EXPECT_EQ(mem.GetPixel(0, 0), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(mem.GetPixel(4, 0), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(LoadSysColorBitmap(AfxGetInstanceHandle(), "MISSING", FALSE), nullptr);

  Canvas c(20, 12);
  DRAWITEMSTRUCT dis{ODT_BUTTON, 1, 0, ODA_DRAWENTIRE, 0, nullptr, c.dc.m_hDC, RECT{0, 0, 20, 12}, 0};
  // The red pixel is the fifth of the picture, so it lands at x = 7 + 4 = 11.
  DrawBitmapButton(AfxGetInstanceHandle(), "KEYS", &dis);
  // Centred: (20 - 5) / 2 = 7, (12 - 1) / 2 = 5; the edge is raised.
  EXPECT_EQ(c.at(11, 5), RGB(255, 0, 0));
  EXPECT_EQ(c.at(0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  dis.itemState = ODS_SELECTED;
  DrawBitmapButton(AfxGetInstanceHandle(), "KEYS", &dis);
  EXPECT_EQ(c.at(12, 6), RGB(255, 0, 0));   // one pixel right and down
  EXPECT_NE(c.at(0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));   // sunken on the top and left
}

TEST(DrawKit, CenteringCountsTheWorkAreaOrigin) {
  // The area is 1000 x 800, so the window goes to x = 100 + (1000 - 200) / 2 = 500 and y = 50 +
  // (800 - 100) / 2 = 400. Without the origin it would be 400, 350.
  RECT wa{100, 50, 1100, 850};   // a task bar at the top and left
  AfxSetDesktopWorkArea(&wa);
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, "Centred", "c", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
  EXPECT_TRUE(CenterWindowOnWorkArea(w.m_hWnd, TRUE));
  CRect r;
  w.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(500, 400, 700, 500));
  CRect got;
  EXPECT_EQ(GetDesktopWorkArea(&got), (LPRECT)&got);
  EXPECT_EQ(got, CRect(wa));
  AfxSetDesktopWorkArea(nullptr);
}

TEST(DrawKit, AutoRepeatPostsAMouseMoveWhileTheButtonIsHeld) {
  class Repeater : public CWnd {
  public:
    int moves = 0;
    UINT flags = 0;
    void OnMouseMove(UINT f, CPoint) override { ++moves, flags = f; }
  } w;
  ASSERT_TRUE(w.CreateEx(0, "Repeater", "r", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
  // With the button up nothing may be posted, so pumping delivers no move.
  AfxSetAsyncKeyState(VK_LBUTTON, false);
  AutoRepeatMouse(w.m_hWnd, nullptr, 5);
  AfxPumpMessages();
  EXPECT_EQ(w.moves, 0);
  AfxSetAsyncKeyState(VK_LBUTTON, true);
  AutoRepeatMouse(w.m_hWnd, w.m_hWnd, 5);
  // Released before pumping, yet the posted move still arrives and still carries MK_LBUTTON.
  AfxSetAsyncKeyState(VK_LBUTTON, false);
  AfxPumpMessages();
  EXPECT_EQ(w.moves, 1);
  EXPECT_EQ(w.flags, MK_LBUTTON);
}

namespace {
// A window that shows the kit: gradients, frames, dot shading and text.
class CKitWnd : public CWnd {
public:
  void OnPaint() override {
    CPaintDC dc(this);
    CRect all;
    GetClientRect(&all);
    // The background goes first, since everything after it is drawn on top.
    dc.FillSolidRect(&all, GetSysColor(COLOR_BTNFACE));
    CRect g1(4, 4, 156, 24), g2(4, 28, 76, 76);
    GradientFillHorz(&dc, &g1, RGB(0, 0, 128), RGB(16, 132, 208), (COLORREF)-1);
    GradientFillVert(&dc, &g2, RGB(255, 255, 255), RGB(128, 128, 128), (COLORREF)-1);
    CRect f1(80, 28, 156, 50), f2(80, 54, 156, 76);
    DrawSunkenFrame(dc, &f1);
    DrawRaisedFrame(dc, &f2);
    CDotPattern dots(dc, 8, 8, 0, 0, 0);
    // The two rectangles meet at x = 60, so the picture also covers the join between separate Draw
    // calls.
    CRect d1(4, 80, 60, 100), d2(60, 80, 156, 100);
    dots.Draw(dc, &d1);
    dots.Draw(dc, &d2);
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetTextColor(RGB(0, 0, 0));
    CRect t(4, 104, 156, 120);
    DrawTextInRect(dc, &t, "Fretmora 1:01:000", -1, DT_RIGHT | DT_VCENTER);
  }
};
}  // namespace

TEST(DrawKit, ScreenshotMatchesTheReference) {
  CKitWnd w;
  ASSERT_TRUE(w.CreateEx(0, "KitWnd", "kit", WS_POPUP | WS_VISIBLE, CRect(0, 0, 160, 124), nullptr, 0));
  QImage img = w.AfxGrab();
  // An empty string means the pictures match; any other text shows up in the failure message.
  EXPECT_EQ(AfxCompareWithReference(img, FM_TEST_DATA_DIR "/drawkit.png", 8, 12), "");
}
