/*
 * Turns a held mouse button on a small three-part window into WM_VSCROLL steps sent to its buddy
 * window. A press fills g_track and takes the capture; timer ticks, mouse moves, button releases
 * and capture changes then lead to Poll, which sends the next step or ends the tracking. One
 * record serves all windows of the class, so the window procedure compares g_track.hwnd with its
 * own handle before it polls. The buddy's handle lives in the window's extra bytes, which
 * RegisterSpinCtrlClass reserves, so the class must be registered before a window is created.
 */
#include "PanelSpinCtrl.h"

#include <atomic>

#include "AfxCursor.h"
#include "AfxGdi.h"
#include "AfxWndClass.h"
#include "CDC.h"
#include "CWnd.h"
#include "win32/Win32PostQueue.h"
#include "win32/Win32Time.h"

namespace {

constexpr UINT_PTR kTrackTimer = 0x5350;

// The one tracking in progress: the mouse capture makes it one at a time.
struct SpinTrack {
  // Null means that nothing is being tracked; the other fields count only while it is set.
  HWND hwnd = nullptr;
  HWND buddy = nullptr;
  int part = kSpinNone;
  CRect rect;
  int pressY = 0;
  DWORD next = 0;
  DWORD interval = 500;
  HCURSOR previous = nullptr;
  // Kept apart from previous, because SetCursor may rightly answer null for the old cursor.
  bool cursorSet = false;
};
SpinTrack g_track;
// The tracking window for the clock's listener, which may run on the thread
// that steps a test's clock.
std::atomic<HWND> g_trackWindow{nullptr};

// A stepped clock moved: the held button is looked at again, at the new time.
void OnClockMoved(void*) {
  // Posted rather than sent, so Poll runs on the window's own thread and g_track needs no lock.
  if (HWND h = g_trackWindow.load()) PostMessage(h, WM_TIMER, kTrackTimer, 0);
}

HWND BuddyOf(HWND h) { return (HWND)GetWindowLongPtr(h, 0); }

CWnd* Wnd(HWND h) { return CWnd::FromHandle(h); }

bool Enabled(HWND h) {
  CWnd* w = h && IsWindow(h) ? Wnd(h) : nullptr;
  return w && w->IsWindowEnabled();
}

DWORD Style(HWND h) { return (DWORD)GetWindowLongPtr(h, GWL_STYLE); }

void ClientSize(HWND h, int* cx, int* cy) {
  RECT r{};
  ::GetClientRect(h, &r);
  *cx = r.right - r.left;
  *cy = r.bottom - r.top;
}

void Invert(HWND h, const RECT& r) {
  if (CWnd* w = Wnd(h)) {
    CClientDC dc(w);
    dc.InvertRect(&r);
  }
}

// The buddy's handler runs inside the SendMessage and may end the tracking, for instance by
// destroying this window, so Poll looks at g_track.hwnd again after each call.
void SendStep(bool up) {
  if (!Enabled(g_track.buddy)) return;
  const bool page = IsRightButtonDown() != FALSE;
  const UINT code = up ? (page ? SB_PAGEUP : SB_LINEUP) : (page ? SB_PAGEDOWN : SB_LINEDOWN);
  ::SendMessage(g_track.buddy, WM_VSCROLL, MAKEWPARAM(code, 0), (LPARAM)g_track.hwnd);
}

void EndTrack() {
  const HWND h = g_track.hwnd;
  if (!h) return;
  // Cleared before the rest: ReleaseCapture below sends WM_CAPTURECHANGED back to SpinWndProc,
  // which must find no tracking and so not come here a second time.
  g_track.hwnd = nullptr;
  g_trackWindow = nullptr;
  RemoveClockListener(OnClockMoved, nullptr);
  if (IsWindow(h)) {
    if (CWnd* w = Wnd(h)) w->KillTimer(kTrackTimer);
    if (g_track.cursorSet) SetCursor(g_track.previous);
    if (CWnd::GetCapture() && CWnd::GetCapture()->m_hWnd == h) ReleaseCapture();
    if (!(Style(h) & WS_TABSTOP) && Enabled(g_track.buddy))
      if (CWnd* b = Wnd(g_track.buddy)) b->SetFocus();
    // Inverting the same rectangle a second time gives back the pixels that the press inverted.
    Invert(h, g_track.rect);
  }
  g_track = SpinTrack{};
}

// One look at the pointer and the buttons while tracking.
void Poll() {
  const HWND h = g_track.hwnd;
  if (!h) return;
  CWnd* capture = CWnd::GetCapture();
  if (!IsWindow(h) || !capture || capture->m_hWnd != h || !Enabled(g_track.buddy) ||
      !(IsLeftButtonDown() || IsRightButtonDown())) {
    EndTrack();
    return;
  }
  POINT p{};
  GetCursorPos(&p);
  ::ScreenToClient(h, &p);
  const DWORD now = GetTickCount();
  if (g_track.part == kSpinThumb) {
    // Only the direction counts, not the distance: with pressY 20, a pointer at 17 sends one step
    // up, not three.
    if (p.y < g_track.pressY) SendStep(true);
    else if (p.y > g_track.pressY) SendStep(false);
    if (!g_track.hwnd) return;
    // Back to the press height: every move between two polls is one step.
    POINT back{p.x, g_track.pressY};
    ::ClientToScreen(h, &back);
    SetCursorPos(back.x, back.y);
    g_track.next = now;
    return;
  }
  if (!g_track.rect.PtInRect(p)) {
    EndTrack();
    return;
  }
  // The signed difference survives the wrap of the tick count: now 5 and next 0xFFFFFFFB give 10,
  // so the step is due.
  if ((int)(now - g_track.next) >= 0) {
    SendStep(g_track.part == kSpinUp);
    if (!g_track.hwnd) return;
    // A press at 1000 steps at once and sets next to 1500 and the interval to 50; the step at 1500
    // then sets next to 1550.
    g_track.next = now + g_track.interval;
    if (g_track.interval == 500) g_track.interval = 50;
  }
}

void StartTrack(HWND h, POINT press) {
  if (CWnd::GetCapture() || g_track.hwnd) return;
  const HWND buddy = BuddyOf(h);
  if (!Enabled(buddy)) return;
  int cx = 0, cy = 0;
  ClientSize(h, &cx, &cy);
  RECT part{};
  const int code = SpinHitTest(cx, cy, press, &part);
  if (code == kSpinNone) return;
  g_track.hwnd = h;
  g_track.buddy = buddy;
  g_track.part = code;
  g_track.rect = part;
  Invert(h, part);
  // The buddy loses the focus (and commits what was typed) before the
  // first step reaches it.
  if (!(Style(h) & WS_TABSTOP))
    if (CWnd* w = Wnd(h)) w->SetFocus();
  if (CWnd* w = Wnd(h)) w->SetCapture();
  if (code == kSpinThumb) {
    g_track.previous = SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    g_track.cursorSet = true;
  }
  g_track.interval = 500;
  g_track.next = GetTickCount();
  g_track.pressY = press.y;
  if (CWnd* w = Wnd(h)) w->SetTimer(kTrackTimer, kSpinPollMs);
  g_trackWindow = h;
  AddClockListener(OnClockMoved, nullptr);
  // Gives the step at the press without waiting for the timer. If the buddy was disabled while it
  // lost the focus, this ends the tracking with no step sent.
  Poll();
}

void Triangle(CDC& dc, POINT a, POINT b, POINT c) {
  POINT pts[3] = {a, b, c};
  dc.Polygon(pts, 3);
}

void Paint(HWND h) {
  CWnd* w = Wnd(h);
  if (!w) return;
  CPaintDC dc(w);
  int cx = 0, cy = 0;
  ClientSize(h, &cx, &cy);
  CRect parts[3];
  GetSpinParts(cx, cy, &parts[0], &parts[1], &parts[2]);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  for (CRect& r : parts) dc.Draw3dRect(&r, light, dark);
  const bool enabled = w->IsWindowEnabled() != FALSE;
  const int saved = dc.SaveDC();
  dc.SelectStockObject(enabled ? BLACK_BRUSH : DKGRAY_BRUSH);
  dc.SelectStockObject(enabled ? BLACK_PEN : NULL_PEN);
  CRect up = parts[0], down = parts[2];
  up.DeflateRect(2, 2);
  down.DeflateRect(2, 2);
  // A low window leaves no room for the triangles: at height 10 an arrow is 4 high and nothing is
  // left after the 2 pixels taken off at top and bottom.
  if (!up.IsRectEmpty())
    Triangle(dc, POINT{up.right / 2 + 1, up.top}, POINT{up.left, up.bottom}, POINT{up.right, up.bottom});
  if (!down.IsRectEmpty())
    Triangle(dc, POINT{down.right / 2 + 1, down.bottom}, POINT{down.right, down.top}, POINT{down.left, down.top});
  dc.RestoreDC(saved);
  // A child window here has no frame of its own: the border style's sunken
  // frame is drawn on the outermost pixels.
  if (Style(h) & WS_BORDER) {
    CRect all(0, 0, cx, cy);
    dc.Draw3dRect(&all, dark, light);
  }
}

LRESULT SpinWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      auto* cs = (LPCREATESTRUCT)lp;
      SetWindowLongPtr(h, 0, cs ? (LONG_PTR)cs->lpCreateParams : 0);
      return 0;
    }
    case WM_ENABLE: ::InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_PAINT: Paint(h); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: StartTrack(h, POINT{(short)LOWORD(lp), (short)HIWORD(lp)}); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (g_track.hwnd == h) Poll();
      return 0;
    case WM_TIMER:
      if (wp == kTrackTimer) {
        if (g_track.hwnd == h) Poll();
        else if (CWnd* w = Wnd(h)) w->KillTimer(kTrackTimer);
        return 0;
      }
      break;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      if (g_track.hwnd == h) Poll();
      return 0;
    case WM_DESTROY:
      if (g_track.hwnd == h) EndTrack();
      break;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // namespace

BOOL RegisterSpinCtrlClass() {
  static BOOL registered = FALSE;
  // A failed registration leaves the flag FALSE, so the next call tries again.
  if (registered) return TRUE;
  WNDCLASS wc{};
  wc.lpfnWndProc = SpinWndProc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_BTNFACE + 1);
  wc.lpszClassName = kSpinCtrlClass;
  registered = AfxRegisterClass(&wc);
  return registered;
}

BOOL IsLeftButtonDown() { return GetKeyState(VK_LBUTTON) < 0; }
BOOL IsRightButtonDown() { return GetKeyState(VK_RBUTTON) < 0; }

void GetSpinParts(int cx, int h, RECT* up, RECT* thumb, RECT* down) {
  // Height 24 gives 9.6, rounded to 10: the up arrow covers 0 to 10, the thumb 10 to 14 and the
  // down arrow 14 to 24.
  const int a = MulDiv(h, 2, 5);
  *up = RECT{0, 0, cx, a};
  *thumb = RECT{0, a, cx, h - a};
  *down = RECT{0, h - a, cx, h};
}

int SpinHitTest(int cx, int h, POINT p, RECT* part) {
  RECT parts[3];
  GetSpinParts(cx, h, &parts[0], &parts[1], &parts[2]);
  for (int i = 0; i < 3; ++i) {
    const RECT& r = parts[i];
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
      if (part) *part = r;
      // The parts stand in the order of SpinPart, whose first real value is 1.
      return i + 1;
    }
  }
  return kSpinNone;
}
