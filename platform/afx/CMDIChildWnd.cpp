/*
 * Puts an MDI child's widget inside a Qt sub-window and translates between the two. Create builds
 * the window first and then wraps it; from there the sub-window turns closing and border drags
 * into window messages, while OnWndMsg carries title and icon changes the other way and takes the
 * wrapper apart on WM_DESTROY. AfxMdiMouseActivate handles a mouse press inside a child, which may
 * activate it and may be swallowed.
 */
#include "CMDIChildWnd.h"

#include <QCloseEvent>
#include <QEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QVariant>
#include <QResizeEvent>

#include <cstring>

#include "AfxNotifyIcon.h"
#include "AfxText.h"
#include "AfxWndImpl.h"
#include "CMDIFrameWnd.h"

namespace {
// The sub-window's close box asks the child, which closes as it decides.
class AfxMdiSubWindow : public QMdiSubWindow {
public:
  HWND child = nullptr;

protected:
  // The event is refused whatever the child answers. If the child does close, its WM_DESTROY
  // removes the sub-window; a handle with no window behind it is ignored.
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (CWnd* c = CWnd::FromHandle(child)) c->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  void moveEvent(QMoveEvent* e) override {
    QMdiSubWindow::moveEvent(e);
    KeepNormalGeometry();
  }
  void resizeEvent(QResizeEvent* e) override {
    QMdiSubWindow::resizeEvent(e);
    KeepNormalGeometry();
  }
  // A drag on the border resizes the window in the base; the child hears
  // each step as WM_SIZING with the edge that moved and the new window
  // rectangle, and the rectangle it leaves is the one the window takes.
  void mouseMoveEvent(QMouseEvent* e) override {
    const QRect before = geometry();
    QMdiSubWindow::mouseMoveEvent(e);
    const QRect now = geometry();
    if (!(e->buttons() & Qt::LeftButton) || now.size() == before.size()) return;  // moved, or not resized
    const UINT edge = EdgeOf(now.left() != before.left(), now.right() != before.right(), now.top() != before.top(),
                             now.bottom() != before.bottom());
    if (edge) Sizing(edge);
  }

private:
  void KeepNormalGeometry() {
    // Minimized and maximized rectangles are skipped, so the property keeps the last normal one.
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) setProperty(kAfxNormalGeometry, geometry());
  }
  // The WMSZ_ code of the moved edges (one, or two at a corner).
  static UINT EdgeOf(bool left, bool right, bool top, bool bottom) {
    if (top) return left ? WMSZ_TOPLEFT : right ? WMSZ_TOPRIGHT : WMSZ_TOP;
    if (bottom) return left ? WMSZ_BOTTOMLEFT : right ? WMSZ_BOTTOMRIGHT : WMSZ_BOTTOM;
    return left ? WMSZ_LEFT : right ? WMSZ_RIGHT : 0;
  }
  void Sizing(UINT nEdge) {
    CWnd* c = CWnd::FromHandle(child);
    QWidget* area = parentWidget();
    if (!c || !area) return;
    const QRect g = geometry();
    const QPoint at = area->mapToGlobal(g.topLeft());
    // Right and bottom are exclusive, unlike QRect's own: a 300x200 window at (100,50) gives 100,
    // 50, 400, 250. If the handler sets right to 380, the window becomes 280 wide.
    RECT r{at.x(), at.y(), at.x() + g.width(), at.y() + g.height()};
    const RECT asked = r;
    c->SendMessage(WM_SIZING, nEdge, (LPARAM)&r);
    // An untouched rectangle needs no second resize, and an empty or inverted one is ignored.
    if (std::memcmp(&r, &asked, sizeof r) == 0 || r.right <= r.left || r.bottom <= r.top) return;
    const QPoint to = area->mapFromGlobal(QPoint(r.left, r.top));
    setGeometry(to.x(), to.y(), r.right - r.left, r.bottom - r.top);
  }
};
}  // namespace

BOOL CMDIChildWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                          void* context) {
  if (!parent || !parent->AfxGetMdiArea()) return FALSE;
  m_pCreateContext = context;
  m_strTitle = title ? title : "";
  CWnd* client = parent->GetClientWindow();
  RECT r = rect;
  if (r.right <= r.left || r.bottom <= r.top) r = RECT{0, 0, 400, 300};
  // The window is created hidden, so it does not show before it sits in its sub-window; the
  // visible bit is put back by hand below.
  if (!AfxCreateWindow(0, className ? className : "AfxMDIChild", title, (style | WS_CHILD) & ~WS_VISIBLE, r, client,
                       0, nullptr))
    return FALSE;
  AfxWindow* w = AfxWin(m_hWnd);
  auto* sub = new AfxMdiSubWindow;
  sub->child = m_hWnd;
  // Closing must not delete the sub-window, as the WM_DESTROY handling does that.
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub->setWidget(w->widget);
  parent->AfxGetMdiArea()->addSubWindow(sub);
  sub->setWindowTitle(AfxToQString(title ? title : ""));
  sub->resize(r.right - r.left, r.bottom - r.top);
  sub->show();
  w->widget->show();
  w->style |= WS_VISIBLE;
  if (style & WS_MAXIMIZE) sub->showMaximized();
  parent->AfxGetMdiArea()->setActiveSubWindow(sub);
  return TRUE;
}

// Null until Create has called setWidget, so a title or icon set before then does not reach the
// sub-window.
QMdiSubWindow* CMDIChildWnd::AfxGetSubWindow() const {
  QWidget* w = AfxGetWidget();
  return w ? dynamic_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  // The direct parent is the frame's client window, so the search has to climb.
  for (CWnd* p = GetParent(); p; p = p->GetParent())
    if (auto* f = dynamic_cast<CMDIFrameWnd*>(p)) return f;
  return nullptr;
}

void CMDIChildWnd::MDIActivate() {
  if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIActivate(this);
}
void CMDIChildWnd::MDIMaximize() {
  if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIMaximize(this);
}
void CMDIChildWnd::MDIRestore() {
  if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIRestore(this);
}

BOOL CMDIChildWnd::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_DESTROY) {
    // Looked up before the base class handles the message, while the widget is still inside its
    // sub-window.
    QMdiSubWindow* sub = AfxGetSubWindow();
    BOOL r = CFrameWnd::OnWndMsg(msg, w, l, result);
    if (sub) {
      // The window's widget leaves with the window; its sub-window after it.
      sub->setWidget(nullptr);
      // Deletion is deferred because the message can arrive from within the sub-window's own
      // closeEvent.
      sub->deleteLater();
    }
    return r;
  }
  if (msg == WM_SETTEXT)
    if (QMdiSubWindow* sub = AfxGetSubWindow()) sub->setWindowTitle(AfxToQString(l ? (LPCSTR)l : ""));
  if (msg == WM_SETICON && w == ICON_SMALL)
    if (QMdiSubWindow* sub = AfxGetSubWindow()) {
      QIcon* icon = AfxIconOf((HICON)l);
      sub->setWindowIcon(icon ? *icon : QIcon());
    }
  return CFrameWnd::OnWndMsg(msg, w, l, result);
}

// True means the press is to be swallowed: the child answered with one of the "eat" codes, or it
// was destroyed on the way. The loop climbs from the pressed window to the one whose widget sits
// directly in a sub-window.
bool AfxMdiMouseActivate(AfxWindow* w, UINT msg, POINT pt) {
  AfxWindow* c = w;
  QMdiSubWindow* sub = nullptr;
  for (; AfxIsLive(c); c = c->parent)
    if (c->widget && (sub = qobject_cast<QMdiSubWindow*>(c->widget->parentWidget()))) break;
  auto* child = sub && AfxIsLive(c) ? dynamic_cast<CMDIChildWnd*>(c->wnd) : nullptr;
  QMdiArea* area = sub ? sub->mdiArea() : nullptr;
  if (!child || !area) return false;
  // The handlers called below may destroy the child, so it is checked again by handle and not
  // through the pointer.
  HWND h = child->m_hWnd;
  // The mark counts for one press and is cleared here, so the next press is judged afresh.
  if (sub->property(kAfxClickActivated).isValid()) {
    // Qt activated it for this press already (the child has heard of it).
    sub->setProperty(kAfxClickActivated, QVariant());
  } else {
    if (area->activeSubWindow() == sub) return false;
    // The point is moved into the child's coordinates: (5,5) in a control at (20,30) is reported
    // as (25,35).
    QPoint at = w->widget ? w->widget->mapTo(c->widget, QPoint(pt.x, pt.y)) : QPoint(pt.x, pt.y);
    child->SendMessage(WM_PARENTNOTIFY, MAKEWPARAM(msg, 0), MAKELPARAM(at.x(), at.y()));
    if (!AfxIsLive(AfxWin(h))) return true;
    area->setActiveSubWindow(sub);
    if (!AfxIsLive(AfxWin(h))) return true;
  }
  CMDIFrameWnd* main = child->GetMDIFrame();
  LRESULT r = child->SendMessage(WM_MOUSEACTIVATE, (WPARAM)(main ? main->m_hWnd : nullptr), MAKELPARAM(HTCLIENT, msg));
  return r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT;
}
