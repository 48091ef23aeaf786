/*
 * Connects Qt's drag events to the drop targets registered for windows. Register enters a target
 * in a map keyed by window handle, and AfxOleDispatchDrag looks the window up there, converts the
 * event's keys, position and actions, calls the target and writes its answer back into the event.
 * A target's default handlers pass the call on to the window if it is a COleDropView. The shared
 * g_hover remembers, from enter to leave or drop, whether the target or the window's file drops
 * own the drag.
 */
#include "COleDropTarget.h"

#include <QDropEvent>
#include <QMimeData>
#include <map>

#include "AfxMsg.h"
#include "AfxWndImpl.h"
#include "CWnd.h"

namespace {
std::map<HWND, COleDropTarget*>& Targets() {
  static std::map<HWND, COleDropTarget*> m;
  return m;
}

// The window a drag is over, and whether its target refused the drag so
// that the window's file drops take it instead.
struct Hover {
  HWND hWnd = nullptr;
  bool files = false;
};
Hover g_hover;

DWORD KeyStateOf(const QDropEvent* e) {
  DWORD k = 0;
  const Qt::MouseButtons b = e->buttons();
  if (b & Qt::LeftButton) k |= MK_LBUTTON;
  if (b & Qt::RightButton) k |= MK_RBUTTON;
  if (b & Qt::MiddleButton) k |= MK_MBUTTON;
  const Qt::KeyboardModifiers m = e->modifiers();
  if (m & Qt::ControlModifier) k |= MK_CONTROL;
  if (m & Qt::ShiftModifier) k |= MK_SHIFT;
  if (m & Qt::AltModifier) k |= MK_ALT;
  return k;
}
DROPEFFECT EffectsOf(Qt::DropActions a) {
  DROPEFFECT d = DROPEFFECT_NONE;
  if (a & Qt::CopyAction) d |= DROPEFFECT_COPY;
  if (a & Qt::MoveAction) d |= DROPEFFECT_MOVE;
  if (a & Qt::LinkAction) d |= DROPEFFECT_LINK;
  return d;
}
Qt::DropAction ActionOf(DROPEFFECT d) {
  if (d & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (d & DROPEFFECT_COPY) return Qt::CopyAction;
  if (d & DROPEFFECT_LINK) return Qt::LinkAction;
  return Qt::IgnoreAction;
}
// One effect of those allowed: a target that names several gives the
// first of move, copy and link.
DROPEFFECT OneOf(DROPEFFECT answer, DROPEFFECT allowed) {
  // With an answer of move and copy where copy and link are allowed, only copy is left; an answer
  // wholly outside the allowed effects becomes none.
  const DROPEFFECT d = answer & allowed;
  for (DROPEFFECT e : {DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_LINK})
    if (d & e) return e;
  return DROPEFFECT_NONE;
}
void Answer(QDropEvent* e, DROPEFFECT d) {
  if (d == DROPEFFECT_NONE) {
    e->setDropAction(Qt::IgnoreAction);
    e->ignore();
  } else {
    e->setDropAction(ActionOf(d));
    e->accept();
  }
}
}  // namespace

bool AfxIsLocalFileUrl(const QUrl& u) {
  const QString host = u.host();
  return u.isLocalFile() && (host.isEmpty() || host.compare("localhost", Qt::CaseInsensitive) == 0);
}

std::string AfxLocalFilePath(const QUrl& u) {
  if (!AfxIsLocalFileUrl(u)) return {};
  QUrl here(u);
  // With the host left in, Qt would make a network path of it: //localhost/a instead of /a.
  here.setHost(QString());
  return here.toLocalFile().toStdString();
}

bool AfxHasLocalFiles(const QMimeData* m) {
  if (!m || !m->hasUrls()) return false;
  for (const QUrl& u : m->urls())
    if (AfxIsLocalFileUrl(u)) return true;
  return false;
}

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd) {
  AfxWindow* w = pWnd ? AfxWin(pWnd->m_hWnd) : nullptr;
  // Tested before Revoke, so a failed call leaves an earlier registration in force. A window takes
  // one target at a time, and registering the same window twice fails too.
  if (!AfxIsLive(w) || !w->widget || Targets().count(pWnd->m_hWnd)) return FALSE;
  Revoke();
  m_pWnd = pWnd;
  m_hWnd = pWnd->m_hWnd;
  Targets()[m_hWnd] = this;
  w->widget->setAcceptDrops(true);
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (!m_hWnd) return;
  auto it = Targets().find(m_hWnd);
  if (it != Targets().end() && it->second == this) Targets().erase(it);
  // Forgets a drag in progress over this window, so a later leave or drop does not act on a stale
  // hover.
  if (g_hover.hWnd == m_hWnd) g_hover = Hover{};
  AfxWindow* w = AfxWin(m_hWnd);
  // A window that takes file drops must go on accepting drops without a target.
  if (AfxIsLive(w) && w->widget && !(w->exStyle & WS_EX_ACCEPTFILES)) w->widget->setAcceptDrops(false);
  m_pWnd = nullptr;
  m_hWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pData, DWORD dwKeyState, CPoint point) {
  auto* v = dynamic_cast<COleDropView*>(pWnd);
  return v ? v->OnDragEnter(pData, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pData, DWORD dwKeyState, CPoint point) {
  auto* v = dynamic_cast<COleDropView*>(pWnd);
  return v ? v->OnDragOver(pData, dwKeyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* pWnd) {
  if (auto* v = dynamic_cast<COleDropView*>(pWnd)) v->OnDragLeave();
}

BOOL COleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pData, DROPEFFECT dropEffect, CPoint point) {
  auto* v = dynamic_cast<COleDropView*>(pWnd);
  return v ? v->OnDrop(pData, dropEffect, point) : FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pData, DROPEFFECT dropDefault, DROPEFFECT dropList,
                                    CPoint point) {
  auto* v = dynamic_cast<COleDropView*>(pWnd);
  // The value -1 means not handled and makes the dispatcher call OnDrop instead.
  return v ? v->OnDropEx(pData, dropDefault, dropList, point) : (DROPEFFECT)-1;
}

// Returns true when the target dealt with the event; false leaves it to the caller, as for a
// window without a target or a drag given over to file drops.
bool AfxOleDispatchDrag(AfxWindow* w, QEvent* e) {
  const HWND h = AfxHwnd(w);
  auto it = Targets().find(h);
  if (it == Targets().end()) return false;
  COleDropTarget* t = it->second;
  CWnd* wnd = w->wnd;
  const bool files = (w->exStyle & WS_EX_ACCEPTFILES) != 0;
  if (e->type() == QEvent::DragLeave) {
    const Hover was = g_hover;
    g_hover = Hover{};
    // A target is told of a leave only if the drag was its own; one that lost it to file drops
    // heard its leave on entering.
    if (was.hWnd != h || was.files) return false;
    t->OnDragLeave(wnd);
    return true;
  }
  auto* de = static_cast<QDropEvent*>(e);
  COleDataObject data;
  data.AfxAttach(de->mimeData());
  const CPoint at(de->position().toPoint().x(), de->position().toPoint().y());
  const DWORD keys = KeyStateOf(de);
  const DROPEFFECT allowed = EffectsOf(de->possibleActions());
  switch (e->type()) {
    case QEvent::DragEnter: {
      g_hover = Hover{h, false};
      const DROPEFFECT d = OneOf(t->OnDragEnter(wnd, &data, keys, at), allowed);
      if (d == DROPEFFECT_NONE && files && AfxHasLocalFiles(de->mimeData())) {
        // The target has seen an enter, so it gets the matching leave before the drag is handed
        // over; the flag then keeps later moves and the drop away from it.
        t->OnDragLeave(wnd);
        g_hover.files = true;
        return false;
      }
      Answer(de, d);
      // The target hears every move, even where it takes nothing.
      de->accept();
      return true;
    }
    case QEvent::DragMove: {
      if (g_hover.hWnd == h && g_hover.files) return false;
      g_hover = Hover{h, false};
      Answer(de, OneOf(t->OnDragOver(wnd, &data, keys, at), allowed));
      return true;
    }
    case QEvent::Drop: {
      // The hover is copied and reset before the target is called, since the drop ends the drag
      // whatever the handler does.
      const Hover was = g_hover;
      g_hover = Hover{};
      if (was.hWnd == h && was.files) return false;
      const DROPEFFECT proposed = EffectsOf(de->dropAction());
      DROPEFFECT d = t->OnDropEx(wnd, &data, proposed, allowed, at);
      // OnDrop only says yes or no, so yes stands for the proposed effect: with copy proposed,
      // TRUE gives copy and FALSE gives none.
      if (d == (DROPEFFECT)-1) d = t->OnDrop(wnd, &data, proposed, at) ? proposed : DROPEFFECT_NONE;
      Answer(de, OneOf(d, allowed));
      return true;
    }
    default: return false;
  }
}
