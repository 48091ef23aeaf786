#include "CWnd.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QDropEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QUrl>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPointer>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyleFactory>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "AfxCtrl.h"
#include "AfxCursor.h"
#include "AfxFrame.h"
#include "CMenu.h"
#include "AfxGdiImpl.h"
#include "AfxMsgBox.h"
#include "AfxPtrSet.h"
#include "AfxNotifyIcon.h"
#include "AfxRes.h"
#include "AfxText.h"
#include "AfxWndImpl.h"
#include "AfxWndClass.h"
#include "AfxX11Keys.h"
#include "COleDropTarget.h"
#include "CWinApp.h"
#include "win32/Win32PostQueue.h"
#include "win32/Win32Sync.h"
#include "win32/Win32Time.h"

// The widget that shows the current cursor (AfxCursor.cpp).
extern QPointer<QWidget> g_afxCursorWidget;

namespace {
// The window table: a slot holds a window record and the generation of the
// handles that name it; a freed slot's generation moves on, and the slot
// freed last is taken first. Generation 0 is never given, so a handle with
// it names nothing (the desktop's).
struct HandleSlot {
  AfxWindow* w = nullptr;
  uint32_t gen = 1;
};
std::vector<HandleSlot>& Slots() {
  static std::vector<HandleSlot> s;
  return s;
}
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> f;
  return f;
}
HWND MakeHandle(uint32_t slot, uint32_t gen) {
  return reinterpret_cast<HWND>((uintptr_t)gen << 32 | (uintptr_t)(slot + 1));
}
void GiveHandle(AfxWindow* w) {
  uint32_t slot;
  if (!FreeSlots().empty()) {
    slot = FreeSlots().back();
    FreeSlots().pop_back();
  } else {
    slot = (uint32_t)Slots().size();
    Slots().emplace_back();
  }
  Slots()[slot].w = w;
  w->handle = MakeHandle(slot, Slots()[slot].gen);
}
void TakeHandleBack(AfxWindow* w) {
  const uint32_t slot = AfxHandleSlot(w->handle);
  if (slot >= Slots().size() || Slots()[slot].w != w) return;
  HandleSlot& s = Slots()[slot];
  s.w = nullptr;
  if (++s.gen == 0) s.gen = 1;
  FreeSlots().push_back(slot);
}

// Every window made and not yet gone: a pointer is looked up here before
// anything reads through it (it may be one a window left behind). Asked on
// nearly every call of a window, so a flat table.
AfxPtrSet<AfxWindow>& Live() {
  static AfxPtrSet<AfxWindow> s;
  return s;
}
std::unordered_map<const QWidget*, AfxWindow*>& ByWidget() {
  static std::unordered_map<const QWidget*, AfxWindow*> m;
  return m;
}
DWORD g_messageTime = 0;
std::map<int, bool> g_keys;
// Keys pressed since their state was last asked for (the low bit of the
// asynchronous key state).
std::map<int, bool> g_keysPressed;
POINT g_cursor{0, 0};
AfxWindow* g_capture = nullptr;
// Caps Lock, Num Lock and Scroll Lock as the presses this layer received
// turned them, where no X server's indicators tell (AfxX11LockOn).
std::map<int, bool> g_lockToggles;
bool IsLockKey(int vk) { return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL; }
// A key went down: a lock key turns its toggle.
void NoteKeyDown(int vk) {
  if (IsLockKey(vk) && !g_keys[vk]) g_lockToggles[vk] = !g_lockToggles[vk];
}
// A window moved by its caption where the window system does not move it:
// it follows the pointer from where the press was until the release.
struct CaptionMove {
  AfxWindow* w = nullptr;
  QPoint start, origin;
} g_captionMove;

struct ClassInfo {
  WNDCLASS wc;
  std::string name;
};
std::vector<ClassInfo>& Classes() {
  static std::vector<ClassInfo> c;
  return c;
}

std::string Upper(LPCSTR s) {
  std::string r = s ? s : "";
  for (auto& c : r) c = (char)toupper((unsigned char)c);
  return r;
}

AfxCtl CtlOfClass(const std::string& up) {
  if (up == "BUTTON") return AfxCtl::Button;
  if (up == "EDIT") return AfxCtl::Edit;
  if (up == "LISTBOX") return AfxCtl::ListBox;
  if (up == "COMBOBOX") return AfxCtl::ComboBox;
  if (up == "STATIC") return AfxCtl::Static;
  if (up == "MSCTLS_TRACKBAR32") return AfxCtl::Trackbar;
  if (up == "MSCTLS_UPDOWN32") return AfxCtl::UpDown;
  if (up == "MSCTLS_PROGRESS32") return AfxCtl::Progress;
  if (up == "SCROLLBAR") return AfxCtl::ScrollBar;
  if (up == "SYSTABCONTROL32") return AfxCtl::Tab;
  if (up == "SYSLISTVIEW32") return AfxCtl::ListView;
  if (up == "SYSTREEVIEW32") return AfxCtl::TreeView;
  return AfxCtl::None;
}

// The platform's spelling of a control class name.
std::string CanonicalClass(AfxCtl c, LPCSTR given) {
  switch (c) {
    case AfxCtl::Button: return "Button";
    case AfxCtl::Edit: return "Edit";
    case AfxCtl::ListBox: return "ListBox";
    case AfxCtl::ComboBox: return "ComboBox";
    case AfxCtl::Static: return "Static";
    case AfxCtl::Trackbar: return "msctls_trackbar32";
    case AfxCtl::UpDown: return "msctls_updown32";
    case AfxCtl::Progress: return "msctls_progress32";
    case AfxCtl::ScrollBar: return "ScrollBar";
    case AfxCtl::Tab: return "SysTabControl32";
    case AfxCtl::ListView: return "SysListView32";
    case AfxCtl::TreeView: return "SysTreeView32";
    default: return IS_INTRESOURCE(given) || !given ? std::string("AfxWnd") : std::string(given);
  }
}

UINT MouseFlags(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  UINT f = 0;
  if (b & Qt::LeftButton) f |= MK_LBUTTON;
  if (b & Qt::RightButton) f |= MK_RBUTTON;
  if (b & Qt::MiddleButton) f |= MK_MBUTTON;
  if (m & Qt::ShiftModifier) f |= MK_SHIFT;
  if (m & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

UINT VirtualKey(int qtKey, bool keypad) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return (UINT)('A' + qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return (UINT)('0' + qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (UINT)(qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // The keypad's plus and minus have keys of their own; on the main
    // keyboard '+' is Shift with the '=' key.
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_BracketLeft: return VK_OEM_4;
    case Qt::Key_BracketRight: return VK_OEM_6;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    default: return 0;
  }
}

// The window extra bytes of windows of classes that ask for them.
std::unordered_map<const AfxWindow*, std::vector<BYTE>>& ExtraBytes() {
  static std::unordered_map<const AfxWindow*, std::vector<BYTE>> bytes;
  return bytes;
}

// The creation parameter of the window CreateEx is making, and whether it
// is made without an object of the program's (CreateWindowEx).
thread_local LPVOID t_pCreateParams = nullptr;
thread_local bool t_bClassProc = false;

// Every window object that exists (user-interface thread only).
AfxPtrSet<CWnd>& LiveObjects() {
  static AfxPtrSet<CWnd> s;
  return s;
}

// A window's drawing surface of `size` logical units: as many pixels per unit
// as the window's screen has, so that what the window draws stays sharp
// however the screen is scaled.
QImage SurfaceImage(const QWidget* widget, QSize size, COLORREF fill) {
  const qreal dpr = widget ? widget->devicePixelRatioF() : 1.0;
  QImage img(size.expandedTo(QSize(1, 1)) * dpr, QImage::Format_RGB32);
  img.setDevicePixelRatio(dpr);
  img.fill(AfxQColor(fill));
  return img;
}

std::map<std::string, AfxClassDefProc>& ClassDefProcs() {
  static std::map<std::string, AfxClassDefProc> m;
  return m;
}

}  // namespace

UINT AfxVirtualKey(int qtKey, bool keypad) { return VirtualKey(qtKey, keypad); }

// This layer's scan code of a key is its virtual-key code.
UINT MapVirtualKey(UINT code, UINT) { return code & 0xFF; }

int GetKeyNameText(LONG lParam, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  UINT vk = (UINT)(lParam >> 16) & 0xFF;
  // The Qt key of the virtual key; Qt names it as the desktop shows keys.
  static const int candidates[] = {Qt::Key_Backspace, Qt::Key_Tab,    Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space,
                                   Qt::Key_PageUp,    Qt::Key_PageDown, Qt::Key_End,  Qt::Key_Home,   Qt::Key_Left,
                                   Qt::Key_Up,        Qt::Key_Right,  Qt::Key_Down,   Qt::Key_Insert, Qt::Key_Delete,
                                   Qt::Key_Plus,      Qt::Key_Minus};
  int key = 0;
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) key = (int)vk;
  else if (vk >= VK_F1 && vk <= VK_F1 + 23) key = Qt::Key_F1 + (int)(vk - VK_F1);
  else
    for (int k : candidates)
      if (VirtualKey(k, k == Qt::Key_Plus || k == Qt::Key_Minus) == vk) key = k;
  if (!key) return 0;
  CString name = AfxFromQString(QKeySequence(key).toString(QKeySequence::NativeText));
  int n = std::min(name.GetLength(), size - 1);
  std::memcpy(buffer, name.GetString(), (size_t)n);
  buffer[n] = 0;
  return n;
}

void AfxSetClassDefProc(LPCSTR className, AfxClassDefProc proc) { ClassDefProcs()[Upper(className)] = proc; }

CWnd* CWnd::SetParent(CWnd* parent) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return nullptr;
  CWnd* old = w->parent ? w->parent->wnd : nullptr;
  if (w->parent) {
    auto& c = w->parent->children;
    c.erase(std::remove(c.begin(), c.end(), w), c.end());
  }
  w->parent = parent && AfxIsLive(AfxWin(parent->m_hWnd)) ? AfxWin(parent->m_hWnd) : nullptr;
  if (w->parent) w->parent->children.push_back(w);
  if (w->parent && w->parent->bars) AfxLayoutScrollBars(w->parent);
  if (w->widget) {
    bool shown = w->widget->isVisibleTo(w->widget->parentWidget()) || !w->widget->parentWidget();
    QWidget* pw = w->parent ? (w->parent->client ? w->parent->client.data() : w->parent->widget.data()) : nullptr;
    QPoint at = w->widget->pos();
    w->widget->setParent(pw, pw ? Qt::Widget : w->widget->windowFlags());
    w->widget->move(at);
    if (shown && (w->style & WS_VISIBLE)) w->widget->show();
  }
  return old;
}

void AfxDeleteTempWnd(CWnd* w) {
  if (w && w->m_tempObject) delete w;
}

AfxWindow* AfxWindowOf(const QWidget* w) {
  auto it = ByWidget().find(w);
  return it == ByWidget().end() ? nullptr : it->second;
}

bool AfxIsLive(const AfxWindow* w) { return w && Live().count(w) && !w->destroyed; }

UINT AfxHandleSlot(HWND h) { return (UINT)((uintptr_t)h & 0xFFFFFFFFu) - 1; }

AfxWindow* AfxWin(HWND h) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(h);
  const uint32_t gen = (uint32_t)(v >> 32);
  const uint32_t slot = AfxHandleSlot(h);
  if (!gen || slot >= Slots().size()) return nullptr;
  const HandleSlot& s = Slots()[slot];
  return s.gen == gen ? s.w : nullptr;
}

// The user-interface thread owns the post queue; Qt's loop (and every
// nested one) drains it when its descriptor turns readable.
static void BindPostQueue() {
  static bool bound = false;
  if (bound || !QCoreApplication::instance()) return;
  bound = true;
  int fd = Win32PostQueue::Instance().Bind();
  if (fd <= 0) return;
  auto* n = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(n, &QSocketNotifier::activated, [] { AfxDispatchPosted(); });
}

namespace {
// Whether the message a window's procedure runs for now came from the queue:
// set for the one call the dispatch of a posted message makes.
thread_local bool t_bDispatchingPosted = false;
thread_local bool t_bCurrentPosted = false;
}  // namespace

void AfxDispatchPosted() {
  Win32PostQueue::Instance().Drain([](const Win32PostedMsg& m) {
    g_messageTime = m.time;
    if (CWinApp* app = AfxGetApp()) {
      MSG queued{m.hwnd, m.message, m.wParam, m.lParam, m.time, {0, 0}};
      app->NoteLoopMessage(&queued);
    }
    if (m.hwnd) {
      // A window destroyed since the post does not get it.
      if (AfxIsLive(AfxWin(m.hwnd))) {
        t_bDispatchingPosted = true;
        ::SendMessage(m.hwnd, m.message, m.wParam, m.lParam);
      }
    } else if (CWinApp* app = AfxGetApp()) {
      MSG msg{nullptr, m.message, m.wParam, m.lParam, m.time, {0, 0}};
      if (!app->PreTranslateMessage(&msg)) app->DispatchThreadMessageEx(&msg);
    }
  });
}

void AfxEnsureApplication() {
  if (QApplication::instance()) {
    BindPostQueue();
    return;
  }
  static int argc = 1;
  static char name[] = "fretmora";
  static char* argv[] = {name, nullptr};
  auto* app = new QApplication(argc, argv);
  app->setStyle(QStyleFactory::create("Fusion"));
  QPalette pal;
  auto c = [](int i) { return AfxQColor(GetSysColor(i)); };
  pal.setColor(QPalette::Window, c(COLOR_BTNFACE));
  pal.setColor(QPalette::WindowText, c(COLOR_BTNTEXT));
  pal.setColor(QPalette::Base, c(COLOR_WINDOW));
  pal.setColor(QPalette::AlternateBase, c(COLOR_BTNFACE));
  pal.setColor(QPalette::Text, c(COLOR_WINDOWTEXT));
  pal.setColor(QPalette::Button, c(COLOR_BTNFACE));
  pal.setColor(QPalette::ButtonText, c(COLOR_BTNTEXT));
  pal.setColor(QPalette::Highlight, c(COLOR_HIGHLIGHT));
  pal.setColor(QPalette::HighlightedText, c(COLOR_HIGHLIGHTTEXT));
  pal.setColor(QPalette::Light, c(COLOR_BTNHIGHLIGHT));
  pal.setColor(QPalette::Midlight, c(COLOR_3DLIGHT));
  pal.setColor(QPalette::Mid, c(COLOR_BTNSHADOW));
  pal.setColor(QPalette::Dark, c(COLOR_BTNSHADOW));
  pal.setColor(QPalette::Shadow, c(COLOR_3DDKSHADOW));
  pal.setColor(QPalette::ToolTipBase, c(COLOR_INFOBK));
  pal.setColor(QPalette::ToolTipText, c(COLOR_INFOTEXT));
  pal.setColor(QPalette::Disabled, QPalette::Text, c(COLOR_GRAYTEXT));
  pal.setColor(QPalette::Disabled, QPalette::WindowText, c(COLOR_GRAYTEXT));
  pal.setColor(QPalette::Disabled, QPalette::ButtonText, c(COLOR_GRAYTEXT));
  app->setPalette(pal);
  app->setFont(AfxQFont(AfxDefaultLogFont()));
  app->setQuitOnLastWindowClosed(false);
  app->setDoubleClickInterval(500);
  BindPostQueue();
}

void AfxPumpMessages() {
  if (!QCoreApplication::instance()) return;
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    AfxDispatchPosted();
  }
  QCoreApplication::sendPostedEvents();
}

void AfxWaitAndPumpMessages() {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  AfxPumpMessages();
}

// ---- handles and their objects

CWnd* CWnd::FromHandle(HWND h) {
  AfxWindow* w = AfxWin(h);
  return AfxIsLive(w) ? w->wnd : nullptr;
}

CWnd::CWnd() { LiveObjects().insert(this); }

CWnd::~CWnd() {
  if (m_hWnd && AfxIsLive(AfxWin(m_hWnd)) && !m_tempObject) DestroyWindow();
  LiveObjects().erase(this);
}

BOOL CWnd::Create(LPCSTR className, LPCSTR name, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return CreateEx(0, className, name, style | WS_CHILD, rect, parent, id, nullptr);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR name, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
  t_pCreateParams = param;
  const BOOL ok = AfxCreateWindow(exStyle, className, name, style, rect, parent, id, nullptr);
  t_pCreateParams = nullptr;
  return ok;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR name, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU idOrMenu, LPVOID param) {
  RECT r{x, y, x + cx, y + cy};
  return CreateEx(exStyle, className, name, style, r, FromHandle(parent), (UINT)(uintptr_t)idOrMenu, param);
}

BOOL CWnd::AfxCreateWindow(DWORD exStyle, LPCSTR className, LPCSTR name, DWORD style, const RECT& rect,
                           CWnd* parent, UINT id, QWidget* widget) {
  AfxEnsureApplication();
  // The creation parameter CreateEx was given, for this window alone.
  LPVOID createParams = std::exchange(t_pCreateParams, nullptr);
  const bool classProc = std::exchange(t_bClassProc, false);
  CREATESTRUCT cs{createParams, nullptr, nullptr, parent ? parent->m_hWnd : nullptr, rect.bottom - rect.top,
                  rect.right - rect.left, rect.top, rect.left, (LONG)style, name, className, exStyle};
  if (!PreCreateWindow(cs)) return FALSE;
  style = (DWORD)cs.style;
  className = cs.lpszClass;  // PreCreateWindow may choose the class (an edit view)
  auto* w = new AfxWindow;
  GiveHandle(w);
  std::string up = Upper(IS_INTRESOURCE(className) ? "" : className);
  w->ctl = CtlOfClass(up);
  w->className = CanonicalClass(w->ctl, className);
  w->style = style;
  w->exStyle = exStyle;
  w->id = (int)id;
  w->wnd = this;
  w->text = name ? name : "";
  w->parent = parent && parent->m_hWnd ? AfxWin(parent->m_hWnd) : nullptr;
  for (auto& c : Classes())
    if (lstrcmpi(c.name.c_str(), w->className.c_str()) == 0) {
      w->background = c.wc.hbrBackground;
      // A system colour index + 1 in place of a brush names that colour's brush.
      if ((uintptr_t)w->background > 0 && (uintptr_t)w->background <= 64)
        w->background = GetSysColorBrush((int)(uintptr_t)w->background - 1);
      // A window made without an object of the program's hears its class's
      // procedure; one the program's object makes is the object's, as a
      // class library subclasses the windows it makes.
      if (classProc && c.wc.lpfnWndProc) w->proc = c.wc.lpfnWndProc;
      if (c.wc.cbWndExtra > 0) ExtraBytes()[w].assign((size_t)c.wc.cbWndExtra, 0);
    }
  QWidget* pw = w->parent ? (w->parent->client ? w->parent->client.data() : w->parent->widget.data()) : nullptr;
  if (!widget) {
    if (w->ctl != AfxCtl::None) {
      widget = AfxMakeControlWidget(w, pw, w->text);
    } else {
      auto* hw = new AfxHostWidget(pw);
      hw->win = w;
      widget = hw;
    }
  } else if (pw && widget->parentWidget() != pw) {
    widget->setParent(pw);
  }
  // A pop-up window with an owner is a window of its own above the owner,
  // framed by itself and placed in screen coordinates.
  if ((style & WS_POPUP) && !(style & (WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_DLGFRAME)) && pw &&
      w->ctl == AfxCtl::None && !(exStyle & WS_EX_DLGMODALFRAME))
    widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  if (w->ctl == AfxCtl::None) {
    w->hasBacking = true;
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    widget->setMouseTracking(true);
    widget->setFocusPolicy(Qt::StrongFocus);
  }
  w->widget = widget;
  Live().insert(w);
  ByWidget()[widget] = w;
  if (w->parent) w->parent->children.push_back(w);
  if (w->parent && w->parent->bars) AfxLayoutScrollBars(w->parent);
  m_hWnd = AfxHwnd(w);
  if (!(style & WS_CHILD) && !w->text.IsEmpty()) widget->setWindowTitle(AfxToQString(w->text));
  if (w->parent && !w->font) w->font = w->parent->font;
  if (w->font) w->codePage = AfxCodePageOfCharSet(w->font->font.lfCharSet);
  AfxApplyFont(w);
  widget->setGeometry(rect.left, rect.top, std::max<LONG>(rect.right - rect.left, 0), std::max<LONG>(rect.bottom - rect.top, 0));
  if (style & WS_DISABLED) widget->setEnabled(false);
  if (style & (WS_HSCROLL | WS_VSCROLL)) AfxInitScrollBars(w);
  if (w->hasBacking) {
    w->backing = SurfaceImage(widget, widget->size(), GetSysColor(COLOR_WINDOW));
    w->invalid = QRegion(0, 0, widget->width(), widget->height());
    w->erase = true;
  }
  PreSubclassWindow();
  if (w->ctl == AfxCtl::ListBox && (style & LBS_OWNERDRAWFIXED) && w->parent) {
    // A list of fixed owner-drawn lines asks its parent once for their height.
    MEASUREITEMSTRUCT mis{ODT_LISTBOX, id, 0, (UINT)std::max<LONG>(rect.right - rect.left, 0), 13, 0};
    ::SendMessage(AfxHwnd(w->parent), WM_MEASUREITEM, (WPARAM)id, (LPARAM)&mis);
    if (!AfxIsLive(w)) return FALSE;
    SendMessage(LB_SETITEMHEIGHT, 0, MAKELPARAM(std::max<UINT>(mis.itemHeight, 1), 0));
  }
  if (w->ctl == AfxCtl::ComboBox && (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && w->parent) {
    // So does an owner-drawn drop-down list, for the lines of its list.
    MEASUREITEMSTRUCT mis{ODT_COMBOBOX, id, 0, (UINT)std::max<LONG>(rect.right - rect.left, 0), 13, 0};
    ::SendMessage(AfxHwnd(w->parent), WM_MEASUREITEM, (WPARAM)id, (LPARAM)&mis);
    if (!AfxIsLive(w)) return FALSE;
    SendMessage(CB_SETITEMHEIGHT, 0, MAKELPARAM(std::max<UINT>(mis.itemHeight, 1), 0));
  }
  if (SendMessage(WM_CREATE, 0, (LPARAM)&cs) == (LRESULT)-1) {
    DestroyWindow();
    return FALSE;
  }
  if (AfxIsLive(w)) {
    QSize client = AfxClientSizeOf(w, widget->size());
    SendMessage(WM_SIZE, 0, MAKELPARAM(client.width(), client.height()));
  }
  if (AfxIsLive(w) && (style & WS_VISIBLE)) widget->show();
  return AfxIsLive(w);
}

BOOL CWnd::DestroyWindow() {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return FALSE;
  // Children first, as the platform destroys them.
  auto kids = w->children;
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (AfxIsLive(*it) && (*it)->wnd) (*it)->wnd->DestroyWindow();
  SendMessage(WM_DESTROY);
  if (!AfxIsLive(w)) return TRUE;
  // The last message a window hears: hooks on its procedure let go here.
  SendMessage(WM_NCDESTROY);
  if (!AfxIsLive(w)) return TRUE;
  for (auto& [id, t] : w->timers) delete t;
  w->timers.clear();
  w->destroyed = true;
  if (g_capture == w) g_capture = nullptr;
  if (g_captionMove.w == w) g_captionMove.w = nullptr;
  if (w->parent) {
    auto& c = w->parent->children;
    c.erase(std::remove(c.begin(), c.end(), w), c.end());
  }
  for (auto* c : w->children) c->parent = nullptr;
  QWidget* widget = w->widget.data();
  ByWidget().erase(widget);
  ExtraBytes().erase(w);
  Live().erase(w);
  CWnd* obj = w->wnd;
  TakeHandleBack(w);
  delete w;
  if (widget) {
    widget->hide();
    widget->deleteLater();
  }
  if (obj) {
    obj->m_hWnd = nullptr;
    if (obj->m_tempObject) delete obj;
    else obj->PostNcDestroy();
  }
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  CWnd* item = parent ? parent->GetDlgItem((int)id) : nullptr;
  return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

BOOL CWnd::SubclassWindow(HWND h) {
  AfxWindow* w = AfxWin(h);
  if (!AfxIsLive(w) || m_hWnd) return FALSE;
  CWnd* old = w->wnd;
  w->wnd = this;
  m_hWnd = h;
  if (old && old != this) {
    old->m_hWnd = nullptr;
    if (old->m_tempObject) delete old;
  }
  PreSubclassWindow();
  return TRUE;
}

HWND CWnd::UnsubclassWindow() {
  HWND h = m_hWnd;
  AfxWindow* w = AfxWin(h);
  if (!AfxIsLive(w)) return nullptr;
  CWnd* temp = new CWnd;
  temp->m_tempObject = true;
  temp->m_hWnd = h;
  w->wnd = temp;
  m_hWnd = nullptr;
  return h;
}

// ---- messages

LRESULT AfxWndProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  CWnd* wnd = CWnd::FromHandle(h);
  return wnd ? wnd->WindowProc(msg, w, l) : 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND h, UINT msg, WPARAM w, LPARAM l) { return proc ? proc(h, msg, w, l) : 0; }

BOOL AfxCurrentMessageWasPosted() { return t_bCurrentPosted; }

LRESULT SendMessage(HWND h, UINT msg, WPARAM w, LPARAM l) {
  AfxWindow* win = AfxWin(h);
  const bool posted = t_bDispatchingPosted;
  t_bDispatchingPosted = false;
  if (!AfxIsLive(win)) return 0;
  const bool outer = t_bCurrentPosted;
  t_bCurrentPosted = posted;
  const LRESULT r = win->proc(h, msg, w, l);
  t_bCurrentPosted = outer;
  return r;
}

LRESULT CWnd::SendMessage(UINT msg, WPARAM w, LPARAM l) { return ::SendMessage(m_hWnd, msg, w, l); }
BOOL CWnd::PostMessage(UINT msg, WPARAM w, LPARAM l) {
  // On the user-interface thread the window can be checked at once; any
  // other thread must not read the window set and leaves it to the dispatch.
  if (GetCurrentThreadId() == Win32PostQueue::Instance().OwnerThread() && !AfxIsLive(AfxWin(m_hWnd))) return FALSE;
  return ::PostMessage(m_hWnd, msg, w, l);
}

void CWnd::SendMessageToDescendants(UINT msg, WPARAM w, LPARAM l, BOOL deep) {
  AfxWindow* me = AfxWin(m_hWnd);
  if (!AfxIsLive(me)) return;
  auto kids = me->children;
  for (auto* c : kids) {
    if (!AfxIsLive(c)) continue;
    ::SendMessage(AfxHwnd(c), msg, w, l);
    if (deep && AfxIsLive(c) && c->wnd) c->wnd->SendMessageToDescendants(msg, w, l, TRUE);
  }
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  LRESULT r = 0;
  if (!OnWndMsg(msg, w, l, &r)) r = DefWindowProc(msg, w, l);
  return r;
}

void CWnd::OnMessage(UINT msg, std::function<LRESULT(WPARAM, LPARAM)> fn) { m_msgMap[msg] = std::move(fn); }

BOOL CWnd::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  auto it = m_msgMap.find(msg);
  if (it != m_msgMap.end()) {
    *result = it->second(w, l);
    return TRUE;
  }
  UINT saveMsg = m_curMsg;
  WPARAM saveW = m_curW;
  LPARAM saveL = m_curL;
  m_curMsg = msg;
  m_curW = w;
  m_curL = l;
  struct Restore {
    CWnd* wnd; UINT m; WPARAM w; LPARAM l;
    ~Restore() {
      // A handler may have deleted the object (a frame that closed itself).
      if (!LiveObjects().count(wnd)) return;
      wnd->m_curMsg = m; wnd->m_curW = w; wnd->m_curL = l;
    }
  } restore{this, saveMsg, saveW, saveL};
  CPoint pt(GET_X_LPARAM(l), GET_Y_LPARAM(l));
  LRESULT& r = *result;
  r = 0;
  switch (msg) {
    case WM_CREATE: r = OnCreate((LPCREATESTRUCT)l); return TRUE;
    case WM_DESTROY: OnDestroy(); return TRUE;
    case WM_CLOSE: OnClose(); return TRUE;
    case WM_PAINT: OnPaint(); return TRUE;
    case WM_ERASEBKGND: r = OnEraseBkgnd(CDC::FromHandle((HDC)w)); return TRUE;
    case WM_SIZE: OnSize((UINT)w, LOWORD(l), HIWORD(l)); return TRUE;
    case WM_MOVE: OnMove(GET_X_LPARAM(l), GET_Y_LPARAM(l)); return TRUE;
    case WM_SHOWWINDOW: OnShowWindow((BOOL)w, (UINT)l); return TRUE;
    case WM_ENABLE: OnEnable((BOOL)w); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove((UINT)w, pt); return TRUE;
    case WM_LBUTTONDOWN: OnLButtonDown((UINT)w, pt); return TRUE;
    case WM_LBUTTONUP: OnLButtonUp((UINT)w, pt); return TRUE;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk((UINT)w, pt); return TRUE;
    case WM_RBUTTONDOWN: OnRButtonDown((UINT)w, pt); return TRUE;
    case WM_RBUTTONUP: OnRButtonUp((UINT)w, pt); return TRUE;
    case WM_MBUTTONDOWN: OnMButtonDown((UINT)w, pt); return TRUE;
    case WM_MOUSEWHEEL: r = OnMouseWheel(LOWORD(w), (short)HIWORD(w), pt); return TRUE;
    case WM_KEYDOWN: OnKeyDown((UINT)w, LOWORD(l), HIWORD(l)); return TRUE;
    case WM_KEYUP: OnKeyUp((UINT)w, LOWORD(l), HIWORD(l)); return TRUE;
    case WM_CHAR: OnChar((UINT)w, LOWORD(l), HIWORD(l)); return TRUE;
    case WM_TIMER: OnTimer((UINT_PTR)w); return TRUE;
    case WM_SETFOCUS: OnSetFocus(FromHandle((HWND)w)); return TRUE;
    case WM_KILLFOCUS: OnKillFocus(FromHandle((HWND)w)); return TRUE;
    // The control that scrolled comes as a scroll bar whatever it is (a
    // slider too, as the class library has it): handlers take its window.
    case WM_HSCROLL: OnHScroll(LOWORD(w), HIWORD(w), reinterpret_cast<CScrollBar*>(FromHandle((HWND)l))); return TRUE;
    case WM_VSCROLL: OnVScroll(LOWORD(w), HIWORD(w), reinterpret_cast<CScrollBar*>(FromHandle((HWND)l))); return TRUE;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle((HWND)w), pt); return TRUE;
    case WM_SETCURSOR: r = OnSetCursor(FromHandle((HWND)w), LOWORD(l), HIWORD(l)); return TRUE;
    case WM_DRAWITEM: OnDrawItem((int)w, (LPDRAWITEMSTRUCT)l); r = TRUE; return TRUE;
    case WM_MEASUREITEM: OnMeasureItem((int)w, (LPMEASUREITEMSTRUCT)l); r = TRUE; return TRUE;
    case WM_GETDLGCODE: r = OnGetDlgCode(); return TRUE;
    case WM_CTLCOLOREDIT: r = (LRESULT)OnCtlColor(CDC::FromHandle((HDC)w), FromHandle((HWND)l), CTLCOLOR_EDIT); return TRUE;
    case WM_CTLCOLORLISTBOX: r = (LRESULT)OnCtlColor(CDC::FromHandle((HDC)w), FromHandle((HWND)l), CTLCOLOR_LISTBOX); return TRUE;
    case WM_CTLCOLORSTATIC: r = (LRESULT)OnCtlColor(CDC::FromHandle((HDC)w), FromHandle((HWND)l), CTLCOLOR_STATIC); return TRUE;
    case WM_COMMAND: r = OnCommand(w, l); return r != 0;
    case WM_NOTIFY: return OnNotify(w, l, result);
    // A window asks the update handlers for its own controls; a control
    // without a handler stays as it is.
    case WM_IDLEUPDATECMDUI: UpdateDialogControls(this, FALSE); return TRUE;
    default: return FALSE;
  }
}

HBRUSH CWnd::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  return wnd && wnd != this ? wnd->CtlColor(dc, ctlColor) : CtlColor(dc, ctlColor);
}

LRESULT CWnd::Default() { return DefWindowProc(m_curMsg, m_curW, m_curL); }

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return 0;
  if (w->ctl != AfxCtl::None) {
    bool handled = false;
    LRESULT r = AfxControlDefProc(w, msg, wp, lp, &handled);
    if (handled) return r;
  }
  if (!ClassDefProcs().empty()) {
    auto it = ClassDefProcs().find(Upper(w->className.c_str()));
    if (it != ClassDefProcs().end()) {
      bool handled = false;
      LRESULT r = it->second(w, msg, wp, lp, &handled);
      if (handled) return r;
    }
  }
  switch (msg) {
    case WM_PAINT: {
      CPaintDC dc(this);
      return 0;
    }
    case WM_ERASEBKGND: {
      CDC* dc = CDC::FromHandle((HDC)wp);
      HBRUSH b = w->background;
      if (!b || !dc) return 0;
      CRect rc;
      GetClientRect(&rc);
      dc->FillRect(&rc, CBrush::FromHandle(b));
      return 1;
    }
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_KEYDOWN:
      // F1 asks for help on the window that has the keys.
      if (wp == VK_F1) {
        HELPINFO hi{sizeof(HELPINFO), HELPINFO_WINDOW, w->id, (HANDLE)m_hWnd, 0, {}};
        GetCursorPos(&hi.MousePos);
        ::SendMessage(m_hWnd, WM_HELP, 0, (LPARAM)&hi);
      }
      return 0;
    case WM_HELP:
      // Unanswered, it goes on to the parent.
      if ((w->style & WS_CHILD) && w->parent && AfxIsLive(w->parent))
        return ::SendMessage(AfxHwnd(w->parent), WM_HELP, wp, lp);
      return 0;
    case WM_SETCURSOR: {
      // The parent may set it for its children; else the class's cursor.
      if ((w->style & WS_CHILD) && w->parent && AfxIsLive(w->parent) &&
          ::SendMessage(AfxHwnd(w->parent), WM_SETCURSOR, wp, lp))
        return TRUE;
      WNDCLASS wc{};
      if (LOWORD(lp) == HTCLIENT && !w->className.empty() && GetClassInfo(nullptr, w->className.c_str(), &wc) &&
          wc.hCursor) {
        ::SetCursor(wc.hCursor);
        return TRUE;
      }
      return FALSE;
    }
    case WM_SETTEXT:
      w->text = (LPCSTR)lp;
      if (w->widget && w->widget->isWindow()) w->widget->setWindowTitle(AfxToQString(w->text));
      if (w->ownFrame && w->widget) {
        w->ncInvalid = true;   // the caption shows the title
        w->widget->update();
      }
      return TRUE;
    case WM_NCHITTEST: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      CRect wr, cr;
      GetWindowRect(&wr);
      if (!wr.PtInRect(p)) return HTNOWHERE;
      GetClientRect(&cr);
      ClientToScreen(&cr);
      if (!w->ownFrame || cr.PtInRect(p)) return HTCLIENT;
      if (p.y < cr.top && p.y >= wr.top + GetSystemMetrics(SM_CYDLGFRAME) && p.x >= cr.left && p.x < cr.right)
        return HTCAPTION;
      return HTBORDER;
    }
    case WM_NCLBUTTONDOWN:
      if (wp == HTCAPTION && w->widget && w->widget->isWindow()) {
        QWindow* handle = w->widget->windowHandle();
        if (!handle || !handle->startSystemMove()) {
          POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
          g_captionMove = CaptionMove{w, QPoint(at.x, at.y), w->widget->pos()};
        }
      }
      return 0;
    case WM_NCACTIVATE:
      // The frame shows the new state when the window is visible.
      if (w->ownFrame && (w->style & WS_VISIBLE) && w->widget) {
        w->ncInvalid = true;
        w->widget->update();
      }
      return TRUE;
    case WM_NCPAINT:
      if (w->ownFrame && w->widget) {
        CWindowDC dc(this);
        dc.FillSolidRect(0, 0, w->widget->width(), w->widget->height(), GetSysColor(COLOR_BTNFACE));
      }
      return 0;
    case WM_GETTEXTLENGTH: return w->text.GetLength();
    case WM_SETICON: {
      HICON old = w->icons[wp == ICON_BIG];
      w->icons[wp == ICON_BIG] = (HICON)lp;
      QIcon* icon = AfxIconOf((HICON)lp);
      if (w->widget && w->widget->isWindow()) w->widget->setWindowIcon(icon ? *icon : QIcon());
      return (LRESULT)old;
    }
    case WM_GETICON: return (LRESULT)w->icons[wp == ICON_BIG];
    case WM_GETTEXT: {
      int n = std::min<int>((int)wp - 1, w->text.GetLength());
      if (n < 0 || !lp) return 0;
      memcpy((char*)lp, w->text.GetString(), (size_t)n);
      ((char*)lp)[n] = 0;
      return n;
    }
    case WM_SETFONT:
      w->font = (HFONT)wp;
      AfxApplyFont(w);
      return 0;
    case WM_GETFONT: return (LRESULT)w->font;
    case WM_CONTEXTMENU:
      if (w->parent) return ::SendMessage(AfxHwnd(w->parent), msg, wp, lp);
      return 0;
    case WM_SETREDRAW: w->redraw = wp != 0; if (w->redraw && w->widget) w->widget->update(); return 0;
    default: return 0;
  }
}

BOOL CWnd::OnCommand(WPARAM w, LPARAM l) {
  UINT id = LOWORD(w);
  int code = (int)HIWORD(w);
  // The control sees its own notification first (reflection), then the command is routed.
  if (l && code != 0) {
    if (CWnd* ctl = FromHandle((HWND)l))
      if (ctl != this && ctl->CCmdTarget::OnCmdMsg(0, code + 0x10000, nullptr, nullptr)) return TRUE;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}

void CWnd::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (dis->CtlType == ODT_MENU) {
    // A menu's item names the menu in place of a window.
    if (CMenu* menu = CMenu::FromHandlePermanent((HMENU)dis->hwndItem)) menu->DrawItem(dis);
    return;
  }
  if (CWnd* ctl = FromHandle(dis->hwndItem)) ctl->DrawItem(dis);
}

void CWnd::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
  if (mis->CtlType != ODT_MENU) {
    // An owner-drawn control measures itself when its object knows how: the
    // question goes back to it as OCM_MEASUREITEM.
    if (CWnd* ctl = GetDlgItem((int)mis->CtlID)) ctl->SendMessage(OCM_MEASUREITEM, (WPARAM)mis->CtlID, (LPARAM)mis);
    return;
  }
  if (CMenu* menu = CMenu::FromHandlePermanent(AfxGetMeasuringMenu())) menu->MeasureItem(mis);
}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler) {
  AfxWindow* me = AfxWin(m_hWnd);
  if (!AfxIsLive(me) || !target) return;
  auto kids = me->children;
  for (auto* c : kids) {
    if (!AfxIsLive(c) || c->id <= 0 || c->id >= 0xF000 || !c->wnd) continue;
    CCmdUI ui;
    ui.m_nID = (UINT)c->id;
    ui.m_pOther = c->wnd;
    // Push buttons without a handler stay as they are unless asked otherwise.
    bool isButton = c->ctl == AfxCtl::Button;
    ui.DoUpdate(target, disableIfNoHandler && isButton);
  }
}

// ---- geometry

static QWidget* ClientWidget(const AfxWindow* w) { return w->client ? w->client.data() : w->widget.data(); }
// The widget that shows the backing image.
static QWidget* PaintWidget(const AfxWindow* w) { return w->ownFrame && w->client ? w->client.data() : w->widget.data(); }

static QPoint ClientOrigin(const AfxWindow* w) {
  if (!w || !w->widget) return QPoint();
  return ClientWidget(w)->mapToGlobal(QPoint(0, 0));
}

void CWnd::GetClientRect(LPRECT r) const {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !w->widget) { *r = RECT{}; return; }
  QSize c = AfxClientSizeOf(w, ClientWidget(w)->size());
  *r = RECT{0, 0, c.width(), c.height()};
}

void CWnd::GetWindowRect(LPRECT r) const {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !w->widget) { *r = RECT{}; return; }
  QPoint o = w->widget->mapToGlobal(QPoint(0, 0));
  *r = RECT{o.x(), o.y(), o.x() + w->widget->width(), o.y() + w->widget->height()};
}

void CWnd::ClientToScreen(LPPOINT p) const {
  QPoint o = ClientOrigin(AfxWin(m_hWnd));
  p->x += o.x();
  p->y += o.y();
}

void CWnd::ClientToScreen(LPRECT r) const {
  QPoint o = ClientOrigin(AfxWin(m_hWnd));
  OffsetRect(r, o.x(), o.y());
}

void CWnd::ScreenToClient(LPPOINT p) const {
  QPoint o = ClientOrigin(AfxWin(m_hWnd));
  p->x -= o.x();
  p->y -= o.y();
}

void CWnd::ScreenToClient(LPRECT r) const {
  QPoint o = ClientOrigin(AfxWin(m_hWnd));
  OffsetRect(r, -o.x(), -o.y());
}

void CWnd::MapWindowPoints(CWnd* to, LPPOINT p, UINT count) const {
  for (UINT i = 0; i < count; ++i) {
    ClientToScreen(&p[i]);
    if (to) to->ScreenToClient(&p[i]);
  }
}

void CWnd::MapWindowPoints(CWnd* to, LPRECT r) const {
  MapWindowPoints(to, (LPPOINT)r, 2);
}

BOOL CWnd::MoveWindow(int x, int y, int cx, int cy, BOOL repaint) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !w->widget) return FALSE;
  // A dialog keeps a fixed size; moving it to another size fixes the new one.
  if (w->widget->minimumSize() == w->widget->maximumSize()) w->widget->setFixedSize(std::max(cx, 0), std::max(cy, 0));
  w->widget->setGeometry(x, y, std::max(cx, 0), std::max(cy, 0));
  return TRUE;
}

const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !w->widget) return FALSE;
  if ((after == &wndTopMost || after == &wndNoTopMost) && w->widget->isWindow()) {
    const bool top = after == &wndTopMost;
    if (top) w->exStyle |= WS_EX_TOPMOST;
    else w->exStyle &= ~WS_EX_TOPMOST;
    QWidget* tw = w->widget;
    if (((tw->windowFlags() & Qt::WindowStaysOnTopHint) != 0) != top) {
      // Changing the hint hides a shown window: it comes back where it was,
      // without taking the focus.
      const bool shown = tw->isVisible();
      const QRect g = tw->geometry();
      tw->setWindowFlag(Qt::WindowStaysOnTopHint, top);
      if (shown) {
        const bool noActivate = tw->testAttribute(Qt::WA_ShowWithoutActivating);
        tw->setAttribute(Qt::WA_ShowWithoutActivating, true);
        tw->setGeometry(g);
        tw->show();
        tw->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
      }
    }
  }
  QRect g = w->widget->geometry();
  if (!(flags & SWP_NOMOVE)) g.moveTo(x, y);
  if (!(flags & SWP_NOSIZE)) g.setSize(QSize(std::max(cx, 0), std::max(cy, 0)));
  if (!(flags & SWP_NOSIZE) && w->widget->minimumSize() == w->widget->maximumSize()) w->widget->setFixedSize(g.size());
  w->widget->setGeometry(g);
  if (flags & SWP_SHOWWINDOW) w->widget->show();
  if (flags & SWP_HIDEWINDOW) w->widget->hide();
  return TRUE;
}

void CWnd::CenterWindow(CWnd* alternate) {
  CRect me, area;
  GetWindowRect(&me);
  CWnd* owner = alternate ? alternate : GetParent();
  if (owner && (GetStyle() & WS_CHILD)) owner->GetClientRect(&area);
  else if (owner) owner->GetWindowRect(&area);
  else SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  int x = area.left + (area.Width() - me.Width()) / 2, y = area.top + (area.Height() - me.Height()) / 2;
  MoveWindow(x, y, me.Width(), me.Height());
}

// ---- state

BOOL CWnd::ShowWindow(int cmd) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !w->widget) return FALSE;
  BOOL was = w->widget->isVisible();
  if (cmd == SW_HIDE) {
    w->widget->hide();
    w->style &= ~WS_VISIBLE;
  } else {
    w->style |= WS_VISIBLE;
    // An MDI child is minimised, maximised and restored as its sub-window.
    auto* sub = qobject_cast<QMdiSubWindow*>(w->widget->parentWidget());
    QWidget* target = sub ? static_cast<QWidget*>(sub) : w->widget.data();
    if (cmd == SW_MAXIMIZE) target->showMaximized();
    else if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) target->showMinimized();
    else if (sub && (cmd == SW_SHOWNORMAL || cmd == SW_RESTORE)) sub->showNormal();
    else if (cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE) {
      // Shown without taking the activation (or the focus) from the window
      // that has it.
      const bool before = w->widget->testAttribute(Qt::WA_ShowWithoutActivating);
      w->widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
      w->widget->show();
      w->widget->setAttribute(Qt::WA_ShowWithoutActivating, before);
    } else w->widget->show();
  }
  return was;
}

BOOL CWnd::IsWindowVisible() const {
  AfxWindow* w = AfxWin(m_hWnd);
  return AfxIsLive(w) && w->widget && w->widget->isVisible();
}

BOOL CWnd::EnableWindow(BOOL enable) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !w->widget) return FALSE;
  BOOL wasDisabled = !w->widget->isEnabled();
  if ((bool)enable == w->widget->isEnabled()) return wasDisabled;
  w->widget->setEnabled(enable);
  if (enable) w->style &= ~WS_DISABLED;
  else w->style |= WS_DISABLED;
  SendMessage(WM_ENABLE, enable, 0);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  AfxWindow* w = AfxWin(m_hWnd);
  return AfxIsLive(w) && w->widget && w->widget->isEnabled();
}

void CWnd::SetWindowText(LPCSTR text) { SendMessage(WM_SETTEXT, 0, (LPARAM)(text ? text : "")); }

void CWnd::GetWindowText(CString& out) const {
  int n = GetWindowTextLength();
  LPSTR p = out.GetBufferSetLength(n + 1);
  int got = const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, (WPARAM)(n + 1), (LPARAM)p);
  out.ReleaseBuffer(got);
}

int CWnd::GetWindowText(LPSTR buf, int max) const {
  return (int)const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, (WPARAM)max, (LPARAM)buf);
}

int CWnd::GetWindowTextLength() const { return (int)const_cast<CWnd*>(this)->SendMessage(WM_GETTEXTLENGTH); }

void CWnd::SetFont(CFont* font, BOOL redraw) { SendMessage(WM_SETFONT, (WPARAM)(font ? font->m_hObject : nullptr), redraw); }

CFont* CWnd::GetFont() const {
  HFONT f = (HFONT)const_cast<CWnd*>(this)->SendMessage(WM_GETFONT);
  return f ? CFont::FromHandle(f) : nullptr;
}

HFONT CWnd::AfxGetFontHandle() const {
  AfxWindow* w = AfxWin(m_hWnd);
  return AfxIsLive(w) ? w->font : nullptr;
}

DWORD CWnd::GetStyle() const {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return 0;
  DWORD s = w->style & ~(WS_VISIBLE | WS_DISABLED);
  // A child's own visibility flag, whether or not its parent shows yet.
  QWidget* pw = w->widget ? w->widget->parentWidget() : nullptr;
  if (w->widget && (pw ? w->widget->isVisibleTo(pw) : w->widget->isVisible())) s |= WS_VISIBLE;
  if (w->widget && !w->widget->isEnabled()) s |= WS_DISABLED;
  return s;
}

DWORD CWnd::GetExStyle() const {
  AfxWindow* w = AfxWin(m_hWnd);
  return AfxIsLive(w) ? w->exStyle : 0;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return FALSE;
  DWORD old = w->style;
  w->style = (w->style & ~remove) | add;
  return old != w->style;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return FALSE;
  DWORD old = w->exStyle;
  w->exStyle = (w->exStyle & ~remove) | add;
  return old != w->exStyle;
}

int CWnd::GetDlgCtrlID() const {
  AfxWindow* w = AfxWin(m_hWnd);
  return AfxIsLive(w) ? w->id : 0;
}

int CWnd::SetDlgCtrlID(int id) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return 0;
  int old = w->id;
  w->id = id;
  return old;
}

CWnd* CWnd::GetParent() const {
  AfxWindow* w = AfxWin(m_hWnd);
  return AfxIsLive(w) && w->parent ? w->parent->wnd : nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return nullptr;
  for (auto* c : w->children)
    if (AfxIsLive(c) && c->id == id) return c->wnd;
  return nullptr;
}

CWnd* CWnd::GetWindow(UINT cmd) const {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->wnd;
  if (cmd == GW_OWNER) return GetParent();
  if (!w->parent) return nullptr;
  auto& sib = w->parent->children;
  auto it = std::find(sib.begin(), sib.end(), w);
  if (it == sib.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDNEXT: return (it + 1) == sib.end() ? nullptr : (*(it + 1))->wnd;
    case GW_HWNDPREV: return it == sib.begin() ? nullptr : (*(it - 1))->wnd;
    case GW_HWNDFIRST: return sib.front()->wnd;
    case GW_HWNDLAST: return sib.back()->wnd;
    default: return nullptr;
  }
}

BOOL CWnd::IsChild(const CWnd* wnd) const {
  if (!wnd) return FALSE;
  for (AfxWindow* p = AfxWin(wnd->m_hWnd); AfxIsLive(p); p = p->parent)
    if (p->parent && AfxHwnd(p->parent) == m_hWnd) return TRUE;
  return FALSE;
}

int CWnd::GetClassName(LPSTR buf, int max) const { return ::GetClassName(m_hWnd, buf, max); }

BOOL CWnd::IsWindow() const { return ::IsWindow(m_hWnd); }

CWnd* CWnd::GetTopLevelParent() const {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return nullptr;
  while (w->parent && (w->style & WS_CHILD)) w = w->parent;
  return w->wnd;
}

// ---- painting

QWidget* CWnd::AfxGetWidget() const {
  AfxWindow* w = AfxWin(m_hWnd);
  return AfxIsLive(w) ? w->widget.data() : nullptr;
}

QImage* CWnd::AfxBackingImage() const {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !w->hasBacking) return nullptr;
  return &w->backing;
}

CRect CWnd::AfxBeginPaint(BOOL* erase) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return CRect();
  QRect b = w->invalid.boundingRect();
  *erase = w->erase;
  w->erase = false;
  w->inPaint = true;
  return CRect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
}

void CWnd::AfxEndPaint() {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return;
  w->invalid = QRegion();
  w->inPaint = false;
}

void CWnd::AfxShowBacking() {
  AfxWindow* w = AfxWin(m_hWnd);
  if (AfxIsLive(w) && w->widget && w->redraw) PaintWidget(w)->update();
}

void CWnd::Invalidate(BOOL erase) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !w->widget) return;
  if (w->ctl == AfxCtl::Edit || w->ctl == AfxCtl::ListBox || w->ctl == AfxCtl::Static) AfxAskEditColors(w);
  InvalidateRect(nullptr, erase);
}

void CWnd::InvalidateRect(LPCRECT r, BOOL erase) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !w->widget) return;
  QWidget* target = PaintWidget(w);
  QRect all(0, 0, target->width(), target->height());
  QRect q = r ? QRect(r->left, r->top, r->right - r->left, r->bottom - r->top) : all;
  if (w->hasBacking) {
    w->invalid += q.intersected(all);
    if (erase) w->erase = true;
  }
  if (w->redraw) target->update(q);
}

void CWnd::AfxInvalidateRects(const RECT* rects, int count) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !w->widget || !rects || count <= 0) return;
  QWidget* target = PaintWidget(w);
  const QRegion region = AfxRegionOfRects(rects, count).intersected(QRect(0, 0, target->width(), target->height()));
  if (region.isEmpty()) return;
  if (w->hasBacking) w->invalid += region;
  if (w->redraw) target->update(region);
}

void CWnd::InvalidateRgn(CRgn* rgn, BOOL erase) {
  if (!rgn || !rgn->m_hObject) { Invalidate(erase); return; }
  CRect b;
  rgn->GetRgnBox(&b);
  InvalidateRect(&b, erase);
}

void CWnd::ValidateRect(LPCRECT r) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return;
  if (!r) w->invalid = QRegion();
  else w->invalid -= QRect(r->left, r->top, r->right - r->left, r->bottom - r->top);
}

void CWnd::UpdateWindow() {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !w->hasBacking || w->invalid.isEmpty()) return;
  SendMessage(WM_PAINT);
  if (AfxIsLive(w) && w->widget) PaintWidget(w)->update();
}

BOOL CWnd::GetUpdateRect(LPRECT r, BOOL) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return FALSE;
  QRect b = w->invalid.boundingRect();
  if (r) *r = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  return !w->invalid.isEmpty();
}

int CWnd::GetUpdateRgn(CRgn* rgn, BOOL) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !rgn || !rgn->m_hObject) return RGN_ERROR;
  rgn->m_hObject->region = w->invalid;
  if (w->invalid.isEmpty()) return NULLREGION;
  return w->invalid.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void CWnd::SetRedraw(BOOL redraw) { SendMessage(WM_SETREDRAW, redraw, 0); }

namespace {
HWND g_hLockedWindow = nullptr;
}

BOOL CWnd::LockWindowUpdate() {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || (g_hLockedWindow && g_hLockedWindow != m_hWnd)) return FALSE;
  g_hLockedWindow = m_hWnd;
  if (w->widget) w->widget->setUpdatesEnabled(false);
  return TRUE;
}

void CWnd::UnlockWindowUpdate() {
  if (g_hLockedWindow != m_hWnd) return;
  g_hLockedWindow = nullptr;
  AfxWindow* w = AfxWin(m_hWnd);
  // Enabling the updates again repaints what was held.
  if (AfxIsLive(w) && w->widget) w->widget->setUpdatesEnabled(true);
}

CWnd* CWnd::AfxGetLockedWindow() { return g_hLockedWindow ? CWnd::FromHandle(g_hLockedWindow) : nullptr; }

CDC* CWnd::GetDC() { return new CClientDC(this); }

int CWnd::ReleaseDC(CDC* dc) {
  delete dc;
  return 1;
}

QImage CWnd::AfxGrab() {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !w->widget) return QImage();
  if (w->hasBacking && !w->invalid.isEmpty()) SendMessage(WM_PAINT);
  if (!AfxIsLive(w)) return QImage();
  return PaintWidget(w)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage CWnd::AfxGrabWindow() {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w) || !w->widget) return QImage();
  if (w->hasBacking && !w->invalid.isEmpty()) SendMessage(WM_PAINT);
  if (!AfxIsLive(w)) return QImage();
  return w->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage* CWnd::AfxNonClientImage() const {
  AfxWindow* w = AfxWin(m_hWnd);
  return AfxIsLive(w) && w->ownFrame ? &w->ncImage : nullptr;
}

BOOL AfxSetOwnFrame(HWND h) {
  AfxWindow* w = AfxWin(h);
  if (!AfxIsLive(w) || !w->widget || (w->style & WS_CHILD) || w->ownFrame || w->client) return FALSE;
  QWidget* outer = w->widget;
  const int fx = GetSystemMetrics(SM_CXDLGFRAME), fy = GetSystemMetrics(SM_CYDLGFRAME);
  const int caption = (w->style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
  const QSize inner = outer->size();
  const QPoint at = outer->pos();
  const bool shown = outer->isVisible();
  const bool fixed = outer->minimumSize() == outer->maximumSize();
  auto* client = new AfxClientAreaWidget(outer);
  client->win = w;
  client->setAttribute(Qt::WA_OpaquePaintEvent);
  client->setGeometry(fx, fy + caption, inner.width(), inner.height());
  // The children move into the client area, at the same client coordinates.
  for (AfxWindow* c : w->children) {
    if (!c->widget || c->widget->parentWidget() != outer) continue;
    const bool visible = c->widget->isVisibleTo(outer);
    const QPoint pos = c->widget->pos();
    c->widget->setParent(client);
    c->widget->move(pos);
    if (visible) c->widget->show();
  }
  client->show();
  w->client = client;
  w->ownFrame = true;
  w->ncInsets = RECT{fx, fy + caption, fx, fy};
  const QSize full(inner.width() + 2 * fx, inner.height() + 2 * fy + caption);
  w->ncImage = SurfaceImage(outer, full, GetSysColor(COLOR_BTNFACE));
  w->ncInvalid = true;
  outer->setWindowFlags(outer->windowFlags() | Qt::FramelessWindowHint);
  if (fixed) outer->setFixedSize(full);
  else outer->resize(full);
  outer->move(at);
  if (shown) outer->show();
  return TRUE;
}

HWND GetForegroundWindow() {
  QWidget* top = QApplication::instance() ? QApplication::activeWindow() : nullptr;
  AfxWindow* a = top ? AfxWindowOf(top) : nullptr;
  return AfxIsLive(a) ? AfxHwnd(a) : nullptr;
}

namespace {
// The window's image copied straight into the image its widget paints
// (the top-level window's backing store), region rectangle by rectangle, at
// the widget's place there (shift): at one pixel a unit, where both images
// are alike. A painter's set-up, and its per-call set-up under a region of
// many rectangles, cost more than the copies. False where a painter must.
bool CopyBackingStraight(QImage* to, QPoint shift, const QImage& from, const QRegion& region) {
  if (from.devicePixelRatio() != 1.0 || to->devicePixelRatio() != 1.0 || from.format() != QImage::Format_RGB32 ||
      to->format() != QImage::Format_RGB32 || !to->isDetached())
    return false;
  const int dx = shift.x(), dy = shift.y();
  uchar* bits = to->bits();
  const qsizetype stride = to->bytesPerLine(), fromStride = from.bytesPerLine();
  const uchar* src = from.constBits();
  // What the window's image has that lands inside the widget's image, in
  // the window's pixels (left, top inclusive; right, bottom exclusive):
  // each rectangle is cut to it inline (a region's many small rectangles
  // each cost two calls into the library otherwise).
  const int left = std::max(0, -dx), top = std::max(0, -dy);
  const int right = std::min(from.width(), to->width() - dx), bottom = std::min(from.height(), to->height() - dy);
  for (const QRect& r : region) {
    const int l = std::max(r.left(), left), t = std::max(r.top(), top);
    const int w = std::min(r.left() + r.width(), right) - l, h = std::min(r.top() + r.height(), bottom) - t;
    if (w <= 0 || h <= 0) continue;
    const uchar* s = src + t * fromStride + (qsizetype)l * 4;
    uchar* d = bits + (t + dy) * stride + (qsizetype)(l + dx) * 4;
    for (int y = 0; y < h; ++y, s += fromStride, d += stride) memcpy(d, s, (size_t)w * 4);
  }
  return true;
}

// The same through a painter begun on the widget, where the device it
// paints is an image.
bool CopyBackingStraight(QPainter& p, const QImage& from, const QRegion& region) {
  QPaintEngine* engine = p.paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return false;
  const QTransform t = p.deviceTransform();
  if (t.type() > QTransform::TxTranslate) return false;
  const int dx = (int)t.dx(), dy = (int)t.dy();
  if (dx != t.dx() || dy != t.dy()) return false;
  return CopyBackingStraight(static_cast<QImage*>(device), QPoint(dx, dy), from, region);
}
}  // namespace

void AfxPaintBacking(AfxWindow* w, QWidget* widget, const QRegion& region, QPaintDevice* target,
                     QPoint targetOffset) {
  if (!AfxIsLive(w)) return;
  if (w->ownFrame && widget == w->widget.data()) {
    // The frame: what the window drew of it (the client area lies above).
    if (w->ncInvalid && w->wnd) {
      w->ncInvalid = false;
      w->fromQt = true;
      w->wnd->SendMessage(WM_NCPAINT, 1, 0);
      if (!AfxIsLive(w)) return;
      w->fromQt = false;
    }
    QPainter p(widget);
    p.drawImage(0, 0, w->ncImage);
    return;
  }
  if (!w->invalid.isEmpty() && !w->inPaint && w->wnd) {
    w->fromQt = true;
    w->wnd->SendMessage(WM_PAINT);
    if (!AfxIsLive(w)) return;
    w->fromQt = false;
  }
  // Painting redirected to an image (the backing store's): no painter is
  // needed. The painter would draw at the widget's point less the offset.
  if (target && target->devType() == QInternal::Image &&
      CopyBackingStraight(static_cast<QImage*>(target), -targetOffset, w->backing, region))
    return;
  QPainter p(widget);
  if (region.rectCount() > 1 && CopyBackingStraight(p, w->backing, region)) return;
  if (region.rectCount() > 1) {
    // What children leave uncovered, rectangle by rectangle: under a clip
    // of one rectangle the copy is a plain blit, where one copy under the
    // whole region goes through the raster engine's span blending (handed
    // to worker threads for a tall window, which costs more than the copy).
    // At a whole number of pixels a unit the part drawn covers exactly its
    // rectangle and needs no clip of its own.
    const qreal dpr = w->backing.devicePixelRatio();
    const bool whole = dpr == std::floor(dpr);
    for (const QRect& r : region) {
      if (!whole) p.setClipRect(r);
      p.drawImage(QPointF(r.topLeft()), w->backing, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
    }
    return;
  }
  p.drawImage(0, 0, w->backing);
}

// ---- timers, focus, capture

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT ms, void*) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return 0;
  QTimer*& t = w->timers[id];
  if (!t) {
    t = new QTimer;
    HWND h = m_hWnd;
    QObject::connect(t, &QTimer::timeout, [h, id] { ::PostMessage(h, WM_TIMER, id, 0); });
  }
  t->start((int)ms);
  return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
  AfxWindow* w = AfxWin(m_hWnd);
  if (!AfxIsLive(w)) return FALSE;
  // A killed timer is stopped and kept for the next SetTimer of its id (a
  // window that sets and kills one at every repaint makes no new timer
  // each time); a stopped one counts as gone.
  auto it = w->timers.find(id);
  if (it == w->timers.end() || !it->second->isActive()) return FALSE;
  it->second->stop();
  return TRUE;
}

CWnd* CWnd::SetFocus() {
  CWnd* old = GetFocus();
  AfxWindow* w = AfxWin(m_hWnd);
  if (AfxIsLive(w) && w->widget) {
    QWidget* target = w->widget;
    if (w->ctl == AfxCtl::ComboBox && target->focusProxy()) target = target->focusProxy();
    target->setFocus(Qt::OtherFocusReason);
    if (target->window()) target->window()->setAttribute(Qt::WA_WState_Visible, target->window()->isVisible());
  }
  return old;
}

CWnd* CWnd::GetFocus() {
  QWidget* f = QApplication::instance() ? QApplication::focusWidget() : nullptr;
  for (; f; f = f->parentWidget())
    if (AfxWindow* w = AfxWindowOf(f)) return w->wnd;
  return nullptr;
}

CWnd* CWnd::SetCapture() {
  CWnd* old = GetCapture();
  AfxWindow* w = AfxWin(m_hWnd);
  // The window that loses the capture to another ends what it tracked.
  if (old && AfxIsLive(w) && g_capture != w) {
    old->SendMessage(WM_CANCELMODE);
    if (!AfxIsLive(w)) return old;
  }
  if (AfxIsLive(w)) {
    g_capture = w;
    if (w->widget) w->widget->grabMouse();
  }
  return old;
}

CWnd* CWnd::GetCapture() { return AfxIsLive(g_capture) ? g_capture->wnd : nullptr; }

void AfxCancelMode() {
  CWnd* target = CWnd::GetCapture();
  if (!target) target = CWnd::GetFocus();
  if (target && target->m_hWnd) target->SendMessage(WM_CANCELMODE);
  if (CWnd::GetCapture()) ReleaseCapture();
}

BOOL ReleaseCapture() {
  if (AfxIsLive(g_capture) && g_capture->widget) g_capture->widget->releaseMouse();
  g_capture = nullptr;
  return TRUE;
}

// ---- dialog items

void CWnd::CheckDlgButton(int id, UINT check) {
  if (CWnd* c = GetDlgItem(id)) c->SendMessage(BM_SETCHECK, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  CWnd* c = GetDlgItem(id);
  return c ? (UINT)c->SendMessage(BM_GETCHECK) : 0;
}

void CWnd::CheckRadioButton(int first, int last, int check) {
  for (int id = first; id <= last; ++id) CheckDlgButton(id, id == check ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int first, int last) {
  for (int id = first; id <= last; ++id)
    if (IsDlgButtonChecked(id)) return id;
  return 0;
}

void CWnd::SetDlgItemText(int id, LPCSTR text) {
  if (CWnd* c = GetDlgItem(id)) c->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& out) const {
  out.Empty();
  if (CWnd* c = GetDlgItem(id)) c->GetWindowText(out);
  return out.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
  CString s;
  if (isSigned) s.Format("%d", (int)value);
  else s.Format("%u", value);
  SetDlgItemText(id, s);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  CString s;
  GetDlgItemText(id, s);
  s.Trim();
  char* end = nullptr;
  long v = isSigned ? strtol(s, &end, 10) : (long)strtoul(s, &end, 10);
  bool ok = !s.IsEmpty() && end && *end == 0;
  if (translated) *translated = ok;
  return ok ? (UINT)v : 0;
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) { return ::MessageBox(m_hWnd, text, caption, type); }

// ---- free functions

LONG_PTR GetWindowLongPtr(HWND h, int index) {
  AfxWindow* w = AfxWin(h);
  if (!AfxIsLive(w)) return 0;
  switch (index) {
    case GWL_STYLE: return (LONG_PTR)(LONG)(w->wnd ? w->wnd->GetStyle() : w->style);
    case GWL_EXSTYLE: return (LONG_PTR)w->exStyle;
    case GWLP_WNDPROC: return (LONG_PTR)w->proc;
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    default: {
      auto it = ExtraBytes().find(w);
      if (index < 0 || it == ExtraBytes().end() || (size_t)index + sizeof(LONG_PTR) > it->second.size()) return 0;
      LONG_PTR v;
      memcpy(&v, it->second.data() + index, sizeof v);
      return v;
    }
  }
}

LONG_PTR SetWindowLongPtr(HWND h, int index, LONG_PTR value) {
  AfxWindow* w = AfxWin(h);
  if (!AfxIsLive(w)) return 0;
  LONG_PTR old = GetWindowLongPtr(h, index);
  switch (index) {
    case GWL_STYLE: w->style = (DWORD)value; break;
    case GWL_EXSTYLE: w->exStyle = (DWORD)value; break;
    case GWLP_WNDPROC: w->proc = value ? (WNDPROC)value : AfxWndProc; break;
    case GWLP_ID: w->id = (int)value; break;
    case GWLP_USERDATA: w->userData = value; break;
    default: {
      auto it = ExtraBytes().find(w);
      if (index < 0 || it == ExtraBytes().end() || (size_t)index + sizeof(LONG_PTR) > it->second.size()) return 0;
      memcpy(it->second.data() + index, &value, sizeof value);
      break;
    }
  }
  return old;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR name, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU menu, HINSTANCE, LPVOID param) {
  if (parent && !CWnd::FromHandle(parent)) return nullptr;
  auto* wnd = new CWnd;
  const HMENU id = (style & WS_CHILD) ? menu : nullptr;
  t_bClassProc = true;
  const BOOL made = wnd->CreateEx(exStyle, className, name, style, x, y, cx, cy, parent, id, param);
  t_bClassProc = false;
  if (!made) {
    delete wnd;
    return nullptr;
  }
  // The layer's own object takes the window over and goes with it.
  HWND h = wnd->Detach();
  delete wnd;
  return h;
}

BOOL DestroyWindow(HWND h) {
  CWnd* w = CWnd::FromHandle(h);
  return w ? w->DestroyWindow() : FALSE;
}

int SetScrollPos(HWND h, int nBar, int pos, BOOL redraw) {
  CWnd* w = CWnd::FromHandle(h);
  if (!w) return 0;
  const int old = w->GetScrollPos(nBar);
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  w->SetScrollInfo(nBar, &si, redraw);
  return old;
}

int GetScrollPos(HWND h, int nBar) {
  CWnd* w = CWnd::FromHandle(h);
  return w ? w->GetScrollPos(nBar) : 0;
}

BOOL SetScrollRange(HWND h, int nBar, int min, int max, BOOL redraw) {
  CWnd* w = CWnd::FromHandle(h);
  if (!w) return FALSE;
  SCROLLINFO si{sizeof si, SIF_RANGE, min, max, 0, 0, 0};
  w->SetScrollInfo(nBar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND h, int nBar, int* min, int* max) {
  CWnd* w = CWnd::FromHandle(h);
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!w || !w->GetScrollInfo(nBar, &si, SIF_RANGE)) {
    if (min) *min = 0;
    if (max) *max = 0;
    return FALSE;
  }
  if (min) *min = si.nMin;
  if (max) *max = si.nMax;
  return TRUE;
}

BOOL IsWindow(HWND h) { return AfxIsLive(AfxWin(h)); }

HWND GetParent(HWND h) {
  AfxWindow* w = AfxWin(h);
  return AfxIsLive(w) && w->parent ? AfxHwnd(w->parent) : nullptr;
}

HWND GetDlgItem(HWND h, int id) {
  CWnd* p = CWnd::FromHandle(h);
  CWnd* c = p ? p->GetDlgItem(id) : nullptr;
  return c ? c->m_hWnd : nullptr;
}

int GetDlgCtrlID(HWND h) {
  AfxWindow* w = AfxWin(h);
  return AfxIsLive(w) ? w->id : 0;
}

int GetClassName(HWND h, LPSTR buf, int max) {
  AfxWindow* w = AfxWin(h);
  if (!AfxIsLive(w) || !buf || max <= 0) return 0;
  int n = std::min<int>((int)w->className.size(), max - 1);
  memcpy(buf, w->className.c_str(), (size_t)n);
  buf[n] = 0;
  return n;
}

BOOL GetWindowRect(HWND h, LPRECT r) {
  if (h == GetDesktopWindow()) {
    *r = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  CWnd* w = CWnd::FromHandle(h);
  if (!w) return FALSE;
  w->GetWindowRect(r);
  return TRUE;
}

BOOL GetClientRect(HWND h, LPRECT r) {
  if (h == GetDesktopWindow()) return GetWindowRect(h, r);
  CWnd* w = CWnd::FromHandle(h);
  if (!w) return FALSE;
  w->GetClientRect(r);
  return TRUE;
}

BOOL ScreenToClient(HWND h, LPPOINT p) {
  CWnd* w = CWnd::FromHandle(h);
  if (!w) return h == GetDesktopWindow();
  w->ScreenToClient(p);
  return TRUE;
}

BOOL ClientToScreen(HWND h, LPPOINT p) {
  CWnd* w = CWnd::FromHandle(h);
  if (!w) return h == GetDesktopWindow();
  w->ClientToScreen(p);
  return TRUE;
}

BOOL InvalidateRect(HWND h, LPCRECT r, BOOL erase) {
  CWnd* w = CWnd::FromHandle(h);
  if (!w) return FALSE;
  w->InvalidateRect(r, erase);
  return TRUE;
}

BOOL UpdateWindow(HWND h) {
  CWnd* w = CWnd::FromHandle(h);
  if (!w) return FALSE;
  w->UpdateWindow();
  return TRUE;
}

BOOL MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
  CWnd* w = CWnd::FromHandle(h);
  return w ? w->MoveWindow(x, y, cx, cy, repaint) : FALSE;
}

namespace {
struct AfxDeferredMoves {
  struct Move {
    HWND h;
    int x, y, cx, cy;
    UINT flags;
  };
  std::vector<Move> moves;
};
}  // namespace

HDWP BeginDeferWindowPos(int nCount) {
  auto* d = new AfxDeferredMoves;
  d->moves.reserve(nCount > 0 ? (size_t)nCount : 0);
  return reinterpret_cast<HDWP>(d);
}

HDWP DeferWindowPos(HDWP dwp, HWND h, HWND, int x, int y, int cx, int cy, UINT flags) {
  auto* d = reinterpret_cast<AfxDeferredMoves*>(dwp);
  if (!d) return nullptr;
  d->moves.push_back({h, x, y, cx, cy, flags});
  return dwp;
}

BOOL EndDeferWindowPos(HDWP dwp) {
  auto* d = reinterpret_cast<AfxDeferredMoves*>(dwp);
  if (!d) return FALSE;
  BOOL ok = TRUE;
  for (const auto& m : d->moves)
    if (CWnd* w = CWnd::FromHandle(m.h)) ok = w->SetWindowPos(nullptr, m.x, m.y, m.cx, m.cy, m.flags) && ok;
    else ok = FALSE;
  delete d;
  return ok;
}

HWND GetDesktopWindow() {
  // A handle that is no window of this layer (generation 0 names none); the
  // screen stands behind it.
  return reinterpret_cast<HWND>((uintptr_t)0xFFFFFFFFu);
}

HWND GetFocus() {
  CWnd* w = CWnd::GetFocus();
  return w ? w->m_hWnd : nullptr;
}

HWND GetActiveWindow() {
  // A modal dialog is the active window while it runs, whatever Qt says of
  // the focus; else the active top-level window (or the focus's), when it is ours.
  QWidget* top = QApplication::activeModalWidget();
  if (!top) top = QApplication::activeWindow();
  if (!top && QApplication::focusWidget()) top = QApplication::focusWidget()->window();
  for (QWidget* w = top; w; w = w->parentWidget())
    if (AfxWindow* a = AfxWindowOf(w); AfxIsLive(a) && a->wnd) return a->wnd->m_hWnd;
  return nullptr;
}

// ---- properties and atoms

namespace {
std::map<ATOM, std::string>& Atoms() {
  static std::map<ATOM, std::string> a;
  return a;
}
std::map<ATOM, int>& AtomRefs() {
  static std::map<ATOM, int> a;
  return a;
}
std::string PropKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) {
    ATOM a = (ATOM)(uintptr_t)name;
    auto it = Atoms().find(a);
    return it != Atoms().end() ? Upper(it->second.c_str()) : "#" + std::to_string(a);
  }
  return Upper(name);
}
}  // namespace

ATOM GlobalFindAtom(LPCSTR name) {
  if (!name) return 0;
  for (auto& [a, s] : Atoms())
    if (lstrcmpi(s.c_str(), name) == 0) return a;
  return 0;
}

ATOM GlobalAddAtom(LPCSTR name) {
  if (!name) return 0;
  if (ATOM a = GlobalFindAtom(name)) {
    AtomRefs()[a]++;
    return a;
  }
  // A free number above the last one given: numbers of deleted atoms are
  // taken again only after the range has wrapped.
  static ATOM next = 0xC000;
  ATOM a = next;
  for (int tries = 0; Atoms().count(a) && tries < 0x4000; ++tries) a = (ATOM)(a == 0xFFFF ? 0xC000 : a + 1);
  if (Atoms().count(a)) return 0;
  next = (ATOM)(a == 0xFFFF ? 0xC000 : a + 1);
  Atoms()[a] = name;
  AtomRefs()[a] = 1;
  return a;
}

UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size) {
  auto it = Atoms().find(atom);
  if (it == Atoms().end() || !buffer || size <= 0) return 0;
  size_t n = std::min(it->second.size(), (size_t)size - 1);
  std::memcpy(buffer, it->second.data(), n);
  buffer[n] = 0;
  return (UINT)n;
}

ATOM GlobalDeleteAtom(ATOM atom) {
  auto it = AtomRefs().find(atom);
  if (it == AtomRefs().end()) return atom;
  if (--it->second <= 0) {
    AtomRefs().erase(it);
    Atoms().erase(atom);
  }
  return 0;
}

BOOL SetProp(HWND h, LPCSTR name, HANDLE value) {
  AfxWindow* w = AfxWin(h);
  if (!AfxIsLive(w) || !name) return FALSE;
  w->props[PropKey(name)] = value;
  return TRUE;
}

HANDLE GetProp(HWND h, LPCSTR name) {
  AfxWindow* w = AfxWin(h);
  if (!AfxIsLive(w) || !name) return nullptr;
  auto it = w->props.find(PropKey(name));
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND h, LPCSTR name) {
  AfxWindow* w = AfxWin(h);
  if (!AfxIsLive(w) || !name) return nullptr;
  auto it = w->props.find(PropKey(name));
  if (it == w->props.end()) return nullptr;
  HANDLE v = it->second;
  w->props.erase(it);
  return v;
}

// ---- window classes

BOOL GetClassInfo(HINSTANCE inst, LPCSTR name, LPWNDCLASS out) {
  if (!name) return FALSE;
  for (auto& c : Classes())
    if (c.wc.hInstance == inst && lstrcmpi(c.name.c_str(), name) == 0) {
      if (out) {
        *out = c.wc;
        out->lpszClassName = c.name.c_str();
      }
      return TRUE;
    }
  return FALSE;
}

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName) return 0;
  if (GetClassInfo(wc->hInstance, wc->lpszClassName, nullptr)) return 0;   // already registered: fails, as on the platform
  Classes().push_back({*wc, wc->lpszClassName});
  Classes().back().wc.lpszClassName = nullptr;
  return GlobalAddAtom(wc->lpszClassName);
}

BOOL AfxRegisterClass(WNDCLASS* wc) {
  if (GetClassInfo(wc->hInstance, wc->lpszClassName, nullptr)) return TRUE;
  return RegisterClass(wc) != 0;
}

// ---- input state

DWORD GetMessageTime() { return g_messageTime; }

SHORT GetAsyncKeyState(int vk) {
  // Down at the X server but not yet dispatched here: a press that waits in
  // the event queue is made already.
  const bool queued = !g_keys[vk] && AfxX11KeyDown(vk) == 1;
  if (queued) g_keysPressed[vk] = true;
  SHORT state = g_keys[vk] || queued ? (SHORT)0x8000 : 0;
  auto it = g_keysPressed.find(vk);
  if (it != g_keysPressed.end() && it->second) {
    state |= 1;
    it->second = false;
  }
  return state;
}
SHORT GetKeyState(int vk) {
  SHORT state = g_keys[vk] ? (SHORT)0x8000 : 0;
  if (IsLockKey(vk)) {
    const int on = AfxX11LockOn(vk);
    if (on == 1 || (on < 0 && g_lockToggles[vk])) state |= 1;
  }
  return state;
}

namespace {
bool g_bCursorClipped = false;
RECT g_cursorClip = {};
}  // namespace

void AfxSetKeyToggle(int vk, bool on) {
  if (IsLockKey(vk)) g_lockToggles[vk] = on;
}

// The nearest point inside the clip rectangle (right and bottom exclusive).
static POINT ClampToCursorClip(POINT p) {
  const RECT& r = g_cursorClip;
  if (r.right > r.left) p.x = std::clamp<LONG>(p.x, r.left, r.right - 1);
  if (r.bottom > r.top) p.y = std::clamp<LONG>(p.y, r.top, r.bottom - 1);
  return p;
}

BOOL ClipCursor(const RECT* r) {
  g_bCursorClipped = r != nullptr;
  if (r) g_cursorClip = *r;
  return TRUE;
}

BOOL GetClipCursor(RECT* r) {
  if (!g_bCursorClipped) return FALSE;
  if (r) *r = g_cursorClip;
  return TRUE;
}
void AfxSetAsyncKeyState(int vk, bool down) {
  if (down) NoteKeyDown(vk);
  g_keys[vk] = down;
  if (down) g_keysPressed[vk] = true;
}

BOOL GetCursorPos(LPPOINT p) {
  *p = g_cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  POINT at{x, y};
  if (g_bCursorClipped) at = ClampToCursorClip(at);
  g_cursor = at;
  // Only the X server lets a program move the pointer; elsewhere (offscreen,
  // Wayland) the position is kept for GetCursorPos and the answer is FALSE,
  // so that a drag that puts the pointer back measures its moves itself.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return FALSE;
  QCursor::setPos(at.x, at.y);
  return TRUE;
}

// ---- Qt events into messages

bool AfxDispatchEvent(AfxWindow* w, QEvent* e) {
  if (!AfxIsLive(w) || !w->wnd) return false;
  HWND h = AfxHwnd(w);
  auto send = [&](UINT msg, WPARAM wp, LPARAM lp) -> bool {
    g_messageTime = GetTickCount();
    w->qtDefault = false;
    w->fromQt = true;
    ::SendMessage(h, msg, wp, lp);
    if (!AfxIsLive(w)) return true;
    w->fromQt = false;
    // A control whose handler asked for the default processing lets Qt do it.
    return w->ctl == AfxCtl::None || !w->qtDefault;
  };
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      QPoint lp = me->position().toPoint();
      QPoint gp = w->widget ? w->widget->mapToGlobal(lp) : lp;
      if (g_bCursorClipped) {
        // A confined pointer is reported where the confinement holds it.
        const POINT held = ClampToCursorClip(POINT{gp.x(), gp.y()});
        lp += QPoint(held.x, held.y) - gp;
        gp = QPoint(held.x, held.y);
      }
      g_cursor = POINT{gp.x(), gp.y()};
      // The window that holds the capture gets the mouse wherever it is, as
      // the window system does where it can grab the pointer.
      if (AfxIsLive(g_capture) && g_capture != w && g_capture->widget && g_capture->wnd && g_capture->ctl == AfxCtl::None &&
          !g_capture->ownFrame) {
        w = g_capture;
        h = AfxHwnd(w);
        lp = w->widget->mapFromGlobal(gp);
      }
      Qt::MouseButton b = me->button();
      int vk = b == Qt::LeftButton ? VK_LBUTTON : (b == Qt::RightButton ? VK_RBUTTON : VK_MBUTTON);
      if (e->type() != QEvent::MouseMove) {
        // A click's handler reads Ctrl and Shift as the click came with them.
        Qt::KeyboardModifiers m = me->modifiers();
        g_keys[VK_CONTROL] = (m & Qt::ControlModifier) != 0;
        g_keys[VK_SHIFT] = (m & Qt::ShiftModifier) != 0;
        g_keys[VK_MENU] = (m & Qt::AltModifier) != 0;
      }
      if (g_captionMove.w == w) {
        if (e->type() == QEvent::MouseMove && w->widget) w->widget->move(g_captionMove.origin + (gp - g_captionMove.start));
        if (e->type() == QEvent::MouseButtonRelease) {
          g_keys[vk] = false;
          g_captionMove.w = nullptr;
        }
        return true;
      }
      if (w->ownFrame && w->client) {
        // Client coordinates; outside the client area (unless a capture
        // holds the mouse) the non-client messages with the hit code.
        lp -= w->client->pos();
        if (g_capture != w) {
          LRESULT hit = ::SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(gp.x(), gp.y()));
          if (!AfxIsLive(w)) return true;
          if (hit != HTCLIENT) {
            UINT nc = WM_NCMOUSEMOVE;
            if (e->type() == QEvent::MouseButtonPress) g_keys[vk] = true;
            if (e->type() == QEvent::MouseButtonRelease) g_keys[vk] = false;
            if (b == Qt::LeftButton)
              nc = e->type() == QEvent::MouseButtonPress ? WM_NCLBUTTONDOWN
                   : e->type() == QEvent::MouseButtonRelease ? WM_NCLBUTTONUP
                   : e->type() == QEvent::MouseButtonDblClick ? WM_NCLBUTTONDBLCLK : WM_NCMOUSEMOVE;
            send(nc, (WPARAM)hit, MAKELPARAM(gp.x(), gp.y()));
            return true;
          }
        }
      }
      // The pointer's shape is the capture's, else the window's under it,
      // which is asked first.
      g_afxCursorWidget = AfxIsLive(g_capture) && g_capture->widget ? g_capture->widget.data() : w->widget.data();
      if (!AfxIsLive(g_capture) && (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress)) {
        const UINT asking = e->type() == QEvent::MouseMove ? WM_MOUSEMOVE
                            : b == Qt::LeftButton         ? WM_LBUTTONDOWN
                            : b == Qt::RightButton        ? WM_RBUTTONDOWN
                                                          : WM_MBUTTONDOWN;
        ::SendMessage(h, WM_SETCURSOR, (WPARAM)h, MAKELPARAM(HTCLIENT, asking));
        if (!AfxIsLive(w)) return true;
      }
      UINT msg = WM_MOUSEMOVE;
      if (e->type() == QEvent::MouseButtonPress) {
        g_keys[vk] = true;
        msg = b == Qt::LeftButton ? WM_LBUTTONDOWN : (b == Qt::RightButton ? WM_RBUTTONDOWN : WM_MBUTTONDOWN);
        // The click that activates an MDI child may be its last effect.
        if (AfxMdiMouseActivate(w, msg, POINT{lp.x(), lp.y()})) return true;
        if (!AfxIsLive(w)) return true;
      } else if (e->type() == QEvent::MouseButtonRelease) {
        g_keys[vk] = false;
        msg = b == Qt::LeftButton ? WM_LBUTTONUP : (b == Qt::RightButton ? WM_RBUTTONUP : WM_MBUTTONUP);
      } else if (e->type() == QEvent::MouseButtonDblClick) {
        g_keys[vk] = true;
        msg = b == Qt::LeftButton ? WM_LBUTTONDBLCLK : (b == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_MBUTTONDOWN);
      }
      bool r = send(msg, MouseFlags(me->buttons(), me->modifiers()), MAKELPARAM(lp.x(), lp.y()));
      if (msg == WM_RBUTTONUP && AfxIsLive(w) && w->ctl == AfxCtl::None)
        ::SendMessage(h, WM_CONTEXTMENU, (WPARAM)h, MAKELPARAM(gp.x(), gp.y()));
      return r;
    }
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(e);
      QPoint gp = we->globalPosition().toPoint();
      return send(WM_MOUSEWHEEL, MAKEWPARAM(MouseFlags(we->buttons(), we->modifiers()), (WORD)(short)we->angleDelta().y()),
                  MAKELPARAM(gp.x(), gp.y()));
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(e);
      UINT vk = VirtualKey(ke->key(), ke->modifiers() & Qt::KeypadModifier);
      bool down = e->type() == QEvent::KeyPress;
      if (vk && down) NoteKeyDown((int)vk);
      if (vk) g_keys[(int)vk] = down;
      if (vk && down) g_keysPressed[(int)vk] = true;
      if (down && vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU) {
        // The modifiers as this key came with them, whatever was seen of
        // the modifier keys themselves.
        Qt::KeyboardModifiers m = ke->modifiers();
        g_keys[VK_CONTROL] = (m & Qt::ControlModifier) != 0;
        g_keys[VK_SHIFT] = (m & Qt::ShiftModifier) != 0;
        g_keys[VK_MENU] = (m & Qt::AltModifier) != 0;
      }
      // A key is Qt's to handle only when neither its key message nor its
      // character message was refused the default processing.
      bool consumed = false;
      // The key flags as the window system gives them: bit 14 the key's
      // state before the message (set for a held key's repeats and for
      // every release), bit 15 set for a release.
      const WORD keyFlags = down ? (ke->isAutoRepeat() ? 0x4000 : 0) : 0xC000;
      if (vk) consumed = send(down ? WM_KEYDOWN : WM_KEYUP, vk, MAKELPARAM(1, keyFlags));
      if (down && AfxIsLive(w) && !ke->text().isEmpty() && ke->text()[0].unicode() >= 0x20) {
        CString a = AfxFromQString(ke->text());
        for (int i = 0; i < a.GetLength() && AfxIsLive(w); ++i)
          consumed = send(WM_CHAR, (WPARAM)(BYTE)a[i], MAKELPARAM(1, 0)) || consumed;
      }
      return consumed || !AfxIsLive(w);
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      if (w->ownFrame) send(WM_NCACTIVATE, e->type() == QEvent::WindowActivate, 0);
      return false;
    case QEvent::FocusIn: send(WM_SETFOCUS, 0, 0); return false;
    case QEvent::FocusOut: send(WM_KILLFOCUS, 0, 0); return false;
    case QEvent::Resize: {
      auto* re = static_cast<QResizeEvent*>(e);
      QSize size = re->size();
      if (w->ownFrame && w->client) {
        // The frame keeps its widths; the client area takes the rest.
        const RECT& in = w->ncInsets;
        size = QSize(std::max(0, size.width() - (int)(in.left + in.right)), std::max(0, size.height() - (int)(in.top + in.bottom)));
        w->client->setGeometry(in.left, in.top, size.width(), size.height());
        w->ncImage = SurfaceImage(w->widget, re->size(), GetSysColor(COLOR_BTNFACE));
        w->ncInvalid = true;
      }
      if (w->bars) {
        AfxLayoutScrollBars(w);
        size = AfxClientSizeOf(w, size);
      }
      if (w->hasBacking) {
        QSize s = size.expandedTo(QSize(1, 1));
        QImage img = SurfaceImage(w->widget, s, GetSysColor(COLOR_WINDOW));
        QPainter(&img).drawImage(0, 0, w->backing);
        w->backing = img;
        w->invalid = QRegion(0, 0, s.width(), s.height());
        w->erase = true;
      }
      send(WM_SIZE, 0, MAKELPARAM(size.width(), size.height()));
      return false;
    }
    case QEvent::Move: {
      QPoint p = w->widget ? w->widget->pos() : QPoint();
      send(WM_MOVE, 0, MAKELPARAM(p.x(), p.y()));
      return false;
    }
    case QEvent::DragLeave: return AfxOleDispatchDrag(w, e);
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      if (AfxOleDispatchDrag(w, e)) return true;
      auto* de = static_cast<QDropEvent*>(e);
      // Only files of this machine are taken; a drag of other URLs is not.
      if (!(w->exStyle & WS_EX_ACCEPTFILES) || !AfxHasLocalFiles(de->mimeData())) return false;
      de->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      if (AfxOleDispatchDrag(w, e)) return true;
      auto* de = static_cast<QDropEvent*>(e);
      if (!(w->exStyle & WS_EX_ACCEPTFILES) || !AfxHasLocalFiles(de->mimeData())) return false;
      std::vector<std::string> paths;
      for (const QUrl& u : de->mimeData()->urls())
        if (std::string path = AfxLocalFilePath(u); !path.empty()) paths.push_back(path);
      de->acceptProposedAction();
      // The window frees the drop with DragFinish, as the platform asks.
      const QPoint at = de->position().toPoint();
      if (!paths.empty()) send(WM_DROPFILES, (WPARAM)AfxMakeDrop(paths, POINT{at.x(), at.y()}), 0);
      return true;
    }
    case QEvent::Close:
      if (w->ctl == AfxCtl::None) {
        send(WM_CLOSE, 0, 0);
        e->ignore();
        return true;
      }
      return false;
    default: return false;
  }
}

bool AfxHostWidget::event(QEvent* e) {
  // A destroyed window's widget lives on until its deferred deletion; its
  // events must not reach a window made since at the same address.
  if (win && AfxIsLive(win) && win->widget.data() == this && AfxDispatchEvent(win, e)) return true;
  return QWidget::event(e);
}

void AfxHostWidget::paintEvent(QPaintEvent* e) { AFX_PAINT_BACKING(win, e); }

void AfxApplyFont(AfxWindow* w) {
  if (!w->widget) return;
  if (w->font) w->widget->setFont(AfxQFont(w->font->font));
}

LRESULT DefWindowProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  CWnd* wnd = CWnd::FromHandle(h);
  return wnd ? wnd->CWnd::DefWindowProc(msg, w, l) : 0;
}

void AfxApplyMinMaxInfo(HWND h) {
  AfxWindow* w = AfxWin(h);
  if (!AfxIsLive(w) || !w->widget || !w->widget->isWindow()) return;
  QSize screen(1920, 1080);
  if (QScreen* sc = w->widget->screen()) screen = sc->size();
  MINMAXINFO mmi{};
  mmi.ptMaxSize = {screen.width(), screen.height()};
  mmi.ptMaxPosition = {0, 0};
  mmi.ptMinTrackSize = {0, 0};
  mmi.ptMaxTrackSize = {screen.width(), screen.height()};
  if (CWnd* wnd = CWnd::FromHandle(h)) wnd->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
  w->widget->setMinimumSize(std::max<int>(mmi.ptMinTrackSize.x, 0), std::max<int>(mmi.ptMinTrackSize.y, 0));
  w->widget->setMaximumSize(std::max<int>(mmi.ptMaxTrackSize.x, 1), std::max<int>(mmi.ptMaxTrackSize.y, 1));
}
