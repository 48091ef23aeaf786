#include "AfxFrame.h"

#include <QMdiSubWindow>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <set>

#include "AfxWndImpl.h"

namespace {
// The widget a placement applies to: an MDI child's sub-window (placed in
// the MDI client's coordinates), else the top-level window.
QWidget* TopWidget(HWND h) {
  AfxWindow* w = AfxWin(h);
  if (!AfxIsLive(w) || !w->widget) return nullptr;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->widget->parentWidget())) return sub;
  return w->widget->window();
}

// A sub-window's rectangle while neither minimised nor maximised: Qt keeps
// it privately, so the sub-window records it as it moves (AfxNormalGeometry).
QRect NormalGeometry(QWidget* top) {
  if (!top->isMaximized() && !top->isMinimized()) return top->geometry();
  if (qobject_cast<QMdiSubWindow*>(top)) {
    QVariant v = top->property(kAfxNormalGeometry);
    return v.isValid() ? v.toRect() : top->geometry();
  }
  QRect n = top->normalGeometry();
  return n.isEmpty() ? top->geometry() : n;
}
}  // namespace

BOOL GetWindowPlacement(HWND h, WINDOWPLACEMENT* wp) {
  QWidget* top = TopWidget(h);
  if (!top || !wp) return FALSE;
  std::memset(wp, 0, sizeof(*wp));
  wp->length = sizeof(WINDOWPLACEMENT);
  QRect n = NormalGeometry(top);
  wp->rcNormalPosition = RECT{n.left(), n.top(), n.left() + n.width(), n.top() + n.height()};
  wp->ptMinPosition = POINT{-1, -1};
  wp->ptMaxPosition = POINT{-1, -1};
  // A minimised MDI child: where its icon lies in the client.
  if (top->isMinimized() && qobject_cast<QMdiSubWindow*>(top)) wp->ptMinPosition = POINT{top->x(), top->y()};
  if (top->isMinimized()) wp->showCmd = SW_SHOWMINIMIZED;
  else if (top->isMaximized()) wp->showCmd = SW_SHOWMAXIMIZED;
  else if (top->isVisible()) wp->showCmd = SW_SHOWNORMAL;
  else wp->showCmd = SW_HIDE;
  return TRUE;
}

BOOL SetWindowPlacement(HWND h, const WINDOWPLACEMENT* wp) {
  QWidget* top = TopWidget(h);
  if (!top || !wp || wp->length != sizeof(WINDOWPLACEMENT)) return FALSE;
  const RECT& r = wp->rcNormalPosition;
  int cx = std::max<LONG>(r.right - r.left, 1), cy = std::max<LONG>(r.bottom - r.top, 1);
  const bool staysMinimised =
      wp->showCmd == SW_SHOWMINIMIZED || wp->showCmd == SW_MINIMIZE || wp->showCmd == SW_SHOWMINNOACTIVE;
  if (qobject_cast<QMdiSubWindow*>(top) && top->isMinimized() && staysMinimised && (wp->flags & WPF_SETMINPOSITION)) {
    // A minimised MDI child that stays so: its icon moves to the position
    // asked for, nothing else changes; the normal rectangle is kept for the
    // next restore.
    top->setProperty(kAfxNormalGeometry, QRect(r.left, r.top, cx, cy));
    top->move(wp->ptMinPosition.x, wp->ptMinPosition.y);
    return TRUE;
  }
  // A sub-window takes its normal rectangle in the normal state.
  if (qobject_cast<QMdiSubWindow*>(top) && (top->isMaximized() || top->isMinimized())) top->showNormal();
  top->setGeometry(r.left, r.top, cx, cy);
  AfxWindow* w = AfxWin(h);
  switch (wp->showCmd) {
    case SW_HIDE: top->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: top->showMinimized(); w->style |= WS_VISIBLE; break;
    case SW_SHOWMAXIMIZED: top->showMaximized(); w->style |= WS_VISIBLE; break;
    default: top->showNormal(); w->style |= WS_VISIBLE; break;
  }
  return TRUE;
}

BOOL IsIconic(HWND h) {
  QWidget* top = TopWidget(h);
  return top && top->isMinimized();
}

BOOL IsZoomed(HWND h) {
  QWidget* top = TopWidget(h);
  return top && top->isMaximized();
}

// ---- drops

namespace {
struct AfxDrop {
  std::vector<std::string> paths;
  POINT pt;
};
std::set<AfxDrop*>& Drops() {
  static std::set<AfxDrop*> s;
  return s;
}
}  // namespace

HDROP AfxMakeDrop(const std::vector<std::string>& paths, POINT pt) {
  auto* d = new AfxDrop{paths, pt};
  Drops().insert(d);
  return reinterpret_cast<HDROP>(d);
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  auto* d = reinterpret_cast<AfxDrop*>(drop);
  if (!Drops().count(d)) return 0;
  if (index == 0xFFFFFFFF) return (UINT)d->paths.size();
  if (index >= d->paths.size()) return 0;
  const std::string& p = d->paths[index];
  if (buffer && size > 0) {
    size_t n = std::min<size_t>(p.size(), size - 1);
    std::memcpy(buffer, p.data(), n);
    buffer[n] = 0;
    return (UINT)n;
  }
  return (UINT)p.size();
}

BOOL DragQueryPoint(HDROP drop, POINT* pt) {
  auto* d = reinterpret_cast<AfxDrop*>(drop);
  if (!Drops().count(d) || !pt) return FALSE;
  *pt = d->pt;
  return TRUE;
}

void DragFinish(HDROP drop) {
  auto* d = reinterpret_cast<AfxDrop*>(drop);
  if (Drops().erase(d)) delete d;
}

void DragAcceptFiles(HWND h, BOOL accept) {
  AfxWindow* w = AfxWin(h);
  if (!AfxIsLive(w) || !w->widget) return;
  if (accept) w->exStyle |= WS_EX_ACCEPTFILES;
  else w->exStyle &= ~WS_EX_ACCEPTFILES;
  w->widget->setAcceptDrops(accept);
}
