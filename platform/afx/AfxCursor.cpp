/*
 * Keeps a table of live cursors and hands out their addresses as HCURSOR values. Each handle
 * passed in is looked up in that table by Of() before it is read, so an unknown one is answered
 * with null, FALSE or a default shape. LoadCursor fills the table and DestroyCursor removes
 * resource cursors from it. SetCursor records the current handle and puts its shape on the widget
 * in g_afxCursorWidget, while ShowCursor works apart from that through Qt's override cursor.
 */
#include "AfxCursor.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <map>
#include <set>

#include "AfxResImpl.h"
#include "CWnd.h"
#include "win32/Resources.h"

namespace {
struct Cursor {
  QCursor shape;
  UINT standardId = 0;  // a shared standard cursor's id, else 0
  POINT hot{0, 0};
  // LoadCursor overwrites the hot spot and size only for a resource cursor; a standard one keeps
  // 0,0 and 32 x 32.
  SIZE size{32, 32};
};

// The tables live as long as the process (never destroyed at exit), so the
// shared cursors they hold stay theirs to the end.
std::set<Cursor*>& Live() {
  static auto* live = new std::set<Cursor*>;
  return *live;
}

// Compares the address with the table and never reads through it, so a handle that was already
// destroyed can be passed in.
Cursor* Of(HCURSOR h) {
  auto* c = reinterpret_cast<Cursor*>(h);
  return Live().count(c) ? c : nullptr;
}

Qt::CursorShape StandardShape(UINT id) {
  switch (id) {
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::SizeAllCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    case 32651: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
  }
}

// 32647 lies inside the second range but is left out, so LoadCursor looks it up as a resource.
// 32512 counts as standard though StandardShape has no case for it: it takes the default, the
// arrow.
bool IsStandardId(UINT id) { return id == 32512 || (id >= 32513 && id <= 32516) || (id >= 32642 && id <= 32651 && id != 32647); }

HCURSOR g_current = nullptr;
// Tells "never set" from "set to none": GetCursor answers the arrow in the first case and null in
// the second.
bool g_currentSet = false;
int g_displayCount = 0;

// The arrow: black edged, white inside, its tip the hot spot.
QImage DrawArrow() {
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  const QPolygon arrow({QPoint(0, 0), QPoint(0, 16), QPoint(4, 12), QPoint(7, 19), QPoint(9, 18), QPoint(6, 11),
                        QPoint(11, 11)});
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawPolygon(arrow);
  return img;
}

// The no-drop sign: a red ring with its bar, the hot spot at its centre.
QImage DrawNoDrop() {
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The black pass is 5 wide and the red one over it 3 wide, which leaves a black edge of 1 pixel
  // on either side of the red.
  p.setPen(QPen(QColor(0, 0, 0), 5));
  p.drawEllipse(QPoint(10, 10), 7, 7);
  p.drawLine(5, 15, 15, 5);
  p.setPen(QPen(QColor(204, 0, 0), 3));
  p.drawEllipse(QPoint(10, 10), 7, 7);
  p.drawLine(5, 15, 15, 5);
  return img;
}

QImage DrawCross() {
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setPen(Qt::black);
  p.drawLine(0, 15, 31, 15);
  p.drawLine(15, 0, 15, 31);
  return img;
}
}  // namespace

// The window whose widget shows the current cursor: set by the mouse
// dispatch of CWnd.cpp.
QPointer<QWidget> g_afxCursorWidget;

HCURSOR LoadCursor(HINSTANCE module, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const UINT id = (UINT)(uintptr_t)name;
  if (!module && IsStandardId(id)) {
    static auto* shared = new std::map<UINT, Cursor*>;
    // The reference points into the map, so filling it below stores the cursor there. The first
    // load of an id finds null and creates it; later loads return the same handle.
    Cursor*& c = (*shared)[id];
    if (!c) {
      c = new Cursor;
      c->shape = QCursor(StandardShape(id));
      c->standardId = id;
      Live().insert(c);
    }
    return reinterpret_cast<HCURSOR>(c);
  }
  // The given module wins. The loop then tries the resource modules in order and does nothing more
  // once one has matched.
  const ResImage* img = module ? ResFindImage(module, RES_CURSOR, id) : nullptr;
  for (HINSTANCE m : AfxResourceModules())
    if (!img) img = ResFindImage(m, RES_CURSOR, id);
  if (!img) return nullptr;
  // A QPixmap needs the application object, so this must come before the picture is decoded.
  AfxEnsureApplication();
  QPixmap pm;
  if (!pm.loadFromData(img->pData, (uint)img->cbData, "PNG")) return nullptr;
  auto* c = new Cursor;
  c->shape = QCursor(pm, img->xHotSpot, img->yHotSpot);
  c->hot = POINT{img->xHotSpot, img->yHotSpot};
  c->size = SIZE{pm.width(), pm.height()};
  Live().insert(c);
  return reinterpret_cast<HCURSOR>(c);
}

BOOL DestroyCursor(HCURSOR h) {
  Cursor* c = Of(h);
  if (!c || c->standardId) return FALSE;
  // The current handle must not outlive its record. g_currentSet stays true, so GetCursor then
  // answers null and not the arrow.
  if (g_current == h) g_current = nullptr;
  Live().erase(c);
  delete c;
  return TRUE;
}

HCURSOR SetCursor(HCURSOR h) {
  HCURSOR old = g_current;
  Cursor* c = Of(h);
  // An unknown handle counts as null, so it blanks the pointer. The state is recorded even when no
  // widget is there to show it.
  g_current = c ? h : nullptr;
  g_currentSet = true;
  if (QWidget* w = g_afxCursorWidget.data()) {
    if (c)
      w->setCursor(c->shape);
    else
      w->setCursor(Qt::BlankCursor);
  }
  return old;
}

HCURSOR GetCursor() {
  if (!g_currentSet) return LoadCursor(nullptr, IDC_ARROW);
  return Of(g_current) ? g_current : nullptr;
}

int ShowCursor(BOOL show) {
  const bool wasShown = g_displayCount >= 0;
  g_displayCount += show ? 1 : -1;
  const bool shown = g_displayCount >= 0;
  // Only a crossing between -1 and 0 touches Qt, whose override cursors are a stack. Two hides
  // from 0 give -1 (blank pushed) and -2 (nothing); two shows give -1 (nothing) and 0 (popped
  // once). Without a GUI application only the count changes.
  if (wasShown != shown && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (shown) QGuiApplication::restoreOverrideCursor();
    else QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  }
  return g_displayCount;
}

int AfxCursorDisplayCount() { return g_displayCount; }

QImage AfxCursorPicture(HCURSOR h, POINT* hot) {
  Cursor* c = Of(h);
  if (!c) return QImage();
  POINT at = c->hot;
  QImage img;
  // Only a cursor made from a picture has a pixmap. A standard shape gives a null one and is drawn
  // here, with a hot spot that fits the drawing instead of the one in the record.
  if (!c->shape.pixmap().isNull()) {
    img = c->shape.pixmap().toImage();
  } else if (c->standardId == 32648) {
    img = DrawNoDrop();
    at = POINT{10, 10};
  } else if (c->standardId == 32512 || c->standardId == 0) {
    img = DrawArrow();
    at = POINT{0, 0};
  } else {
    img = DrawCross();
    at = POINT{15, 15};
  }
  if (hot) *hot = at;
  return img.convertToFormat(QImage::Format_ARGB32);
}

BOOL AfxGetCursorInfo(HCURSOR h, POINT* hot, SIZE* size) {
  Cursor* c = Of(h);
  if (!c) return FALSE;
  if (hot) *hot = c->hot;
  if (size) *size = c->size;
  return TRUE;
}

UINT AfxStandardCursorId(HCURSOR h) {
  Cursor* c = Of(h);
  return c ? c->standardId : 0;
}

// The Qt shape of a cursor handle, for the layer's drags (the arrow for an
// unknown handle).
QCursor AfxQCursorOf(HCURSOR h) {
  Cursor* c = Of(h);
  return c ? c->shape : QCursor(Qt::ArrowCursor);
}
