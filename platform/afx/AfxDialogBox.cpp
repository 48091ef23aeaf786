/*
 * Runs dialogs whose messages go to a C-style procedure, by wrapping the procedure in a CDialog
 * subclass that asks it first through AfxProcDlg::Route. DialogBoxParam keeps that object on the
 * stack for the length of DoModal, while CreateDialogParam leaves it on the heap to delete itself
 * with its window. The user value and message result live in the AfxProcDlg part, reached from a
 * handle by AfxProcDlgOf. Key hooks are separate: one event filter on the application calls the
 * installed procedures.
 */
#include "AfxDialogBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <strings.h>

#include <algorithm>
#include <vector>

#include "AfxProcDlgImpl.h"
#include "AfxWndImpl.h"
#include "CDialog.h"
#include "win32/Resources.h"

namespace {

// A CDialog whose messages go to a dialog procedure first.
class CProcDialog : public CDialog, public AfxProcDlg {
public:
  CProcDialog(DLGPROC proc, LPARAM init, bool modeless) : AfxProcDlg(proc, init), m_bModeless(modeless) {}

  // Must succeed before DoModal or CreateModeless, which rely on the template id and parent set
  // here. A null module skips the lookup, so a missing template then shows up only at creation.
  BOOL Make(HINSTANCE module, LPCSTR templ, HWND parent) {
    if (!IS_INTRESOURCE(templ)) return FALSE;   // templates are found by number
    UINT id = (UINT)(uintptr_t)templ;
    if (module && !ResFindDialog(module, id)) return FALSE;
    m_nTemplateId = id;
    m_pParentWnd = parent ? CWnd::FromHandle(parent) : nullptr;
    return TRUE;
  }

  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override {
    if (Route(this, msg, w, l, result)) return TRUE;
    return CDialog::OnWndMsg(msg, w, l, result);
  }

  // A modeless dialog has no other owner and goes with its window. A modal one is a local of
  // DialogBoxParam and must not be deleted here.
  void PostNcDestroy() override {
    if (m_bModeless) delete this;
  }

  // A template of a child window (a property page's) makes a child of the parent.
  BOOL CreateModeless() {
    // The first module that holds the template decides. WS_CHILD without a parent window still
    // gives a top-level dialog.
    bool child = false;
    for (HINSTANCE m : ResGetModules())
      if (const ResDialog* d = ResFindDialog(m, m_nTemplateId)) {
        child = (d->dwStyle & WS_CHILD) && m_pParentWnd;
        break;
      }
    return CreateFromTemplate(m_nTemplateId, m_pParentWnd, child);
  }

private:
  bool m_bModeless;
};

struct Hook {
  HOOKPROC proc;
  HHOOK handle;
};

// Sees key presses before any window of the program does.
class CKeyHookFilter : public QObject {
public:
  // The filter sits on the application and sees events for all objects. Qt gives a key press to
  // the native window's object before the widget, so the widget test keeps hooks from running for
  // both.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || m_hooks.empty() || !o->isWidgetType()) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    UINT vk = AfxVirtualKey(k->key());
    if (!vk) return false;
    MSG msg = {};
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    // Climbs from the focus widget to the nearest one that belongs to a window of the layer. With
    // no focus widget the message keeps a null hwnd.
    if (QWidget* w = QApplication::focusWidget())
      for (QWidget* p = w; p && !msg.hwnd; p = p->parentWidget()) {
        if (auto* d = dynamic_cast<AfxDialogWidget*>(p); d && d->win) msg.hwnd = AfxHwnd(d->win);
        if (auto* h = dynamic_cast<AfxHostWidget*>(p); h && h->win) msg.hwnd = AfxHwnd(h->win);
      }
    // The key state is set to the event's modifiers for the length of the hook calls and put back
    // afterwards.
    SHORT shift = GetKeyState(VK_SHIFT), control = GetKeyState(VK_CONTROL);
    AfxSetAsyncKeyState(VK_SHIFT, (k->modifiers() & Qt::ShiftModifier) != 0);
    AfxSetAsyncKeyState(VK_CONTROL, (k->modifiers() & Qt::ControlModifier) != 0);
    std::vector<Hook> hooks = m_hooks;   // a hook may unhook itself
    LRESULT swallow = 0;
    // The hook installed last runs first, and the first nonzero result stops the rest.
    for (auto it = hooks.rbegin(); it != hooks.rend() && !swallow; ++it)
      swallow = it->proc(MSGF_DIALOGBOX, 0, (LPARAM)&msg);
    AfxSetAsyncKeyState(VK_SHIFT, shift != 0);
    AfxSetAsyncKeyState(VK_CONTROL, control != 0);
    return swallow != 0;
  }
  std::vector<Hook> m_hooks;
};

CKeyHookFilter* g_filter = nullptr;
uintptr_t g_nextHook = 1;


}  // namespace

BOOL AfxProcDlg::Route(CDialog* d, UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  // The procedure gets the caller's init value in place of the message's own lParam, and its
  // answer becomes the result even when it is 0.
  if (msg == WM_INITDIALOG) {
    *result = m_proc(d->m_hWnd, msg, w, m_init);
    return TRUE;
  }
  // Cleared before the call so that a value set for an earlier message can't become the answer to
  // this one.
  m_msgResult = 0;
  INT_PTR r = m_proc(d->m_hWnd, msg, w, l);
  // Claimed whatever the procedure returned, so CDialog never sees a command and can't close the
  // dialog on its own.
  if (msg == WM_COMMAND) {
    *result = 0;
    return TRUE;
  }
  // The return value only says "handled"; the answer is what SetDialogMsgResult stored. A
  // procedure that stores 1 and returns TRUE answers 1; one that just returns TRUE answers 0.
  if (msg == WM_NOTIFY && r) {
    *result = m_msgResult;
    return TRUE;
  }
  if (r) {
    *result = r;
    return TRUE;
  }
  // Reached only when the procedure returned 0. With a nonzero lParam, wParam is the control's
  // handle; with 0 the focus goes to the next control and wParam is ignored.
  if (msg == WM_NEXTDLGCTL) {
    if (l) {
      // As a dialog moves the focus: an edit field gets its whole text selected.
      if (CWnd* c = CWnd::FromHandle((HWND)w)) {
        c->SetFocus();
        char cls[32] = {0};
        if (::GetClassName(c->m_hWnd, cls, sizeof cls) && strcasecmp(cls, "Edit") == 0) c->SendMessage(EM_SETSEL, 0, -1);
      }
    } else {
      d->NextDlgCtrl();
    }
    *result = 0;
    return TRUE;
  }
  return FALSE;
}

// The cast crosses from the CWnd side of the object to its AfxProcDlg side, and gives null for a
// window without one.
AfxProcDlg* AfxProcDlgOf(HWND h) { return dynamic_cast<AfxProcDlg*>(CWnd::FromHandle(h)); }

INT_PTR DialogBoxParam(HINSTANCE module, LPCSTR templ, HWND parent, DLGPROC proc, LPARAM init) {
  if (!proc) return -1;
  CProcDialog dlg(proc, init, false);
  if (!dlg.Make(module, templ, parent)) return -1;
  return dlg.DoModal();
}

HWND CreateDialogParam(HINSTANCE module, LPCSTR templ, HWND parent, DLGPROC proc, LPARAM init) {
  if (!proc) return nullptr;
  auto* dlg = new CProcDialog(proc, init, true);
  if (!dlg->Make(module, templ, parent) || !dlg->CreateModeless()) {
    // Once a window exists, destroying it deletes the object through PostNcDestroy, so a delete
    // here as well would free it twice. Without a window nothing else would free it.
    if (dlg->m_hWnd) {
      dlg->DestroyWindow();   // deletes it
    } else {
      delete dlg;
    }
    return nullptr;
  }
  AfxWindow* w = AfxWin(dlg->m_hWnd);
  if (w && (w->style & WS_VISIBLE)) dlg->ShowWindow(SW_SHOW);
  return dlg->m_hWnd;
}

// Works for any CDialog, not just those with a procedure. The result is cut to an int on the way.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto* d = dynamic_cast<CDialog*>(CWnd::FromHandle(dialog));
  if (!d) return FALSE;
  d->EndDialog((int)result);
  return TRUE;
}

LONG_PTR GetDialogUserData(HWND dialog) {
  AfxProcDlg* d = AfxProcDlgOf(dialog);
  return d ? d->m_user : 0;
}

LONG_PTR SetDialogUserData(HWND dialog, LONG_PTR value) {
  AfxProcDlg* d = AfxProcDlgOf(dialog);
  if (!d) return 0;
  LONG_PTR old = d->m_user;
  d->m_user = value;
  return old;
}

LONG_PTR SetDialogMsgResult(HWND dialog, LONG_PTR value) {
  AfxProcDlg* d = AfxProcDlgOf(dialog);
  if (!d) return 0;
  LONG_PTR old = d->m_msgResult;
  d->m_msgResult = value;
  return old;
}

HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE, DWORD) {
  if (kind != WH_MSGFILTER || !proc) return nullptr;
  AfxEnsureApplication();
  if (!qApp) return nullptr;
  // One filter serves all hooks and stays installed after the last is removed; with an empty list
  // it lets keys through.
  if (!g_filter) {
    g_filter = new CKeyHookFilter;
    qApp->installEventFilter(g_filter);
  }
  // Handles are running numbers, not addresses. They start at 1, so a valid one is never null.
  HHOOK h = reinterpret_cast<HHOOK>(g_nextHook++);
  g_filter->m_hooks.push_back({proc, h});
  return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  if (!g_filter) return FALSE;
  auto& list = g_filter->m_hooks;
  auto it = std::find_if(list.begin(), list.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == list.end()) return FALSE;
  list.erase(it);
  return TRUE;
}

// The filter itself goes on to the older hooks after a 0, so a procedure that returns this result
// passes the key on.
LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM) { return 0; }
