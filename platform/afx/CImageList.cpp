#include "CImageList.h"

#include "AfxGdiImpl.h"
#include "AfxResImpl.h"
#include "CDC.h"
#include "CGdiObject.h"

BOOL CImageList::Create(int cx, int cy, UINT, int initial, int) {
  if (cx <= 0 || cy <= 0) return FALSE;
  DeleteImageList();
  m_cx = cx;
  m_cy = cy;
  m_images.reserve((size_t)std::max(initial, 0));
  m_bCreated = true;
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  bool was = m_bCreated;
  m_images.clear();
  m_images2x.clear();
  m_bCreated = false;
  m_cx = m_cy = 0;
  return was;
}

std::vector<QImage> CImageList::Cut(QImage strip, COLORREF mask, int scale) const {
  std::vector<QImage> out;
  strip = strip.convertToFormat(QImage::Format_ARGB32);
  strip.setDevicePixelRatio(1.0);
  QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
  for (int y = 0; y < strip.height(); ++y) {
    QRgb* line = (QRgb*)strip.scanLine(y);
    for (int x = 0; x < strip.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
  }
  const int cx = m_cx * scale, cy = m_cy * scale;
  for (int x = 0; x + cx <= strip.width(); x += cx) {
    QImage one(cx, cy, QImage::Format_ARGB32);
    one.fill(0);
    for (int y = 0; y < std::min(cy, strip.height()); ++y)
      for (int i = 0; i < cx; ++i) one.setPixel(i, y, strip.pixel(x + i, y));
    one.setDevicePixelRatio(scale);
    out.push_back(one);
  }
  return out;
}

int CImageList::AddImage(QImage strip, COLORREF mask, QImage twice) {
  if (!m_bCreated || strip.isNull() || strip.height() < 1) return -1;
  std::vector<QImage> ones = Cut(strip, mask, 1), twos;
  if (!twice.isNull() && twice.width() == 2 * strip.width() && twice.height() == 2 * strip.height())
    twos = Cut(twice, mask, 2);
  int first = (int)m_images.size();
  for (size_t i = 0; i < ones.size(); ++i) {
    m_images.push_back(ones[i]);
    m_images2x.push_back(i < twos.size() ? twos[i] : QImage());
  }
  return (int)m_images.size() > first ? first : -1;
}

const QImage& CImageList::PictureFor(CDC* dc, int image) const {
  const QImage& twice = m_images2x[(size_t)image];
  const QImage* target = dc->GetImage();
  return !twice.isNull() && target && target->devicePixelRatio() == 2.0 ? twice : m_images[(size_t)image];
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
  if (!bitmap || !bitmap->m_hObject) return -1;
  return AddImage(bitmap->m_hObject->image, mask);
}

int CImageList::AddResourceBitmap(UINT id, COLORREF mask, BOOL map3DColors) {
  QImage img, twice;
  if (!AfxFindBitmapResource(MAKEINTRESOURCE(id), &img)) return -1;
  if (!AfxFindBitmapResource2x(MAKEINTRESOURCE(id), &twice)) twice = QImage();
  for (QImage* each : {&img, &twice}) {
    if (each->isNull()) continue;
    *each = each->convertToFormat(QImage::Format_ARGB32);
    if (!map3DColors) continue;
    static const COLORREF keys[4] = {RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)};
    static const int sys[4] = {COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
    for (int y = 0; y < each->height(); ++y) {
      QRgb* line = (QRgb*)each->scanLine(y);
      for (int x = 0; x < each->width(); ++x) {
        if (qAlpha(line[x]) == 0) continue;
        COLORREF px = RGB(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
        for (int k = 0; k < 4; ++k)
          if (px == keys[k]) {
            COLORREF c = GetSysColor(sys[k]);
            line[x] = qRgba(GetRValue(c), GetGValue(c), GetBValue(c), qAlpha(line[x]));
            break;
          }
      }
    }
  }
  return AddImage(img, mask, twice);
}

BOOL CImageList::Draw(CDC* dc, int image, POINT pt, UINT) {
  if (!dc || image < 0 || image >= (int)m_images.size()) return FALSE;
  dc->AfxDrawImage(pt.x, pt.y, PictureFor(dc, image));
  return TRUE;
}

BOOL CImageList::DrawMask(CDC* dc, int image, POINT pt, COLORREF color, COLORREF leaveOut) {
  if (!dc || image < 0 || image >= (int)m_images.size()) return FALSE;
  QImage shape = PictureFor(dc, image);
  QRgb c = qRgba(GetRValue(color), GetGValue(color), GetBValue(color), 255);
  QRgb skip = qRgb(GetRValue(leaveOut), GetGValue(leaveOut), GetBValue(leaveOut));
  for (int y = 0; y < shape.height(); ++y) {
    QRgb* line = (QRgb*)shape.scanLine(y);
    for (int x = 0; x < shape.width(); ++x)
      line[x] = qAlpha(line[x]) < 128 || (line[x] & 0xFFFFFF) == (skip & 0xFFFFFF) ? 0 : c;
  }
  dc->AfxDrawImage(pt.x, pt.y, shape);
  return TRUE;
}
