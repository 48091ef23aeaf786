/*
 * Cuts bitmap strips into pictures of one size, paints them, and shows one of them following the
 * pointer during a drag. Pictures sit in two vectors with matching indices, the second holding the
 * double-resolution drawing or a null image, so whatever adds to one must add to the other. The
 * drag half works on one process-wide state: BeginDrag fills it, DragEnter, DragMove and DragLeave
 * change it, EndDrag clears it, and Place rebuilds the floating window from it.
 */
#include "CImageList.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "AfxCursor.h"
#include "CWnd.h"

#include "AfxGdiImpl.h"
#include "AfxResImpl.h"
#include "CDC.h"
#include "CGdiObject.h"

BOOL CImageList::Create(int cx, int cy, UINT, int initial, int) {
  // Cut steps along the strip by this width, so a width of zero would never advance. Refused sizes
  // leave an existing list as it was.
  if (cx <= 0 || cy <= 0) return FALSE;
  DeleteImageList();
  m_cx = cx;
  m_cy = cy;
  // The count is a capacity hint; a negative one becomes 0, as the cast to size_t would make it
  // huge.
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
  // Whole pictures only: a strip 50 wide with cx 16 gives pictures at 0, 16 and 32, and the last 2
  // columns are dropped. Rows missing from a low strip stay transparent; rows beyond cy are cut
  // off.
  for (int x = 0; x + cx <= strip.width(); x += cx) {
    QImage one(cx, cy, QImage::Format_ARGB32);
    one.fill(0);
    for (int y = 0; y < std::min(cy, strip.height()); ++y)
      for (int i = 0; i < cx; ++i) one.setPixel(i, y, strip.pixel(x + i, y));
    // With this ratio a picture of twice the pixels is painted at the same logical size.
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
  // A strip narrower than one picture adds nothing, and the size check at the end then gives -1.
  int first = (int)m_images.size();
  for (size_t i = 0; i < ones.size(); ++i) {
    m_images.push_back(ones[i]);
    m_images2x.push_back(i < twos.size() ? twos[i] : QImage());
  }
  return (int)m_images.size() > first ? first : -1;
}

// The caller must have checked the index. The ratio has to be exactly 2, so a target at 1.5 gets
// the single-size picture. The reference points into a vector and holds until the list next
// changes.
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
    // The mapping comes before the cut, so AddImage compares the mask with colours that are
    // already mapped.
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
  // The list's picture is not altered, as scanLine detaches this copy. Alpha 128 and above is
  // painted solid and 127 and below is dropped, so soft edges become hard.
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

int CImageList::Add(HICON icon) {
  POINT hot{};
  const QImage picture = AfxCursorPicture(icon, &hot);
  if (!m_bCreated || picture.isNull()) return -1;
  QImage one(m_cx, m_cy, QImage::Format_ARGB32);
  one.fill(0);
  {
    // The block ends the painter before the picture is copied into the list. A larger icon is
    // cropped from its top left; a smaller one leaves transparent pixels to the right and below.
    QPainter p(&one);
    p.drawImage(0, 0, picture.width() > m_cx || picture.height() > m_cy ? picture.copy(0, 0, m_cx, m_cy) : picture);
  }
  m_images.push_back(one);
  m_images2x.emplace_back();
  return (int)m_images.size() - 1;
}

// ---- the drag image

namespace {

// The picture above every window: the dragged picture with its hot spot on
// the drag's point and the pointer's picture with its own.
class DragWindow : public QWidget {
 public:
  // Mouse input passes through to the windows beneath, and showing the window does not take the
  // activation from the current one.
  DragWindow()
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                             Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
  }
  QImage composite;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, composite);
  }
};

struct DragState {
  bool dragging = false, shown = false;
  QImage picture, cursor;
  QPoint hot, cursorHot;
  QPoint screen;
  QPointer<QWidget> lock;
  QPointer<DragWindow> window;
};

DragState& Drag() {
  // Allocated on first use and never freed, so static destruction at exit does not touch its
  // images or window.
  static auto* d = new DragState;
  return *d;
}

QPoint ToScreen(CWnd* lock, CPoint pt) {
  if (!lock || !lock->m_hWnd) return QPoint(pt.x, pt.y);
  POINT p{pt.x, pt.y};
  lock->ClientToScreen(&p);
  return QPoint(p.x, p.y);
}

void Place() {
  DragState& d = Drag();
  if (!d.shown || d.picture.isNull()) {
    if (d.window) d.window->hide();
    return;
  }
  // The box of both pictures around the drag's point.
  QRect box(-d.hot, d.picture.size());
  if (!d.cursor.isNull()) box |= QRect(-d.cursorHot, d.cursor.size());
  // With a 16x16 picture, hot spot (4,4), and a 32x32 cursor, hot spot (0,0), the box starts at
  // (-4,-4) and is 36x36. The picture lands at (0,0) and the cursor at (4,4), so both hot spots
  // meet at (4,4); for a drag point of (100,100) the window goes to (96,96).
  QImage composite(box.size(), QImage::Format_ARGB32_Premultiplied);
  composite.fill(Qt::transparent);
  {
    QPainter p(&composite);
    p.drawImage(-d.hot - box.topLeft(), d.picture);
    if (!d.cursor.isNull()) p.drawImage(-d.cursorHot - box.topLeft(), d.cursor);
  }
  if (!d.window) d.window = new DragWindow;
  d.window->composite = composite;
  d.window->setGeometry(QRect(d.screen + box.topLeft(), box.size()));
  d.window->show();
  d.window->update();
}

}  // namespace

BOOL CImageList::BeginDrag(int image, CPoint hotSpot) {
  if (image < 0 || image >= (int)m_images.size()) return FALSE;
  DragState& d = Drag();
  d.dragging = true;
  // Nothing appears until DragEnter. The pointer's picture is cleared below, so SetDragCursorImage
  // has to come after this call.
  d.shown = false;
  d.picture = m_images[(size_t)image];
  d.hot = QPoint(hotSpot.x, hotSpot.y);
  d.cursor = QImage();
  return TRUE;
}

BOOL CImageList::DragEnter(CWnd* lock, CPoint point) {
  DragState& d = Drag();
  if (!d.dragging) return FALSE;
  d.lock = lock ? lock->AfxGetWidget() : nullptr;
  d.screen = ToScreen(lock, point);
  d.shown = true;
  Place();
  return TRUE;
}

BOOL CImageList::DragMove(CPoint point) {
  DragState& d = Drag();
  if (!d.dragging) return FALSE;
  // The lock window's coordinates, while it lasts.
  d.screen = d.lock ? d.lock->mapToGlobal(QPoint(point.x, point.y)) : QPoint(point.x, point.y);
  if (d.shown) Place();
  return TRUE;
}

BOOL CImageList::DragLeave(CWnd*) {
  DragState& d = Drag();
  if (!d.dragging) return FALSE;
  // The drag itself goes on, so a later DragEnter shows the same picture again.
  d.shown = false;
  Place();
  return TRUE;
}

void CImageList::EndDrag() {
  DragState& d = Drag();
  d.dragging = d.shown = false;
  d.picture = d.cursor = QImage();
  d.lock = nullptr;
  if (d.window) d.window->hide();
}

BOOL CImageList::SetDragCursorImage(int image, CPoint hotSpot) {
  DragState& d = Drag();
  if (!d.dragging || image < 0 || image >= (int)m_images.size()) return FALSE;
  d.cursor = m_images[(size_t)image];
  d.cursorHot = QPoint(hotSpot.x, hotSpot.y);
  Place();
  return TRUE;
}

CImageList::AfxDragView CImageList::AfxGetDragView() {
  const DragState& d = Drag();
  AfxDragView v;
  v.dragging = d.dragging;
  v.shown = d.shown;
  v.screen = POINT{d.screen.x(), d.screen.y()};
  v.picture = d.picture;
  v.cursor = d.cursor;
  return v;
}
