/*
 * Copies the bitmap's picture through a memory DC and clears each pixel that has the corner's
 * colour.
 */
#include "TransparentMark.h"

#include "CDC.h"

QImage TransparentMark(CBitmap& bmp) {
  if (!bmp.m_hObject) return QImage();
  CClientDC screen(nullptr);
  CDC mem;
  if (!mem.CreateCompatibleDC(&screen)) return QImage();
  CBitmap* old = mem.SelectObject(&bmp);
  QImage pic;
  if (QImage* img = mem.GetImage(); img && !img->isNull()) {
    pic = img->convertToFormat(QImage::Format_ARGB32);
    // Read once before the loop, which overwrites this very pixel first.
    const QRgb key = pic.pixel(0, 0);
    for (int y = 0; y < pic.height(); ++y)
      for (int x = 0; x < pic.width(); ++x)
        if (pic.pixel(x, y) == key) pic.setPixel(x, y, qRgba(0, 0, 0, 0));
  }
  // Takes the caller's bitmap out of the DC before the DC goes away.
  mem.SelectObject(old);
  return pic;
}
