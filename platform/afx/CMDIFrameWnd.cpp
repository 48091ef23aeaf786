#include "CMDIFrameWnd.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <vector>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <utility>
#include <vector>

#include "AfxGdiImpl.h"
#include "AfxWndImpl.h"
#include "CMDIChildWnd.h"
#include "CWinApp.h"

namespace {

QMdiArea* AreaOf(AfxWindow* w) { return w && w->widget ? dynamic_cast<QMdiArea*>(w->widget.data()) : nullptr; }

CMDIChildWnd* ChildOf(QMdiSubWindow* sub) {
  if (!sub || !sub->widget()) return nullptr;
  AfxWindow* w = AfxWindowOf(sub->widget());
  return AfxIsLive(w) ? dynamic_cast<CMDIChildWnd*>(w->wnd) : nullptr;
}

QMdiSubWindow* SubOf(CWnd* child) {
  auto* c = dynamic_cast<CMDIChildWnd*>(child);
  return c ? c->AfxGetSubWindow() : nullptr;
}

// The MDI client's own answers to the platform's MDI messages.
LRESULT MdiClientProc(AfxWindow* w, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
  QMdiArea* area = AreaOf(w);
  *handled = area != nullptr;
  if (!area) return 0;
  switch (msg) {
    case WM_MDIGETACTIVE: {
      CMDIChildWnd* c = ChildOf(area->activeSubWindow());
      if (lp) *(BOOL*)lp = c && area->activeSubWindow()->isMaximized();
      return (LRESULT)(c ? c->m_hWnd : nullptr);
    }
    case WM_MDIACTIVATE:
      if (QMdiSubWindow* s = SubOf(CWnd::FromHandle((HWND)wp))) area->setActiveSubWindow(s);
      return 0;
    case WM_MDICASCADE: area->cascadeSubWindows(); return TRUE;
    case WM_MDITILE: {
      // 1 (horizontal): the windows in rows, each as wide as the client;
      // 0 (vertical): in columns; others: Qt's own tiling.
      if (wp > 1) {
        area->tileSubWindows();
        return TRUE;
      }
      std::vector<QMdiSubWindow*> shown;
      for (QMdiSubWindow* s : area->subWindowList())
        if (s->isVisible() && !s->isMinimized()) shown.push_back(s);
      const QRect r = area->viewport()->rect();
      const int n = (int)shown.size();
      for (int i = 0; i < n; ++i) {
        shown[i]->showNormal();
        if (wp == 1)
          shown[i]->setGeometry(0, r.height() * i / n, r.width(), r.height() * (i + 1) / n - r.height() * i / n);
        else
          shown[i]->setGeometry(r.width() * i / n, 0, r.width() * (i + 1) / n - r.width() * i / n, r.height());
      }
      return TRUE;
    }
    case WM_MDIICONARRANGE: area->tileSubWindows(); return 0;
    case WM_MDINEXT:
      if (lp) area->activatePreviousSubWindow();
      else area->activateNextSubWindow();
      return 0;
    case WM_MDIMAXIMIZE:
      if (QMdiSubWindow* s = SubOf(CWnd::FromHandle((HWND)wp))) s->showMaximized();
      return 0;
    case WM_MDIRESTORE:
      if (QMdiSubWindow* s = SubOf(CWnd::FromHandle((HWND)wp))) s->showNormal();
      return 0;
    case WM_MDIDESTROY:
      if (CWnd* c = CWnd::FromHandle((HWND)wp)) c->DestroyWindow();
      return 0;
    default: *handled = false; return 0;
  }
}

class AfxMdiArea : public QMdiArea {
public:
  AfxWindow* win = nullptr;

  AfxMdiArea() {
    // Each change of the active child tells the child that loses and the
    // one that gains (wParam the one deactivated, lParam the one activated).
    connect(this, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
      CMDIChildWnd* now = ChildOf(sub);
      HWND was = m_hActive;
      HWND is = now ? now->m_hWnd : nullptr;
      if (was == is) return;
      m_hActive = is;
      CWnd* old = was && AfxIsLive(AfxWin(was)) ? CWnd::FromHandle(was) : nullptr;
      // Activated by a press: the child hears of the press first, as the
      // platform's MDI client tells it, and the press is marked for its
      // delivery, which follows at once.
      Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
      if (now && (buttons & (Qt::LeftButton | Qt::RightButton))) {
        UINT down = (buttons & Qt::LeftButton) ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        now->SendMessage(WM_PARENTNOTIFY, MAKEWPARAM(down, 0), 0);
        if (!AfxIsLive(AfxWin(is))) return;
        sub->setProperty(kAfxClickActivated, true);
        QPointer<QMdiSubWindow> s = sub;
        QTimer::singleShot(0, sub, [s] {
          if (s) s->setProperty(kAfxClickActivated, QVariant());
        });
      }
      if (old) old->SendMessage(WM_MDIACTIVATE, (WPARAM)was, (LPARAM)is);
      if (now && AfxIsLive(AfxWin(is))) now->SendMessage(WM_MDIACTIVATE, (WPARAM)(old ? was : nullptr), (LPARAM)is);
    });
  }

protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ContextMenu || e->type() == QEvent::MouseButtonPress) {
      if (win && AfxDispatchEvent(win, e)) return true;
    }
    return QMdiArea::event(e);
  }
  void resizeEvent(QResizeEvent* e) override {
    // The window hears of its new size first (WM_SIZE; a hook may move
    // minimised children then). The platform's MDI client leaves minimised
    // children where they are when it changes size; Qt would line them up
    // along the new bottom edge.
    if (win && AfxDispatchEvent(win, e)) return;
    std::vector<std::pair<QPointer<QMdiSubWindow>, QPoint>> icons;
    for (QMdiSubWindow* s : subWindowList())
      if (s->isMinimized()) icons.emplace_back(s, s->pos());
    QMdiArea::resizeEvent(e);
    for (auto& [s, at] : icons)
      if (s && s->isMinimized()) s->move(at);
  }

private:
  HWND m_hActive = nullptr;
};

}  // namespace

// The layer's object of the MDI client window; it goes with its window.
class AfxMdiClientWnd : public CWnd {
public:
  BOOL Make(CWnd* parent, QWidget* widget) {
    RECT r{0, 0, 0, 0};
    return AfxCreateWindow(WS_EX_CLIENTEDGE, "MDIClient", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, r, parent,
                           AFX_IDW_PANE_FIRST, widget);
  }

protected:
  void PostNcDestroy() override { delete this; }
};

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, void*) {
  static bool registered = false;
  if (!registered) {
    AfxSetClassDefProc("MDIClient", MdiClientProc);
    registered = true;
  }
  auto* area = new AfxMdiArea;
  area->setBackground(QBrush(QColor(128, 128, 128)));
  auto* client = new AfxMdiClientWnd;
  if (!client->Make(this, area)) {
    delete client;
    return FALSE;
  }
  AfxWindow* w = AfxWin(client->m_hWnd);
  w->hasBacking = false;
  area->setAttribute(Qt::WA_OpaquePaintEvent, false);
  area->win = w;
  m_hWndMDIClient = client->m_hWnd;
  return TRUE;
}

QMdiArea* CMDIFrameWnd::AfxGetMdiArea() const { return AreaOf(AfxWin(m_hWndMDIClient)); }

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  HWND h = (HWND)::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)maximized);
  return dynamic_cast<CMDIChildWnd*>(FromHandle(h));
}

void CMDIFrameWnd::MDIActivate(CWnd* child) { ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)child->m_hWnd, 0); }
void CMDIFrameWnd::MDICascade() { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDITile(int how) { ::SendMessage(m_hWndMDIClient, WM_MDITILE, (WPARAM)how, 0); }
void CMDIFrameWnd::MDIMaximize(CWnd* child) { ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)child->m_hWnd, 0); }
void CMDIFrameWnd::MDIRestore(CWnd* child) { ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)child->m_hWnd, 0); }
void CMDIFrameWnd::MDINext() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }

std::vector<CMDIChildWnd*> CMDIFrameWnd::MDIGetChildren() const {
  std::vector<CMDIChildWnd*> out;
  QMdiArea* area = AfxGetMdiArea();
  if (!area) return out;
  // Qt lists the stack bottom first.
  QList<QMdiSubWindow*> subs = area->subWindowList(QMdiArea::StackingOrder);
  for (auto it = subs.rbegin(); it != subs.rend(); ++it)
    if (CMDIChildWnd* c = ChildOf(*it)) out.push_back(c);
  return out;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* c = MDIGetActive();
  return c ? (CFrameWnd*)c : this;
}

CWnd* CMDIFrameWnd::GetActiveView() const {
  CMDIChildWnd* c = MDIGetActive();
  return c ? c->GetActiveView() : nullptr;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // The active child (its view first) sees commands before the frame.
  if (CMDIChildWnd* c = MDIGetActive())
    if (c->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
  if (CMDIChildWnd* c = MDIGetActive())
    if (c->m_hAccelTable && TranslateAccelerator(m_hWnd, c->m_hAccelTable, msg)) return TRUE;
  return CFrameWnd::PreTranslateMessage(msg);
}

void AfxSetMdiClientBackground(HWND client, HBITMAP tile, COLORREF color) {
  QMdiArea* area = AreaOf(AfxWin(client));
  if (!area) return;
  auto* obj = reinterpret_cast<AfxGdiObj*>(tile);
  // A screen of twice the resolution tiles the picture's own drawing at that
  // size (the brush keeps to logical units by the image's pixel ratio).
  const bool twice = obj && !obj->hires.isNull() && area->devicePixelRatioF() == 2.0;
  if (twice) area->setBackground(QBrush(obj->hires));
  else if (obj && !obj->image.isNull()) area->setBackground(QBrush(obj->image));
  else area->setBackground(QBrush(AfxQColor(color)));
}
