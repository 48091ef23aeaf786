#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "Afx.h"
#include "AfxGdiImpl.h"
#include "AfxText.h"

namespace {
struct Canvas {
  QImage img{40, 30, QImage::Format_RGB32};
  CImageDC dc{&img};
  Canvas() { img.fill(Qt::white); }
  COLORREF at(int x, int y) const { return dc.GetPixel(x, y); }
};
}  // namespace

TEST(AfxDraw, LinesLeaveOutTheirLastPixel) {
  Canvas c;
  c.dc.MoveTo(2, 5);
  c.dc.LineTo(10, 5);
  EXPECT_EQ(c.at(2, 5), 0u);
  EXPECT_EQ(c.at(9, 5), 0u);
  EXPECT_EQ(c.at(10, 5), RGB(255, 255, 255));
  EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(10, 5));
}

TEST(AfxDraw, RectanglesExcludeRightAndBottom) {
  Canvas c;
  CRect r(5, 5, 15, 10);
  c.dc.FillSolidRect(&r, RGB(255, 0, 0));
  EXPECT_EQ(c.at(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(c.at(14, 9), RGB(255, 0, 0));
  EXPECT_EQ(c.at(15, 9), RGB(255, 255, 255));
  EXPECT_EQ(c.at(14, 10), RGB(255, 255, 255));
  // FillSolidRect leaves its colour as the background colour.
  EXPECT_EQ(c.dc.GetBkColor(), RGB(255, 0, 0));
}

TEST(AfxDraw, RasterOperationsInvertAndMask) {
  Canvas c;
  CRect r(0, 0, 10, 10);
  c.dc.InvertRect(&r);
  EXPECT_EQ(c.at(3, 3), 0u);
  c.dc.InvertRect(&r);
  EXPECT_EQ(c.at(3, 3), RGB(255, 255, 255));
  c.dc.SetROP2(R2_XORPEN);
  CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
  c.dc.SelectObject(&pen);
  c.dc.MoveTo(0, 20);
  c.dc.LineTo(10, 20);
  EXPECT_EQ(c.at(4, 20), 0u);
  c.dc.MoveTo(0, 20);
  c.dc.LineTo(10, 20);
  EXPECT_EQ(c.at(4, 20), RGB(255, 255, 255));
  c.dc.SelectStockObject(BLACK_PEN);
}

// A checkerboard pattern of white dots on black, blitted with the
// destination ANDed with the inverted pattern, blackens every other pixel
// and leaves the others as they were: the shading of a shadow.
TEST(AfxDraw, AndingWithTheInvertedPatternBlackensTheWhiteDotsOnly) {
  Canvas c;
  CBrush fill(RGB(200, 100, 50));
  CRect all(0, 0, 16, 16);
  c.dc.FillRect(&all, &fill);
  CBitmap dots;
  DWORD bits[64];
  for (int i = 0; i < 64; ++i) bits[i] = ((i / 8 + i % 8) % 2) ? 0xFF000000u : 0xFFFFFFFFu;
  ASSERT_TRUE(dots.CreateBitmap(8, 8, 1, 32, bits));
  CBrush pattern;
  ASSERT_TRUE(pattern.CreatePatternBrush(&dots));
  CBrush* old = c.dc.SelectObject(&pattern);
  ASSERT_TRUE(c.dc.PatBlt(2, 2, 10, 6, DSTANDNOTPAT));
  c.dc.SelectObject(old);
  int black = 0, kept = 0;
  for (int y = 2; y < 8; ++y)
    for (int x = 2; x < 12; ++x) {
      const COLORREF p = c.at(x, y);
      if ((x + y) % 2 == 0) black += p == 0u;
      else kept += p == RGB(200, 100, 50);
    }
  EXPECT_EQ(30, black);
  EXPECT_EQ(30, kept);
  EXPECT_EQ(RGB(200, 100, 50), c.at(1, 1)) << "outside the blit";
}

// Inverting along an axis, a rectangle or a blit without source is done on
// the pixels themselves: the result must be the painter's own inverting
// raster operation, inside the clip only, at the viewport's origin, with
// lines leaving out their last pixel whichever way they run.
TEST(AfxDraw, InvertingInPlaceMatchesThePaintersRasterOperation) {
  // At one and at two pixels a unit, with an origin and a clip.
  for (const int k : {1, 2}) {
    SCOPED_TRACE(k);
    QImage start(40 * k, 30 * k, QImage::Format_RGB32);
    for (int y = 0; y < start.height(); ++y)
      for (int x = 0; x < start.width(); ++x) start.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) & 0xFF));
    start.setDevicePixelRatio(k);
    QImage got = start;
    {
      CImageDC dc(&got);
      CRgn clip;
      clip.CreateRectRgn(2, 1, 30, 25);
      dc.SelectClipRgn(&clip);
      dc.SetViewportOrg(3, 2);
      dc.SetROP2(R2_NOT);
      dc.MoveTo(5, 0);    // down: (8, 2)..(8, 26) before the clip
      dc.LineTo(5, 25);
      dc.MoveTo(20, 20);  // left: (9..23, 22)
      dc.LineTo(5, 20);
      dc.MoveTo(25, 30);  // up: (28, 32..15), the last pixel left out
      dc.LineTo(25, 12);
      CRect r(10, 3, 14, 40);
      dc.InvertRect(&r);
      dc.PatBlt(0, 0, 4, 4, DSTINVERT);
      dc.SelectClipRgn(nullptr);
      CRect unclipped(30, 20, 33, 22);
      dc.InvertRect(&unclipped);
      dc.SetROP2(R2_COPYPEN);
    }

    QImage want = start;
    {
      QPainter p(&want);
      p.setCompositionMode(QPainter::RasterOp_NotDestination);
      p.setClipRegion(QRegion(2, 1, 28, 24));
      for (const QRect& a : {QRect(8, 2, 1, 25), QRect(9, 22, 15, 1), QRect(28, 15, 1, 18), QRect(13, 5, 4, 37),
                             QRect(3, 2, 4, 4)})
        p.fillRect(a, Qt::black);
      p.setClipping(false);
      p.fillRect(QRect(33, 22, 3, 2), Qt::black);
    }
    for (int y = 0; y < want.height(); ++y)
      for (int x = 0; x < want.width(); ++x)
        ASSERT_EQ(got.pixel(x, y), want.pixel(x, y)) << "at " << x << ", " << y;
  }
}

TEST(AfxDraw, MonochromeBlitUsesTextAndBackgroundColours) {
  Canvas c;
  CDC mem;
  mem.CreateCompatibleDC(&c.dc);
  CBitmap bm;
  const BYTE bits[4] = {0x7F, 0xFF, 0xFF, 0xFF};   // one black pixel at (0, 0); two bytes a row
  bm.CreateBitmap(16, 2, 1, 1, bits);
  CBitmap* old = mem.SelectObject(&bm);
  CRect r(0, 0, 40, 30);
  c.dc.FillSolidRect(&r, RGB(0, 200, 0));
  c.dc.SetTextColor(RGB(0, 0, 0));
  c.dc.SetBkColor(RGB(255, 255, 255));
  c.dc.BitBlt(4, 4, 16, 2, &mem, 0, 0, SRCAND);
  EXPECT_EQ(c.at(4, 4), RGB(0, 0, 0));
  EXPECT_EQ(c.at(5, 4), RGB(0, 200, 0));
  EXPECT_EQ(c.at(4, 5), RGB(0, 200, 0));
  mem.SelectObject(old);
}

TEST(AfxDraw, TextMetricsOfTheDefaultFont) {
  Canvas c;
  TEXTMETRIC tm;
  c.dc.GetTextMetrics(&tm);
  EXPECT_GT(tm.tmHeight, 8);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  CSize s = c.dc.GetTextExtent("Hello", 5);
  EXPECT_GT(s.cx, 15);
  EXPECT_EQ(s.cy, tm.tmHeight);
}

TEST(AfxDraw, SystemColoursAndMetricsAreFixed) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  RECT wa;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &wa, 0));
  EXPECT_EQ(wa.bottom, 994);
}

TEST(AfxText, AnsiRoundTripAndReplacement) {
  CString s("Caf\xe9 \x80");
  QString q = AfxToQString(s);
  EXPECT_EQ(q, QString::fromUtf8("Café €"));
  EXPECT_EQ(AfxFromQString(q), s);
  EXPECT_EQ(AfxFromQString(QString::fromUtf8("日")), CString("?"));
}

// A batch shares one painter among its calls: every call's state (clip,
// origin, colours, pens) stays its own, so the picture is the one the same
// calls give one painter each, at either resolution.
TEST(AfxDraw, ABatchDrawsWhatSingleCallsDraw) {
  auto draw = [](qreal dpr, bool batch) {
    QImage img(int(60 * dpr), int(40 * dpr), QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    CImageDC dc(&img);
    if (batch) dc.AfxBeginBatch();
    CRect r(2, 2, 30, 20);
    dc.FillSolidRect(&r, RGB(255, 255, 0));
    dc.Draw3dRect(&r, RGB(255, 255, 255), RGB(128, 128, 128));
    dc.SetTextColor(RGB(0, 0, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.ExtTextOut(4, 4, ETO_CLIPPED, &r, CString("Clip"), nullptr);
    dc.IntersectClipRect(0, 0, 40, 25);
    dc.SetViewportOrg(5, 3);
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(0, 30);
    dc.LineTo(50, 30);  // clipped away below 25
    dc.MoveTo(0, 10);
    dc.LineTo(50, 10);
    dc.SelectObject(old);
    CRect inv(20, 0, 21, 40);
    dc.InvertRect(&inv);
    dc.SetPixelV(1, 1, RGB(0, 128, 0));
    if (batch) dc.AfxEndBatch();
    return img;
  };
  for (qreal dpr : {1.0, 2.0}) {
    SCOPED_TRACE(dpr);
    QImage single = draw(dpr, false), batched = draw(dpr, true);
    EXPECT_EQ(single, batched);
    EXPECT_NE(QColor(single.pixel(int(10 * dpr), int(15 * dpr))), QColor(Qt::white)) << "something was drawn";
  }
}

// Under a clip of many rectangles (a window's update region) each call is
// clipped only to what it can reach: whatever it meets of the region (all,
// none, one rectangle, several), it draws what it draws without a clip,
// where the region shows it. A line of text drawn again (from its picture)
// looks as drawn the first time.
TEST(AfxDraw, UnderAClipOfManyRectanglesACallDrawsOnlyWhereTheClipShows) {
  QRegion clip(40, 0, 20, 20);
  for (int x = 0; x < 40; x += 6)
    for (int y = 0; y < 40; y += 5) clip += QRect(x, y, 4, 3);
  QImage picture(10, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) picture.setPixel(x, y, qRgb(25 * x, 30 * y, 200));
  struct Case {
    const char* what;
    std::function<void(CDC&)> draw;
  };
  const Case cases[] = {
      {"a fill across many rectangles", [](CDC& dc) { dc.FillSolidRect(2, 2, 30, 20, RGB(255, 0, 0)); }},
      {"a fill inside one rectangle", [](CDC& dc) { dc.FillSolidRect(42, 2, 10, 10, RGB(0, 0, 255)); }},
      {"a fill across one edge", [](CDC& dc) { dc.FillSolidRect(50, 10, 20, 20, RGB(0, 160, 0)); }},
      {"a fill outside the clip", [](CDC& dc) { dc.FillSolidRect(64, 24, 10, 10, RGB(0, 0, 0)); }},
      {"a picture", [&](CDC& dc) { dc.AfxDrawImage(5, 7, picture); }},
      {"a part of a picture", [&](CDC& dc) { dc.AfxDrawImage(44, 3, picture, 2, 1, 6, 5); }},
      {"text", [](CDC& dc) {
         dc.SetBkMode(TRANSPARENT);
         dc.SetTextColor(RGB(200, 0, 100));
         dc.TextOut(1, 3, CString("Clipped Ag 7"));
       }},
      {"text on its background", [](CDC& dc) {
         dc.SetBkColor(RGB(255, 255, 0));
         dc.TextOut(30, 22, CString("Opaque 9"));
       }},
      {"text clipped to a rectangle of its own", [](CDC& dc) {
         dc.SetBkMode(TRANSPARENT);
         dc.SetTextAlign(TA_CENTER | TA_TOP);
         CRect r(10, 14, 50, 30);
         dc.ExtTextOut(30, 14, ETO_CLIPPED, &r, CString("Wider than its strip"), nullptr);
       }},
      {"a number shown whole across bands of the clip", [](CDC& dc) {
         dc.SetBkMode(TRANSPARENT);
         dc.SetTextColor(RGB(0, 0, 160));
         dc.TextOut(38, -2, CString("17"));
       }},
      {"a number partly shown", [](CDC& dc) {
         dc.SetBkMode(TRANSPARENT);
         dc.SetTextColor(RGB(0, 120, 0));
         dc.TextOut(2, 5, CString("4096"));
       }},
      {"text filling its rectangle", [](CDC& dc) {
         dc.SetBkColor(RGB(0, 255, 255));
         CRect r(36, 4, 58, 16);
         dc.ExtTextOut(37, 4, ETO_CLIPPED | ETO_OPAQUE, &r, CString("Box"), nullptr);
       }},
  };
  for (qreal dpr : {1.0, 2.0})
    for (bool batch : {false, true})
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " at " << dpr << (batch ? ", batched" : ""));
        auto draw = [&](const QRegion* region) {
          QImage img(int(80 * dpr), int(40 * dpr), QImage::Format_RGB32);
          img.setDevicePixelRatio(dpr);
          img.fill(Qt::white);
          CImageDC dc(&img);
          dc.SetViewportOrg(3, 2);
          if (region) {
            CRgn rgn;
            rgn.CreateRectRgn(0, 0, 0, 0);
            rgn.m_hObject->region = *region;
            dc.SelectClipRgn(&rgn);
          }
          if (batch) dc.AfxBeginBatch();
          c.draw(dc);
          if (batch) dc.AfxEndBatch();
          return img;
        };
        const QImage whole = draw(nullptr), clipped = draw(&clip), again = draw(&clip);
        QImage want(whole.size(), QImage::Format_RGB32);
        want.fill(Qt::white);
        for (int y = 0; y < want.height(); ++y)
          for (int x = 0; x < want.width(); ++x)
            if (clip.contains(QPoint(int(x / dpr), int(y / dpr)))) want.setPixel(x, y, whole.pixel(x, y));
        QImage blank(whole.size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        EXPECT_NE(whole, blank) << "something was drawn";
        EXPECT_TRUE(clipped == want);
        EXPECT_TRUE(again == want);
      }
}

// A picture of as many pixels a unit as the image is copied straight into
// it, without the painter: it must look as the painter draws it, whatever
// its format and alpha, at either scale, from any part of the picture, with
// the context's origin and a clip of several rectangles, partly off the image.
TEST(AfxDraw, APictureCopiedStraightLooksAsThePainterDrawsIt) {
  const QRegion clip = QRegion(0, 0, 30, 12) + QRegion(8, 12, 40, 9) + QRegion(52, 0, 8, 40);
  struct Case {
    const char* what;
    QImage::Format format;
    int x, y;
    QRect part;   // null: the whole picture
  };
  const Case cases[] = {
      {"keyed rows: clear, opaque, mixed", QImage::Format_ARGB32, 5, 4, QRect()},
      {"keyed rows, premultiplied", QImage::Format_ARGB32_Premultiplied, 40, 4, QRect()},
      {"opaque", QImage::Format_RGB32, 4, 3, QRect()},
      {"with alpha", QImage::Format_ARGB32, 6, 2, QRect()},
      {"premultiplied", QImage::Format_ARGB32_Premultiplied, 20, 9, QRect()},
      {"a part", QImage::Format_ARGB32, 50, 5, QRect(3, 2, 9, 6)},
      {"a part reaching past the picture", QImage::Format_RGB32, 25, 1, QRect(10, 4, 20, 20)},
      {"off the image's left and top", QImage::Format_ARGB32_Premultiplied, -8, -5, QRect()},
      {"off its right and bottom", QImage::Format_ARGB32, 50, 30, QRect()},
  };
  for (int k : {1, 2})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << " at " << k);
      QImage src(16 * k, 12 * k, QImage::Format_ARGB32);
      // A keyed picture's rows are wholly clear (with and without colour
      // under the clear alpha), wholly opaque, or both in one row.
      const bool keyed = strncmp(c.what, "keyed", 5) == 0;
      for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
          int alpha = (x * 37 + y * 11) % 4 == 0 ? 0 : (x * 23 + y * 41) % 256;
          if (keyed) alpha = y < 2 * k ? 0 : y < 8 * k ? 255 : (x % 3 ? 255 : 0);
          const bool black = keyed && y < k;
          src.setPixel(x, y, black ? 0u : qRgba(15 * x % 256, 20 * y % 256, 90, alpha));
        }
      src = src.convertToFormat(c.format);
      src.setDevicePixelRatio(k);
      auto background = [&] {
        QImage img(64 * k, 40 * k, QImage::Format_RGB32);
        img.setDevicePixelRatio(k);
        for (int y = 0; y < img.height(); ++y)
          for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(4 * x % 256, 200, 6 * y % 256));
        return img;
      };
      QImage got = background(), want = background();
      {
        CImageDC dc(&got);
        dc.SetViewportOrg(3, 2);
        CRgn rgn;
        rgn.CreateRectRgn(0, 0, 0, 0);
        rgn.m_hObject->region = clip;
        dc.SelectClipRgn(&rgn);
        if (c.part.isNull()) dc.AfxDrawImage(c.x, c.y, src);
        else dc.AfxDrawImage(c.x, c.y, src, c.part.x(), c.part.y(), c.part.width(), c.part.height());
      }
      {
        QPainter p(&want);
        p.setClipRegion(clip);
        if (c.part.isNull()) p.drawImage(QPoint(c.x + 3, c.y + 2), src);
        else p.drawImage(QPoint(c.x + 3, c.y + 2), src, c.part);
      }
      EXPECT_NE(got, background()) << "something was drawn";
      int worst = 0;
      for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
          const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
          worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                            std::abs(qBlue(a) - qBlue(b))});
        }
      EXPECT_LE(worst, 1) << "the largest difference of a channel";
    }
}

// A picture with alpha drawn, then changed in place (its rows no longer
// wholly opaque) and drawn again, shows as it now is: what was learnt of its
// rows at the first drawing is not held against the second.
TEST(AfxDraw, APictureChangedAfterItWasDrawnIsDrawnAsItNowIs) {
  QImage src(12, 10, QImage::Format_ARGB32);
  src.fill(qRgba(200, 30, 30, 255));
  auto drawn = [&](const QImage& picture, bool painter) {
    QImage img(20, 16, QImage::Format_RGB32);
    img.fill(qRgb(10, 200, 10));
    if (painter) {
      QPainter(&img).drawImage(QPoint(4, 3), picture);
    } else {
      CImageDC dc(&img);
      dc.AfxDrawImage(4, 3, picture);
    }
    return img;
  };
  EXPECT_EQ(drawn(src, false), drawn(src, true));
  // Rows 0-3 clear, rows 4-6 half clear, the rest as they were.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < src.width(); ++x)
      if (y < 4 || x % 2) src.setPixel(x, y, 0);
  EXPECT_EQ(drawn(src, false), drawn(src, true));
}

TEST(AfxDraw, TheSymbolFaceShowsTheSymbolsItsCodesStandFor) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont symbol, sans;
  symbol.CreateFont(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Symbol");
  sans.CreateFont(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  LOGFONT lf{};
  symbol.GetLogFont(&lf);
  const QFontMetrics fm(AfxQFont(lf));
  CFont* old = dc.SelectObject(&symbol);
  // 0xA5 is minus infinity's sign in the symbol face, the yen sign in ANSI.
  EXPECT_EQ(dc.GetTextExtent("\xA5", 1).cx, fm.horizontalAdvance(QString(QChar(0x221E))));
  EXPECT_EQ(dc.GetTextExtent("-\xA5", 2).cx, fm.horizontalAdvance(QString::fromUtf16(u"-\u221E")));
  EXPECT_EQ(dc.GetTextExtent("12", 2).cx, fm.horizontalAdvance("12")) << "digits stay digits";
  dc.SelectObject(&sans);
  EXPECT_EQ(dc.GetTextExtent("\xA5", 1).cx, fm.horizontalAdvance(QString(QChar(0x00A5))));
  dc.SelectObject(old);
}

// A bitmap made from bits reads each row at its own stride: monochrome rows
// padded to whole 16-bit words (1 bits white), 24-bit rows padded to whole
// 32-bit words, 32-bit rows packed; blue first in both colour layouts.
TEST(AfxDraw, BitmapsFromBitsReadEveryRowAtItsStride) {
  struct Case {
    const char* what;
    int width, height, bpp;
    std::vector<BYTE> bits;
    std::vector<QRgb> want;  // row by row
  };
  const QRgb W = 0xFFFFFFFFu, K = 0xFF000000u;
  const Case cases[] = {
      {"mono, 17 wide: two words a row", 17, 2, 1, {0x80, 0x01, 0x80, 0x00, 0x00, 0x00, 0xFF, 0xFF},
       {W, K, K, K, K, K, K, K, K, K, K, K, K, K, K, W, W, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, W}},
      {"mono, 3 wide: one word a row, its padding ignored", 3, 3, 1, {0xA0, 0xFF, 0x40, 0x00, 0xE0, 0x1F},
       {W, K, W, K, W, K, W, W, W}},
      {"24-bit, 2 wide: 6 bytes and 2 of padding a row", 2, 2, 24,
       {1, 2, 3, 4, 5, 6, 0xEE, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE},
       {qRgb(3, 2, 1), qRgb(6, 5, 4), qRgb(9, 8, 7), qRgb(12, 11, 10)}},
      {"32-bit, 3 wide: packed, the fourth byte ignored", 3, 1, 32, {1, 2, 3, 0, 4, 5, 6, 0x55, 7, 8, 9, 0xFF},
       {qRgb(3, 2, 1), qRgb(6, 5, 4), qRgb(9, 8, 7)}},
  };
  for (const Case& c : cases) {
    CBitmap bm;
    ASSERT_TRUE(bm.CreateBitmap(c.width, c.height, 1, c.bpp, c.bits.data())) << c.what;
    const QImage& img = bm.m_hObject->image;
    ASSERT_EQ(img.size(), QSize(c.width, c.height)) << c.what;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        EXPECT_EQ(img.pixel(x, y), c.want[(size_t)(y * c.width + x)]) << c.what << " at " << x << ", " << y;
  }
}

// A background filled again where it already lies untouched is passed
// over: anything drawn over the part asked for, another owner, a part
// reaching outside what was filled, a painter's drawing, a fill not drawn
// straight into the image or a clip of many rectangles make it be filled.
TEST(AfxDraw, ABackgroundIsFilledAgainOnlyWhereSomethingWasDrawnOverIt) {
  int owner = 0, other = 0;
  struct Case {
    const char* what;
    std::function<void(CDC&)> between;   // after the first fill
    const void* asker;
    CRect asked;
    bool filled;   // the second fill draws
  };
  const Case cases[] = {
      {"nothing drawn", [](CDC&) {}, &owner, CRect(4, 4, 20, 12), false},
      {"drawn elsewhere", [](CDC& dc) { dc.FillSolidRect(30, 20, 5, 5, RGB(1, 2, 3)); }, &owner, CRect(4, 4, 20, 12),
       false},
      {"a fill over a corner of it", [](CDC& dc) { dc.FillSolidRect(18, 10, 5, 5, RGB(1, 2, 3)); }, &owner,
       CRect(4, 4, 20, 12), true},
      {"a part drawn over filled again, another part asked", [&](CDC& dc) {
         dc.FillSolidRect(18, 10, 5, 5, RGB(1, 2, 3));
         const CRect part(16, 8, 24, 16);
         dc.AfxFillBackground(&owner, part, [&] { dc.FillSolidRect(&part, RGB(40, 50, 60)); });
       }, &owner, CRect(4, 4, 14, 12), false},
      {"a part reaching past the first fill filled, a part drawn over asked", [&](CDC& dc) {
         dc.FillSolidRect(18, 10, 5, 5, RGB(1, 2, 3));
         const CRect part(20, 2, 36, 6);
         dc.AfxFillBackground(&owner, part, [&] { dc.FillSolidRect(&part, RGB(40, 50, 60)); });
       }, &owner, CRect(4, 4, 20, 12), true},
      {"a picture over it", [](CDC& dc) {
         QImage dot(2, 2, QImage::Format_RGB32);
         dot.fill(Qt::red);
         dc.AfxDrawImage(6, 6, dot);
       }, &owner, CRect(4, 4, 20, 12), true},
      {"text over it", [](CDC& dc) {
         dc.SetBkMode(TRANSPARENT);
         dc.TextOut(5, 4, "88", 2);
       }, &owner, CRect(4, 4, 20, 12), true},
      {"a painter's line elsewhere", [](CDC& dc) {
         dc.MoveTo(30, 25);
         dc.LineTo(35, 25);
       }, &owner, CRect(4, 4, 20, 12), true},
      {"another owner", [](CDC&) {}, &other, CRect(4, 4, 20, 12), true},
      {"reaching past the first fill", [](CDC&) {}, &owner, CRect(4, 4, 34, 12), true},
      {"forgotten", [&](CDC& dc) { dc.AfxForgetFreshBackground(&owner); }, &owner, CRect(4, 4, 20, 12), true},
      {"outside a narrower clip, drawn over", [](CDC& dc) {
         dc.FillSolidRect(4, 4, 3, 3, RGB(1, 2, 3));
         dc.IntersectClipRect(10, 0, 40, 30);
       }, &owner, CRect(4, 4, 20, 12), false},
      {"a mapping mode", [](CDC& dc) { dc.SetMapMode(MM_ANISOTROPIC); }, &owner, CRect(4, 4, 20, 12), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas cv;
    int fills = 0;
    const CRect first(2, 2, 30, 16);
    cv.dc.AfxFillBackground(&owner, first, [&] { cv.dc.FillSolidRect(&first, RGB(40, 50, 60)); });
    c.between(cv.dc);
    cv.dc.AfxFillBackground(c.asker, c.asked, [&] { ++fills; });
    EXPECT_EQ(fills, c.filled ? 1 : 0);
  }
  // Not remembered: a fill through a painter, and one under a clip of many
  // rectangles.
  {
    Canvas cv;
    int fills = 0;
    const CRect first(2, 2, 30, 16);
    cv.dc.AfxFillBackground(&owner, first, [&] { cv.dc.Rectangle(&first); });
    cv.dc.AfxFillBackground(&owner, CRect(4, 4, 8, 8), [&] { ++fills; });
    EXPECT_EQ(fills, 1) << "through a painter";
  }
  // A hundred drawings apart (a panel's widgets) on its two sides, in
  // turn: the middle is still known untouched, the sides are not.
  for (const CRect& asked : {CRect(24, 4, 100, 40), CRect(110, 4, 130, 20)}) {
    QImage img(200, 100, QImage::Format_RGB32);
    CImageDC dc(&img);
    int fills = 0;
    const CRect first(0, 0, 200, 100);
    dc.AfxFillBackground(&owner, first, [&] { dc.FillSolidRect(&first, RGB(40, 50, 60)); });
    for (int k = 0; k < 50; ++k) {
      dc.FillSolidRect(2 + 4 * (k % 5), 4 + 4 * (k / 5), 1, 1, RGB(1, 2, 3));
      dc.FillSolidRect(110 + 4 * (k % 20), 4 + 4 * (k / 20), 1, 1, RGB(1, 2, 3));
    }
    dc.AfxFillBackground(&owner, asked, [&] { ++fills; });
    EXPECT_EQ(fills, asked.left > 100 ? 1 : 0) << "asked from " << asked.left;
  }
  // Under a clip of many rectangles: passed over only while that clip holds.
  for (bool changed : {false, true}) {
    Canvas cv;
    int fills = 0;
    const CRect first(2, 2, 30, 16);
    cv.dc.ExcludeClipRect(10, 10, 12, 12);
    cv.dc.AfxFillBackground(&owner, first, [&] { cv.dc.FillSolidRect(&first, RGB(40, 50, 60)); });
    const int saved = cv.dc.SaveDC();
    if (changed) cv.dc.ExcludeClipRect(20, 3, 22, 5);
    cv.dc.AfxFillBackground(&owner, CRect(4, 4, 8, 8), [&] { ++fills; });
    cv.dc.RestoreDC(saved);
    EXPECT_EQ(fills, changed ? 1 : 0) << "the clip changed: " << changed;
  }
}

// Numbers are drawn as the painter draws their whole text, whether they
// are put together from their digits' glyphs or laid out whole: the first
// drawing, a later one (the line's kept ink), in two colours, in faces and
// sizes of several kinds, beside texts that are not numbers.
TEST(AfxDraw, NumbersLookAsThePainterDrawsTheirWholeText) {
  struct Face {
    const char* name;
    int height, weight;
    BYTE italic;
  };
  const Face faces[] = {{"Small Fonts", 9, FW_NORMAL, 0}, {"Arial", 13, FW_BOLD, 0}, {"Arial", 17, FW_NORMAL, 1},
                        {"DejaVu Sans Mono", 11, FW_NORMAL, 0}, {"Times New Roman", 15, FW_NORMAL, 0}};
  const char* const texts[] = {"7", "10", "128", "-12", "007", "1234567890", "11", "4x4"};
  for (const Face& f : faces)
    for (COLORREF colour : {RGB(0, 0, 0), RGB(200, 30, 60)})
      for (int pass = 0; pass < 2; ++pass)
        for (const char* text : texts) {
          SCOPED_TRACE(testing::Message() << f.name << " " << f.height << " '" << text << "' colour " << colour
                                          << " drawing " << pass + 1);
          CFont font;
          font.CreateFont(f.height, 0, 0, 0, f.weight, f.italic, 0, 0, 0, 0, 0, 0, 0, f.name);
          QImage got(90, 30, QImage::Format_RGB32), want(90, 30, QImage::Format_RGB32);
          got.fill(Qt::white);
          want.fill(Qt::white);
          {
            CImageDC dc(&got);
            CFont* old = dc.SelectObject(&font);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(colour);
            dc.TextOut(4, 3, text, (int)strlen(text));
            dc.SelectObject(old);
          }
          {
            LOGFONT lf{};
            font.GetLogFont(&lf);
            const QFont qf = AfxQFont(lf);
            QPainter p(&want);
            p.setRenderHint(QPainter::TextAntialiasing, false);
            p.setFont(qf);
            p.setPen(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
            p.drawText(QPoint(4, 3 + QFontMetrics(qf).ascent()), QString::fromLatin1(text));
          }
          QImage blank(got.size(), got.format());
          blank.fill(Qt::white);
          EXPECT_NE(got, blank) << "something drawn";
          EXPECT_EQ(got, want);
        }
}

// A number centred on a point, on its own background and cut to a
// rectangle, lies where its measured extent says, as a plain left-aligned
// drawing of it there under the same cut does; a text that is no number
// (one digit, a sign) the same.
TEST(AfxDraw, ANumberCentredOpaqueAndCutLiesWhereItsExtentSays) {
  CFont font;
  font.CreateFont(13, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  const CRect cut(30, 0, 60, 30);
  for (const char* text : {"10", "128", "1234567890", "7", "-12"}) {
    SCOPED_TRACE(text);
    const int len = (int)strlen(text);
    QImage got(90, 30, QImage::Format_RGB32), want(90, 30, QImage::Format_RGB32);
    got.fill(Qt::white);
    want.fill(Qt::white);
    {
      CImageDC dc(&got);
      CFont* old = dc.SelectObject(&font);
      dc.SetTextAlign(TA_CENTER | TA_TOP);
      dc.SetBkMode(OPAQUE);
      dc.SetBkColor(RGB(250, 240, 0));
      dc.SetTextColor(RGB(0, 0, 120));
      dc.ExtTextOut(45, 3, ETO_CLIPPED, &cut, text, (UINT)len, nullptr);
      dc.SelectObject(old);
    }
    {
      CImageDC dc(&want);
      CFont* old = dc.SelectObject(&font);
      const CSize extent = dc.GetTextExtent(text, len);
      dc.IntersectClipRect(&cut);
      dc.FillSolidRect(45 - extent.cx / 2, 3, extent.cx, extent.cy, RGB(250, 240, 0));
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextColor(RGB(0, 0, 120));
      dc.TextOut(45 - extent.cx / 2, 3, text, len);
      dc.SelectObject(old);
    }
    EXPECT_EQ(got, want);
  }
}
