/*
 * Takes one COffscreenDC through two rounds on an image-backed DC: Begin makes a bitmap of the
 * size asked for, drawing goes into it and BitBlt copies it to the target.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "COffscreenDC.h"

TEST(OffscreenDC, DrawsIntoItsBitmapAndMakesANewOneForEachBegin) {
  QImage target(40, 30, QImage::Format_RGB32);
  target.fill(Qt::white);
  CImageDC dc(&target);
  COffscreenDC off;
  ASSERT_NE(off.Begin(&dc, 20, 10), nullptr);
  BITMAP bm{};
  off.m_bitmap.GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 20);
  off.FillSolidRect(CRect(0, 0, 20, 10), RGB(200, 0, 0));
  dc.BitBlt(5, 5, 20, 10, &off, 0, 0, SRCCOPY);
  // The copy covers x 5 to 24 and y 5 to 14, so (6, 6) is red and (30, 20) keeps the white fill.
  EXPECT_EQ(target.pixelColor(6, 6), QColor(200, 0, 0));
  EXPECT_EQ(target.pixelColor(30, 20), QColor(255, 255, 255));
  ASSERT_NE(off.Begin(&dc, 8, 8), nullptr);   // the first bitmap is freed and replaced
  off.m_bitmap.GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 8);
}
