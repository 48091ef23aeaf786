#include "AfxAccel.h"

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "AfxFrame.h"
#include "AfxResImpl.h"
#include "AfxWndImpl.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "win32/Win32Time.h"

HACCEL LoadAccelerators(HINSTANCE module, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  UINT id = (UINT)(uintptr_t)name;
  if (module)
    if (const ResAccelTable* t = ResFindAccelerators(module, id)) return (HACCEL)t;
  for (HINSTANCE m : AfxResourceModules())
    if (const ResAccelTable* t = ResFindAccelerators(m, id)) return (HACCEL)t;
  return nullptr;
}

BOOL DestroyAcceleratorTable(HACCEL table) { return table != nullptr; }

int CopyAcceleratorTable(HACCEL table, LPACCEL out, int count) {
  auto* t = reinterpret_cast<const ResAccelTable*>(table);
  if (!t) return 0;
  if (!out) return t->nAccels;
  int n = std::min(count, t->nAccels);
  for (int i = 0; i < n; ++i) out[i] = t->pAccels[i];
  return n;
}

const ACCEL* AfxFindAccelerator(HACCEL table, UINT vk, bool ctrl, bool shift, bool alt) {
  auto* t = reinterpret_cast<const ResAccelTable*>(table);
  if (!t) return nullptr;
  for (int i = 0; i < t->nAccels; ++i) {
    const ACCEL& a = t->pAccels[i];
    if (a.fVirt & FVIRTKEY) {
      if (a.key != vk) continue;
      if (((a.fVirt & FCONTROL) != 0) != ctrl || ((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FALT) != 0) != alt)
        continue;
      return &a;
    }
    // A character entry: "^C" is Ctrl+C, a plain letter is that key typed.
    if (a.key >= 1 && a.key <= 26) {
      if (ctrl && !alt && vk == (UINT)('A' + a.key - 1)) return &a;
      continue;
    }
    if (!ctrl && ((a.fVirt & FALT) != 0) == alt) {
      UINT up = (a.key >= 'a' && a.key <= 'z') ? (UINT)(a.key - 'a' + 'A') : a.key;
      bool lower = a.key >= 'a' && a.key <= 'z';
      if (up == vk && (lower ? !shift : (a.key >= 'A' && a.key <= 'Z' ? shift : true))) return &a;
    }
  }
  return nullptr;
}

int TranslateAccelerator(HWND h, HACCEL table, MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0, alt = GetKeyState(VK_MENU) < 0;
  const ACCEL* a = AfxFindAccelerator(table, (UINT)msg->wParam, ctrl, shift, alt);
  if (!a) return FALSE;
  ::SendMessage(h, WM_COMMAND, MAKEWPARAM(a->cmd, 1), 0);
  return TRUE;
}

BOOL AfxPreTranslateMessage(MSG* msg) {
  if (CWinApp* app = AfxGetApp())
    if (app->PreTranslateMessage(msg)) return TRUE;
  // Then the window and its parents, up to and including the top-level one.
  for (CWnd* w = CWnd::FromHandle(msg->hwnd); w; w = w->GetParent()) {
    if (w->PreTranslateMessage(msg)) return TRUE;
    if (!(w->GetStyle() & WS_CHILD)) break;
  }
  return FALSE;
}

namespace {

AfxWindow* WindowOfWidget(QObject* o) {
  for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget())
    if (AfxWindow* a = AfxWindowOf(w)) return a;
  return nullptr;
}

class MessageFilter : public QObject {
public:
  bool eventFilter(QObject* o, QEvent* e) override {
    const bool press = e->type() == QEvent::KeyPress;
    if ((!press && e->type() != QEvent::KeyRelease) || !o->isWidgetType()) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    // A held key repeats as presses alone.
    if (!press && ke->isAutoRepeat()) return false;
    // An event Qt passes on to the parents arrives here again: one key, one message.
    auto* receiver = static_cast<QWidget*>(o);
    if (e == m_last && m_lastReceiver && receiver != m_lastReceiver && receiver->isAncestorOf(m_lastReceiver))
      return false;
    m_last = e;
    m_lastReceiver = receiver;
    AfxWindow* w = WindowOfWidget(o);
    if (!AfxIsLive(w)) return false;
    UINT vk = AfxVirtualKey(ke->key(), ke->modifiers() & Qt::KeypadModifier);
    if (!vk) return false;
    // The modifier state the handlers read with GetKeyState. The window
    // system reports a modifier key's own press and release with the state
    // from before it: the key itself is down when pressed, up when released.
    Qt::KeyboardModifiers m = ke->modifiers();
    auto own = [&](UINT key, Qt::KeyboardModifier flag) { return vk == key ? press : (m & flag) != 0; };
    AfxSetAsyncKeyState(VK_CONTROL, own(VK_CONTROL, Qt::ControlModifier));
    AfxSetAsyncKeyState(VK_SHIFT, own(VK_SHIFT, Qt::ShiftModifier));
    AfxSetAsyncKeyState(VK_MENU, own(VK_MENU, Qt::AltModifier));
    bool alt = m & Qt::AltModifier;
    const UINT message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    const WORD repeat = press && ke->isAutoRepeat() ? 0x4000 : 0;
    MSG msg{AfxHwnd(w), message, vk, MAKELPARAM(1, (alt ? 0x2000 : 0) | (press ? repeat : 0xC000)), GetTickCount(), {}};
    if (AfxPreTranslateMessage(&msg)) return true;
    if (!press) return false;
    if (alt && vk == VK_F4) {
      // Alt+F4 asks the top-level window to close, as the system menu does.
      CWnd* top = w->wnd ? w->wnd->GetTopLevelParent() : nullptr;
      if (top) AfxRequestClose(top);
      return true;
    }
    return false;
  }

private:
  QEvent* m_last = nullptr;
  QPointer<QWidget> m_lastReceiver;
};

}  // namespace

void AfxRequestClose(CWnd* top) {
  MSG msg{top->m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0, GetTickCount(), {}};
  if (AfxPreTranslateMessage(&msg)) return;
  if (top->m_hWnd) top->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void AfxRequestIdleSoon(UINT ms) {
  if (QCoreApplication::instance()) QTimer::singleShot((int)ms, QCoreApplication::instance(), [] {
      // Qt's own timers start no idle work; this one stands for a message that does.
      MSG wake{nullptr, WM_NULL, 0, 0, GetTickCount(), {}};
      if (CWinApp* app = AfxGetApp()) app->NoteLoopMessage(&wake);
    });
}

namespace {
// While a modal dialog or a menu runs its own loop, the main window hears
// WM_ENTERIDLE each time that loop runs out of work.
void SendEnterIdle() {
  CWinApp* app = AfxGetApp();
  CWnd* main = app ? app->m_pMainWnd : nullptr;
  if (!main || !main->m_hWnd) return;
  static bool inside = false;
  if (inside) return;
  UINT reason;
  QWidget* who;
  if ((who = QApplication::activePopupWidget())) reason = MSGF_MENU;
  else if ((who = QApplication::activeModalWidget())) reason = MSGF_DIALOGBOX;
  else return;
  AfxWindow* w = nullptr;
  for (QWidget* p = who; p && !w; p = p->parentWidget()) w = AfxWindowOf(p);
  inside = true;
  main->SendMessage(WM_ENTERIDLE, reason, (LPARAM)(w ? AfxHwnd(w) : nullptr));
  inside = false;
}
}  // namespace

void AfxInstallMessageFilter() {
  static MessageFilter* filter = nullptr;
  if (filter || !QApplication::instance()) return;
  filter = new MessageFilter;
  QApplication::instance()->installEventFilter(filter);
  if (auto* disp = QAbstractEventDispatcher::instance())
    QObject::connect(disp, &QAbstractEventDispatcher::aboutToBlock, filter, [] { SendEnterIdle(); });
}
