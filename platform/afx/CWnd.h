// A window: one QWidget, driven in the class library's manner. Qt's events
// become messages that pass through the window's procedure (which code may
// subclass) and reach the virtual handlers; messages posted by number queue
// a call on the window's thread, messages sent by number run at once.
#pragma once

#include <functional>

#include "AfxGdi.h"
#include "AfxMsg.h"
#include "CCmdTarget.h"
#include "CDC.h"
#include "CString.h"
#include "win32/Win32PostQueue.h"

class QWidget;
class QImage;
class CScrollBar;
struct AfxWindow;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct CREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy, cx, y, x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
typedef CREATESTRUCT* LPCREATESTRUCT;

struct DRAWITEMSTRUCT {
  UINT CtlType, CtlID, itemID, itemAction, itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;   // CMenu.h
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra, cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
typedef WNDCLASS* LPWNDCLASS;
constexpr UINT CS_VREDRAW = 0x1, CS_HREDRAW = 0x2, CS_DBLCLKS = 0x8, CS_OWNDC = 0x20, CS_PARENTDC = 0x80,
               CS_SAVEBITS = 0x800;

class CWnd : public CCmdTarget {
public:
  CWnd();
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return this ? m_hWnd : nullptr; }
  operator HWND() const { return m_hWnd; }
  // The object of a window (every window of this layer has one).
  static CWnd* FromHandle(HWND h);
  static CWnd* FromHandlePermanent(HWND h) { return FromHandle(h); }

  // Creation. The class is one of the platform's control classes ("BUTTON",
  // "EDIT", "LISTBOX", "COMBOBOX", "STATIC", "SCROLLBAR",
  // "msctls_trackbar32", "msctls_updown32") or a registered or unknown
  // class, which makes a plain window that paints through OnPaint.
  virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, void* context = nullptr);
  virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
                HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();
  // Takes over the window of a dialog's control (the control's own object
  // is replaced by this one).
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  BOOL SubclassWindow(HWND h);
  HWND UnsubclassWindow();
  BOOL Attach(HWND h) { return SubclassWindow(h); }
  HWND Detach() { return UnsubclassWindow(); }

  // Messages
  LRESULT SendMessage(UINT msg, WPARAM w = 0, LPARAM l = 0);
  BOOL PostMessage(UINT msg, WPARAM w = 0, LPARAM l = 0);
  void SendMessageToDescendants(UINT msg, WPARAM w = 0, LPARAM l = 0, BOOL deep = TRUE);
  virtual LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l);
  virtual BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT msg, WPARAM w, LPARAM l);
  LRESULT Default();
  virtual BOOL PreTranslateMessage(MSG* msg) { return FALSE; }
  // A message-map entry for a message by number (WM_APP + n, registered
  // messages, or a standard one the class wants to see first).
  void OnMessage(UINT msg, std::function<LRESULT(WPARAM, LPARAM)> fn);
  virtual BOOL OnCommand(WPARAM w, LPARAM l);
  virtual BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) { return FALSE; }
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  // Asks the update handlers of the target (the parent when null) for every
  // child control whose id is a command id.
  void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);

  // Handlers, called by the default message processing
  virtual int OnCreate(LPCREATESTRUCT cs) { return (int)Default(); }
  virtual void OnDestroy() { Default(); }
  virtual void PostNcDestroy() {}
  virtual void OnClose() { Default(); }
  virtual void OnPaint() { Default(); }
  virtual BOOL OnEraseBkgnd(CDC* dc) { return (BOOL)Default(); }
  virtual void OnSize(UINT type, int cx, int cy) { Default(); }
  virtual void OnMove(int x, int y) { Default(); }
  virtual void OnShowWindow(BOOL show, UINT status) { Default(); }
  virtual void OnEnable(BOOL enable) { Default(); }
  virtual void OnMouseMove(UINT flags, CPoint p) { Default(); }
  virtual void OnLButtonDown(UINT flags, CPoint p) { Default(); }
  virtual void OnLButtonUp(UINT flags, CPoint p) { Default(); }
  virtual void OnLButtonDblClk(UINT flags, CPoint p) { Default(); }
  virtual void OnRButtonDown(UINT flags, CPoint p) { Default(); }
  virtual void OnRButtonUp(UINT flags, CPoint p) { Default(); }
  virtual void OnMButtonDown(UINT flags, CPoint p) { Default(); }
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint p) { return (BOOL)Default(); }
  virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags) { Default(); }
  virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags) { Default(); }
  virtual void OnChar(UINT ch, UINT repeat, UINT flags) { Default(); }
  virtual void OnTimer(UINT_PTR id) { Default(); }
  virtual void OnSetFocus(CWnd* old) { Default(); }
  virtual void OnKillFocus(CWnd* next) { Default(); }
  virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar) { Default(); }
  virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar) { Default(); }
  virtual void OnContextMenu(CWnd* wnd, CPoint p) { Default(); }
  // WM_SETCURSOR: TRUE when the window set the cursor itself (AfxCursor.h).
  virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) { return (BOOL)Default(); }
  // Owner-drawn controls and menu items draw themselves when their object
  // knows how (a menu item: the object attached to its menu).
  virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  virtual void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
  virtual void DrawItem(LPDRAWITEMSTRUCT dis) {}
  virtual UINT OnGetDlgCode() { return (UINT)Default(); }
  // An edit control asks its parent for its colours (WM_CTLCOLOREDIT): the
  // text colour set on the DC and the returned brush's colour as its
  // background; null keeps the control's own. By default the control's
  // reflected handler answers.
  virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  virtual HBRUSH CtlColor(CDC* dc, UINT ctlColor) { return nullptr; }

  // Geometry (screen coordinates for window rectangles)
  void GetClientRect(LPRECT r) const;
  void GetWindowRect(LPRECT r) const;
  void ClientToScreen(LPPOINT p) const;
  void ClientToScreen(LPRECT r) const;
  void ScreenToClient(LPPOINT p) const;
  void ScreenToClient(LPRECT r) const;
  void MapWindowPoints(CWnd* to, LPPOINT p, UINT count) const;
  void MapWindowPoints(CWnd* to, LPRECT r) const;
  BOOL MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
  BOOL MoveWindow(LPCRECT r, BOOL repaint = TRUE) {
    return MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
  }
  BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
  // Places for SetWindowPos's first argument: into the band of windows that
  // stay above all others, or back into the normal band. A top-level window
  // keeps its place and size and is not activated; GetExStyle then reports
  // WS_EX_TOPMOST or not.
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;
  void CenterWindow(CWnd* alternateOwner = nullptr);

  // State
  BOOL ShowWindow(int cmd);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  void SetWindowText(LPCSTR text);
  void GetWindowText(CString& out) const;
  int GetWindowText(LPSTR buf, int max) const;
  int GetWindowTextLength() const;
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  CWnd* GetParent() const;
  CWnd* GetOwner() const { return GetParent(); }
  // Moves the window under another parent (null: a top-level window); the old parent.
  CWnd* SetParent(CWnd* parent);
  CWnd* GetDlgItem(int id) const;
  CWnd* GetWindow(UINT cmd) const;
  CWnd* GetNextWindow(UINT cmd = GW_HWNDNEXT) const { return GetWindow(cmd); }
  CWnd* GetTopWindow() const { return GetWindow(GW_CHILD); }
  BOOL IsChild(const CWnd* wnd) const;
  int GetClassName(LPSTR buf, int max) const;
  BOOL IsWindow() const;
  CWnd* GetTopLevelParent() const;

  // Painting
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT r, BOOL erase = TRUE);
  void InvalidateRgn(CRgn* rgn, BOOL erase = TRUE);
  // Many rectangles at once, as InvalidateRect of each without erasing: the
  // update region grows by their union in one step (one by one, each step
  // costs as much as the region already holds).
  void AfxInvalidateRects(const RECT* rects, int count);
  void ValidateRect(LPCRECT r);
  void UpdateWindow();
  BOOL GetUpdateRect(LPRECT r, BOOL erase = FALSE);
  // What waits to be painted, as a region in client coordinates (rgn must
  // be created); NULLREGION when nothing does.
  int GetUpdateRgn(CRgn* rgn, BOOL erase = FALSE);
  void SetRedraw(BOOL redraw = TRUE);
  // Holds the window's repaints (and its children's) until unlocked; one
  // window of the program at a time: FALSE while another holds the lock.
  BOOL LockWindowUpdate();
  void UnlockWindowUpdate();
  static CWnd* AfxGetLockedWindow();
  CDC* GetDC();
  int ReleaseDC(CDC* dc);
  // RDW_INVALIDATE (with RDW_ERASE) invalidates the rectangle (null: the
  // client area); RDW_UPDATENOW paints what is invalid now; RDW_ALLCHILDREN
  // does both for every descendant too.
  BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn* rgn = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  // Moves the client area's pixels and every child window by (dx, dy) and
  // invalidates what the move uncovered. The rectangles are not supported
  // beyond null (the whole client area).
  void ScrollWindow(int dx, int dy, LPCRECT rect = nullptr, LPCRECT clip = nullptr);

  // The window's own scroll bars (SB_HORZ, SB_VERT), shown along the
  // bottom and right edges inside the window and outside its client area.
  // A bar is shown (and the style gets WS_HSCROLL or WS_VSCROLL) while its
  // range can scroll, shown disabled when SIF_DISABLENOSCROLL came with the
  // range or page, hidden otherwise; a change of what shows sends WM_SIZE
  // with the new client size. The user's actions arrive as WM_HSCROLL and
  // WM_VSCROLL (lParam 0); the position moves only when the program sets it.
  int SetScrollInfo(int nBar, LPSCROLLINFO info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(int nBar, LPSCROLLINFO info, UINT mask = SIF_ALL);
  int GetScrollPos(int nBar) const;
  // Tests: whether the bar shows, and whether it is enabled.
  BOOL AfxIsScrollBarShown(int nBar) const;
  BOOL AfxIsScrollBarEnabled(int nBar) const;

  // The window rectangle that holds a client rectangle: the borders of the
  // styles (adjustBorder); a view adds its scroll bars too (adjustOutside).
  enum AdjustType { adjustBorder = 0, adjustOutside = 1 };
  virtual void CalcWindowRect(LPRECT clientRect, UINT nAdjustType = adjustBorder);

  // Timers, focus, capture
  UINT_PTR SetTimer(UINT_PTR id, UINT ms, void* unused = nullptr);
  BOOL KillTimer(UINT_PTR id);
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();

  // Dialog items
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int first, int last, int check);
  int GetCheckedRadioButton(int first, int last);
  void SetDlgItemText(int id, LPCSTR text);
  int GetDlgItemText(int id, CString& out) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

  // The layer's side: the widget, the backing image and painting state.
  QWidget* AfxGetWidget() const;
  QImage* AfxBackingImage() const;
  CRect AfxBeginPaint(BOOL* erase);
  void AfxEndPaint();
  void AfxShowBacking();
  HFONT AfxGetFontHandle() const;
  // Grabs what the window's client area shows (with its children) to an image.
  QImage AfxGrab();
  // Grabs the whole window: with its own frame when it draws one.
  QImage AfxGrabWindow();
  // What WM_NCPAINT draws into on a window with its own frame; null on others.
  QImage* AfxNonClientImage() const;

protected:
  virtual void PreSubclassWindow() {}
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs) { return TRUE; }
  // A dialog or another container builds its windows through this hook.
  BOOL AfxCreateWindow(DWORD exStyle, LPCSTR className, LPCSTR name, DWORD style, const RECT& rect, CWnd* parent,
                       UINT id, QWidget* widget);
  friend struct AfxWindow;
  friend class CDialog;
  friend class CPropertySheet;
  friend UINT AfxCreateDialogControls(CWnd* host, const struct AfxDialogFace& face);
  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);

private:
  std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> m_msgMap;
  UINT m_curMsg = 0;
  WPARAM m_curW = 0;
  LPARAM m_curL = 0;
  bool m_tempObject = false;   // made by the layer for a control; deleted with the window
  friend void AfxDeleteTempWnd(CWnd*);
};

// The base window procedure: the window's object handles the message.
LRESULT AfxWndProc(HWND h, UINT msg, WPARAM w, LPARAM l);
LRESULT CallWindowProc(WNDPROC proc, HWND h, UINT msg, WPARAM w, LPARAM l);
LONG_PTR GetWindowLongPtr(HWND h, int index);
LONG_PTR SetWindowLongPtr(HWND h, int index, LONG_PTR value);
inline LONG GetWindowLong(HWND h, int index) { return (LONG)GetWindowLongPtr(h, index); }
LRESULT SendMessage(HWND h, UINT msg, WPARAM w, LPARAM l);
BOOL IsWindow(HWND h);
HWND GetParent(HWND h);
HWND GetDlgItem(HWND h, int id);
int GetDlgCtrlID(HWND h);
int GetClassName(HWND h, LPSTR buf, int max);
BOOL GetWindowRect(HWND h, LPRECT r);
BOOL GetClientRect(HWND h, LPRECT r);
BOOL ScreenToClient(HWND h, LPPOINT p);
BOOL ClientToScreen(HWND h, LPPOINT p);
BOOL InvalidateRect(HWND h, LPCRECT r, BOOL erase);
BOOL UpdateWindow(HWND h);
BOOL MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint);
// WM_SIZING's wParam: the edge or corner being dragged; lParam the window
// rectangle (screen coordinates), which the window may change.
constexpr UINT WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5, WMSZ_BOTTOM = 6,
               WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8;
// A batch of window moves applied together by EndDeferWindowPos, each as
// SetWindowPos would (after and the flags as there). Null on failure.
typedef struct HDWP__* HDWP;
HDWP BeginDeferWindowPos(int nCount);
HDWP DeferWindowPos(HDWP dwp, HWND h, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL EndDeferWindowPos(HDWP dwp);
HWND GetDesktopWindow();
HWND GetFocus();
// The top-level window of this layer that is active (a running modal dialog first); null when none is.
HWND GetActiveWindow();

// The active top-level window of this layer (null when none is).
HWND GetForegroundWindow();

// A top-level window that draws its own frame: frameless to the window
// system, it keeps its client area's size and grows by the frame of its
// styles (a caption band of SM_CYCAPTION with WS_CAPTION, dialog frames of
// SM_CXDLGFRAME and SM_CYDLGFRAME). The window then hears the non-client
// messages: WM_NCPAINT (it draws through a CWindowDC), WM_NCACTIVATE,
// WM_NCHITTEST for every mouse event that no capture holds (the default
// answers HTCAPTION on the caption band, HTBORDER on the frame), and the
// WM_NCxxx mouse messages with the hit code. Pressing on HTCAPTION asks the
// window system to move the window (X11 and Wayland move it themselves);
// where it cannot, the window follows the pointer until the release.
// FALSE for child windows and windows already framed.
BOOL AfxSetOwnFrame(HWND h);

// Window properties by name or atom (MAKEINTATOM).
#define MAKEINTATOM(i) ((LPCSTR)(uintptr_t)(WORD)(i))
BOOL SetProp(HWND h, LPCSTR name, HANDLE value);
HANDLE GetProp(HWND h, LPCSTR name);
HANDLE RemoveProp(HWND h, LPCSTR name);
ATOM GlobalAddAtom(LPCSTR name);
ATOM GlobalFindAtom(LPCSTR name);
ATOM GlobalDeleteAtom(ATOM atom);
// The atom's name cut to size - 1 characters; its length, 0 for no atom.
UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size);

// Window classes registered by the program (custom controls and views).
BOOL GetClassInfo(HINSTANCE inst, LPCSTR name, LPWNDCLASS out);
ATOM RegisterClass(const WNDCLASS* wc);
BOOL AfxRegisterClass(WNDCLASS* wc);

// Input state and the current message's time.
DWORD GetMessageTime();
SHORT GetAsyncKeyState(int vk);
SHORT GetKeyState(int vk);
// Key names as the desktop shows them; a key's scan code here is its virtual-key code.
UINT MapVirtualKey(UINT code, UINT mapType);
int GetKeyNameText(LONG lParam, LPSTR buffer, int size);
BOOL GetCursorPos(LPPOINT p);
BOOL SetCursorPos(int x, int y);
// The asynchronous state: 0x8000 while the key is down, bit 0 when it was
// pressed since the last call for it. Tests set the state the layer reports
// for a key or mouse button (down also counts as a press).
void AfxSetAsyncKeyState(int vk, bool down);
// Sets the layer's own toggle of a lock key (Scroll Lock, Caps Lock, Num
// Lock), which GetKeyState reports in bit 0 where no X server's indicator
// tells; tests set it.
void AfxSetKeyToggle(int vk, bool on);
// The rectangle (screen coordinates) the pointer is confined to, recorded:
// nothing depends on a real pointer being held there. Null frees it.
BOOL ClipCursor(const RECT* r);
// FALSE (and r untouched) while the pointer is free.
BOOL GetClipCursor(RECT* r);

// Whether the message the current window procedure handles was posted (it
// came from the queue) rather than sent; FALSE outside any message.
BOOL AfxCurrentMessageWasPosted();
// Runs what is posted and due in the event queue (tests and local loops).
void AfxPumpMessages();
// Sleeps until the window system or a timer has something, then runs what is
// due, as AfxPumpMessages does: a local loop that waits without spinning.
void AfxWaitAndPumpMessages();
// Dispatches what other threads and this one posted (PostMessage,
// PostThreadMessage) on the user-interface thread; Qt's loops call it.
void AfxDispatchPosted();
// Creates the Qt application object when there is none yet, with this
// layer's fixed look: the Fusion style, the system colours as the palette,
// the default GUI font.
void AfxEnsureApplication();
BOOL ReleaseCapture();
// The default processing of a window's messages.
LRESULT DefWindowProc(HWND h, UINT msg, WPARAM w, LPARAM l);
