/*
 * Runs the child window that shows a panel and scrolls over it. One window procedure sends
 * messages to use mode or design mode; in use mode, mouse points are shifted from client to panel
 * coordinates and go to the widget that holds the capture, or else to the one under the pointer.
 * The capture and the range adjustment are static, so all panel windows share them. Changed areas
 * are gathered as client rectangles and held back to a minimum interval, until the timer or an
 * earlier paint flushes them; OnPaint then draws them apart or as one box.
 */
#include "CPanelWindow.h"
#include "CPanelWindowDC.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "AfxCursor.h"
#include "AfxMsg.h"
#include "AfxWndClass.h"
#include "CDC.h"
#include "CMenu.h"
#include "CPanelShared.h"
#include "CWCluster.h"
#include "CWPointerCtl.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "CWnd.h"
#include "IDialvaneHostApp.h"
#include "PanelWindowRes.h"
#include "win32/Resources.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Time.h"

std::function<void(CPanelWindow*, CWidget*)> CPanelWindow::s_assignDialog;
std::function<void(CPanelWindow*, CWidget*)> CPanelWindow::s_propertiesDialog;
std::function<void(CPanelWindow*, BOOL)> CPanelWindow::s_bitmapDialog;
std::function<BOOL(COLORREF*)> CPanelWindow::s_colorDialog;
int CPanelWindow::s_nDragState = 0;
BOOL CPanelWindow::s_bWasSelected = FALSE;
// A Shift-drag's state: OnLButtonDown sets it with the widget's range from before, the release
// ends it through EndRingAdjust, and CancelCapture uses it to put the old range back.
BOOL CPanelWindow::s_bRingAdjust = FALSE;
int CPanelWindow::s_nRingLo = 0;
int CPanelWindow::s_nRingHi = 0;

namespace {
constexpr int kSizeGripId = 2;

// A widget of the focus widget's ring (not the focus widget itself).
bool InRingOf(CWidget* focus, CWidget* w) {
  // The ring is closed, so the walk stops on coming back to the focus widget; a widget in no ring
  // has no next and the loop does not run.
  for (CWidget* p = focus->GetGroupNext(); p && p != focus; p = p->GetGroupNext())
    if (p == w) return true;
  return false;
}

}  // namespace

CPanelWindow::CPanelWindow(CPanel* pPanel) : m_pPanel(pPanel) {
  CPanelShared::TakeSystemColors();
  if (m_pPanel) m_pPanel->SetWindowLink(this);
  // The design drags' cursors; the standard shapes where the resources
  // cannot be read.
  m_hDragMove = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_PANEL_DRAGMOVE));
  // Remembers which cursors came from the resources, as the destructor may destroy those but not
  // the shared system ones.
  m_bOwnMove = m_hDragMove != nullptr;
  if (!m_hDragMove) m_hDragMove = LoadCursor(nullptr, IDC_SIZEALL);
  m_hDragCopy = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_PANEL_DRAGCOPY));
  m_bOwnCopy = m_hDragCopy != nullptr;
  if (!m_hDragCopy) m_hDragCopy = LoadCursor(nullptr, IDC_CROSS);
}

CPanelWindow::~CPanelWindow() {
  // The capture is shared by all panel windows, so it is released only when the captured widget
  // belongs to this window's panel.
  if (CWidget* w = GetCaptureWidget(); w && m_pPanel && m_pPanel->GetWidgets().count(w)) ReleaseCaptureWidget();
  if (m_hWnd && IsWindow(m_hWnd)) {
    // The window outlives no object of its: its procedure finds none.
    SetWindowLongPtr(m_hWnd, 0, 0);
    HWND h = m_hWnd;
    m_hWnd = nullptr;
    ::DestroyWindow(h);
  }
  delete m_pWnd;
  // Another window may have linked itself to the panel since; its link is left alone.
  if (m_pPanel && m_pPanel->GetWindowLink() == this) m_pPanel->SetWindowLink(nullptr);
  if (m_bOwnMove) DestroyCursor(m_hDragMove);
  if (m_bOwnCopy) DestroyCursor(m_hDragCopy);
}

BOOL CPanelWindow::RegisterWindowClass() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = PanelWndProc;
  // Room in each window for the object pointer, kept at offset 0: PanelWndProc stores and reads it
  // there, and the destructor zeroes it.
  wc.cbWndExtra = sizeof(CPanelWindow*);
  wc.hbrBackground = (HBRUSH)(uintptr_t)(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  return AfxRegisterClass(&wc);
}

HWND CPanelWindow::Create(HWND hParent, UINT nId, const RECT* rect) {
  if (!RegisterWindowClass()) return nullptr;
  // Without a rectangle the window starts as 64 by 64 at the parent's corner.
  RECT r = rect ? *rect : RECT{0, 0, 64, 64};
  HWND h = CreateWindowEx(0, kClassName, nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, r.left, r.top,
                          r.right - r.left, r.bottom - r.top, hParent, (HMENU)(uintptr_t)nId, nullptr, this);
  if (!h) return nullptr;
  m_hWnd = h;
  m_nCtrlId = nId;
  m_pWnd = new CWnd;
  m_pWnd->Attach(h);
  CreateWindowEx(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, 0, 0, 0, 0, h,
                 (HMENU)(uintptr_t)kSizeGripId, nullptr, nullptr);
  // Size messages sent during CreateWindowEx arrived before m_hWnd was stored, so the bars and the
  // grip are worked out here for the first time.
  UpdateScrollBars();
  PlaceSizeGrip();
  return h;
}

LRESULT CPanelWindow::PanelWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The pointer passed to CreateWindowEx as its last argument is stored at WM_CREATE. Messages
  // that come earlier, or after the destructor has zeroed it, find none and get the default
  // handling.
  if (msg == WM_CREATE && lp) {
    auto* cs = (LPCREATESTRUCT)lp;
    if (cs->lpCreateParams) SetWindowLongPtr(hwnd, 0, (LONG_PTR)cs->lpCreateParams);
  }
  auto* self = (CPanelWindow*)GetWindowLongPtr(hwnd, 0);
  if (!self) return DefWindowProc(hwnd, msg, wp, lp);
  // The repaint timer is handled ahead of the mode switch, so held-back areas appear in design
  // mode too.
  if (msg == WM_TIMER && wp == kRepaintTimer) {
    self->FlushRepaints();
    return 0;
  }
  // What waits to be repainted goes with the paint that comes first.
  if (msg == WM_PAINT && self->m_bRepaintPending) self->FlushRepaints();
  if (self->m_pPanel && self->m_pPanel->GetDesignMode()) return self->DesignProc(hwnd, msg, wp, lp);
  return self->UseProc(hwnd, msg, wp, lp);
}

LRESULT CPanelWindow::UseProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE: OnSize(hwnd, (UINT)wp, LOWORD(lp), HIWORD(lp)); return 0;
    case WM_PAINT: OnPaint(hwnd); return 0;
    case WM_CANCELMODE: OnCancelMode(hwnd); return 0;
    case WM_KEYDOWN:
    // The low word of lParam is the repeat count and the high word holds the key flags; OnKey
    // joins them again for DefWindowProc.
    case WM_KEYUP: OnKey(hwnd, (UINT)wp, msg == WM_KEYDOWN, (int)(lp & 0xFFFF), (UINT)(lp >> 16)); return 0;
    case WM_CHAR: OnChar(hwnd, (UINT)wp); return 0;
    case WM_HSCROLL: ScrollHorz(hwnd, LOWORD(wp), (short)HIWORD(wp)); return 0;
    case WM_VSCROLL: ScrollVert(hwnd, LOWORD(wp), (short)HIWORD(wp)); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      // The handlers below take panel coordinates. With the origin scrolled to 100, a click at
      // client x 20 reaches them as 120.
      int x = PanelMouseX(lp), y = PanelMouseY(lp);
      ClientToPanel(&x, &y);
      if (msg == WM_MOUSEMOVE) OnMouseMove(hwnd, x, y, (UINT)wp);
      else if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) OnLButtonDown(hwnd, msg == WM_LBUTTONDBLCLK, x, y, (UINT)wp);
      else if (msg == WM_LBUTTONUP) OnLButtonUp(hwnd, x, y, (UINT)wp);
      else if (msg == WM_RBUTTONUP) OnRButtonUp(hwnd, x, y);
      // The controls take and give back the widget capture themselves;
      // the mouse follows it while a button is down.
      if (!IsWindow(hwnd)) return 0;
      // A press that gave a widget the capture takes the mouse for the window as well, so the drag
      // goes on outside it. Once no widget holds the capture, the window's own mouse capture is
      // given back.
      if (GetCaptureWidget() && (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)) m_pWnd->SetCapture();
      else if (!GetCaptureWidget() && CWnd::GetCapture() == m_pWnd) ReleaseCapture();
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

// ---------------------------------------------------------------------------
// Capture, focus, coordinates

void CPanelWindow::SetCaptureWidget(CWidget* w, HWND hwnd) {
  // The first widget to take the capture keeps it until it is released; a second request changes
  // nothing.
  if (PanelMouseCapture::s_pCaptured) return;
  PanelMouseCapture::s_pCaptured = w;
  if (hwnd)
    if (CWnd* wnd = CWnd::FromHandle(hwnd)) wnd->SetCapture();
}

void CPanelWindow::ReleaseCaptureWidget() {
  PanelMouseCapture::s_pCaptured = nullptr;
  ReleaseCapture();
}

CWidget* CPanelWindow::GetCaptureWidget() const { return PanelMouseCapture::s_pCaptured; }

// Drops each widget pointer the window holds, along with the drag state, so that none of them is
// used after the widgets have gone.
void CPanelWindow::ForgetWidgets() {
  if (GetCaptureWidget()) ReleaseCaptureWidget();
  m_pFocusWidget = nullptr;
  m_pPressed = nullptr;
  ResetDrag();
  m_dx = m_dy = m_dw = m_dh = 0;
}

void CPanelWindow::ClientToPanel(int* x, int* y) const {
  if (x) *x += m_ptOrigin.x;
  if (y) *y += m_ptOrigin.y;
}

// The reverse of ClientToPanel: the origin is taken off again, so panel x 120 at origin 100
// becomes client x 20.
void CPanelWindow::PanelRectToClient(RECT* r) const {
  if (!r) return;
  OffsetRect(r, -m_ptOrigin.x, -m_ptOrigin.y);
}

void CPanelWindow::PanelToScreen(HWND hwnd, POINT* p) const {
  if (!p) return;
  p->x -= m_ptOrigin.x;
  p->y -= m_ptOrigin.y;
  ::ClientToScreen(hwnd, p);
}

// After this, drawing in panel coordinates lands at the scrolled place. Logical coordinates on the
// device context are then panel coordinates, while clip regions stay in device units.
void CPanelWindow::ApplyOrigin(HDC hdc) const { SetWindowOrgEx(hdc, m_ptOrigin.x, m_ptOrigin.y, nullptr); }

void CPanelWindow::GetOrigin(int* x, int* y) const {
  if (x) *x = m_ptOrigin.x;
  if (y) *y = m_ptOrigin.y;
}

// The first change after a quiet spell is invalidated at once; those that follow within
// kMinPaintMs are gathered and painted together when the timer fires. The rectangle is turned to
// client coordinates here, and an empty one is dropped.
void CPanelWindow::InvalidatePanelRect(const RECT& r) {
  if (!m_hWnd) return;
  CRect c = r;
  PanelRectToClient(&c);
  if (c.IsRectEmpty()) return;
  if (m_bRepaintPending) {
    // The timer is set: the rectangle waits for it.
    m_pendingRects.Add(c);
    return;
  }
  const DWORD now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps past zero.
  if (now - m_nLastRepaint >= kMinPaintMs) {
    m_nLastRepaint = now;
    m_paintRects.Add(c);
    ::InvalidateRect(m_hWnd, &c, FALSE);
    return;
  }
  m_pendingRects.Add(c);
  if (!m_pWnd) return;
  m_bRepaintPending = true;
  const DWORD since = now - m_nLastRepaint;
  // The timer runs only for what is left of the interval: if kMinPaintMs were 20 and 5 ms had
  // passed, it would be set to 15.
  m_pWnd->SetTimer(kRepaintTimer, since < kMinPaintMs ? kMinPaintMs - since : 1);
}

void CPanelWindow::FlushRepaints() {
  if (m_pWnd) m_pWnd->KillTimer(kRepaintTimer);
  // Cleared before the areas are invalidated, so a change that comes later starts a new wait of
  // its own.
  m_bRepaintPending = false;
  m_nLastRepaint = GetTickCount();
  // Where nothing else waits for the paint, the gathered rectangles (already
  // joined by the same rule) are the paint's as they are: joined again one
  // by one, each would be held against all before it.
  const bool none = m_paintRects.Empty();
  if (none) std::swap(m_paintRects, m_pendingRects);
  else
    for (const CRect& r : m_pendingRects.Rects()) m_paintRects.Add(r);
  static_assert(sizeof(CRect) == sizeof(RECT), "the list is handed on as rectangles");
  // Only the newly added rectangles need invalidating, as those already in m_paintRects were
  // invalidated when they were added. After the swap, the new ones are the whole of m_paintRects.
  const std::vector<CRect>& added = (none ? m_paintRects : m_pendingRects).Rects();
  if (m_pWnd) m_pWnd->AfxInvalidateRects(added.data(), (int)added.size());
  m_pendingRects.Clear();
}

// Empties the paint list and decides how to paint: returns the separate rectangles when they are
// few and cover at most half the box, else the box alone. It must run before BeginPaint, which
// validates the window and so empties the update region read here.
std::vector<CRect> CPanelWindow::TakePaintRects(HWND hwnd, const CRect& box) {
  std::vector<CRect> rects = m_paintRects.Take();
  CWnd* wnd = CWnd::FromHandle(hwnd);
  // Apart they cost a walk of the panel each: many (sliders all moving at
  // once) are drawn in one walk under the clip of them all.
  if (rects.size() < 2 || rects.size() > kMaxApartPasses || !wnd) return {box};
  long long area = 0;
  for (CRect& r : rects) {
    // Each rectangle is cut to the box first, so parts outside it do not count. Overlaps count
    // twice, which only tips the choice toward the single box.
    r.IntersectRect(r, box);
    area += (long long)r.Width() * r.Height();
  }
  // Apart they are only worth it when they leave much of the box out.
  const long long whole = (long long)box.Width() * box.Height();
  // Doubling the sum avoids a fraction: in a box of 100 by 100, a total area of 5000 still goes
  // apart and 5001 does not.
  if (area * 2 > whole) return {box};
  // What else is invalid (an expose, a scroll, a whole-window repaint)
  // goes as one more rectangle.
  CRgn update, rest;
  // Both regions must exist before GetUpdateRgn and CombineRgn can write their results into them.
  update.CreateRectRgn(0, 0, 0, 0);
  rest.CreateRectRgn(0, 0, 0, 0);
  if (wnd->GetUpdateRgn(&update) == RGN_ERROR) return {box};
  CRgn known;
  known.AfxCreateFromRects(rects.data(), (int)rects.size());
  CRect other;
  // The update region less the gathered rectangles is what someone else invalidated. Its bounding
  // box counts toward the area as well, so a large expose brings back the single box.
  if (rest.CombineRgn(&update, &known, RGN_DIFF) != NULLREGION) {
    rest.GetRgnBox(&other);
    area += (long long)other.Width() * other.Height();
  }
  if (area * 2 > whole) return {box};
  // Rectangles wholly outside the box became empty when cut and would each cost a pass for
  // nothing.
  std::erase_if(rects, [](const CRect& r) { return r.IsRectEmpty(); });
  if (!other.IsRectEmpty()) rects.push_back(other);
  return rects;
}

// ---------------------------------------------------------------------------
// Scrolling

void CPanelWindow::UpdateBar(int bar) {
  // Changing a bar's range can show or hide it and resize the client area, which comes back here
  // through OnSize. The flag for each bar stops that inner call from starting the same update
  // again.
  if (!m_hWnd || m_bInBarUpdate[bar]) return;
  m_bInBarUpdate[bar] = true;
  RECT extent{0, 0, 0, 0}, client;
  if (m_pPanel) m_pPanel->GetExtent(&extent);
  ::GetClientRect(m_hWnd, &client);
  const int size = bar == SB_VERT ? client.bottom : client.right;
  // The furthest origin: an extent of 500 in a client width of 300 can scroll by 200, and a panel
  // that fits gives 0.
  const int max = std::max(0, (bar == SB_VERT ? extent.bottom : extent.right) - size);
  LONG& origin = bar == SB_VERT ? m_ptOrigin.y : m_ptOrigin.x;
  int lo = 0, hi = 0;
  GetScrollRange(m_hWnd, bar, &lo, &hi);
  // With nothing to scroll, the origin goes back to 0, with a full repaint only if it was
  // elsewhere, and the empty range takes the bar away.
  if (max == 0) {
    if (origin != 0) ::InvalidateRect(m_hWnd, nullptr, TRUE);
    origin = 0;
    SetScrollRange(m_hWnd, bar, 0, 0, TRUE);
    SetScrollPos(m_hWnd, bar, 0, TRUE);
  } else {
    // The panel shrank or the window grew: the origin is pulled back so that no space past the
    // panel's end stays in view.
    if (origin > max) {
      origin = max;
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    if (GetScrollPos(m_hWnd, bar) != origin || hi != max) {
      // The range is set without a redraw, since setting the position right after redraws the bar
      // once for both.
      SetScrollRange(m_hWnd, bar, 0, max, FALSE);
      SetScrollPos(m_hWnd, bar, origin, TRUE);
    }
  }
  m_bInBarUpdate[bar] = false;
}

void CPanelWindow::UpdateScrollBars() {
  if (!m_hWnd) return;
  // A panel that fits the window without bars has none (the bars that show
  // now must not keep themselves by the room they take).
  RECT extent{0, 0, 0, 0}, window;
  if (m_pPanel) m_pPanel->GetExtent(&extent);
  ::GetWindowRect(m_hWnd, &window);
  // Measured against the whole window and not the client area, which is already smaller by the
  // bars that show.
  if (extent.right <= window.right - window.left && extent.bottom <= window.bottom - window.top) {
    for (int bar : {SB_HORZ, SB_VERT}) {
      int lo = 0, hi = 0;
      GetScrollRange(m_hWnd, bar, &lo, &hi);
      LONG& origin = bar == SB_VERT ? m_ptOrigin.y : m_ptOrigin.x;
      if (origin != 0) ::InvalidateRect(m_hWnd, nullptr, TRUE);
      origin = 0;
      if (hi != 0 || GetScrollPos(m_hWnd, bar) != 0) {
        SetScrollRange(m_hWnd, bar, 0, 0, TRUE);
        SetScrollPos(m_hWnd, bar, 0, TRUE);
      }
    }
    PlaceSizeGrip();
    return;
  }
  // Each bar that shows or hides changes the other's page: both twice.
  UpdateBar(SB_VERT);
  UpdateBar(SB_HORZ);
  // The horizontal bar may just have taken or given back some height, so the vertical range is
  // worked out again.
  UpdateBar(SB_VERT);
  PlaceSizeGrip();
}

void CPanelWindow::PlaceSizeGrip() {
  if (!m_pWnd) return;
  CWnd* grip = m_pWnd->GetDlgItem(kSizeGripId);
  if (!grip) return;
  // In the corner between the two bars while both show; else out of sight.
  if (m_pWnd->AfxIsScrollBarShown(SB_HORZ) && m_pWnd->AfxIsScrollBarShown(SB_VERT)) {
    RECT c;
    ::GetClientRect(m_hWnd, &c);
    grip->MoveWindow(c.right, c.bottom, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
  } else {
    grip->MoveWindow(0, 0, 0, 0);
  }
}

// Works out a new origin for one bar, repaints the window and moves the thumb. Codes it doesn't
// handle, and moves that would end where they began, return before anything is redrawn.
void CPanelWindow::Scroll(HWND hwnd, int bar, UINT code, int thumb) {
  RECT extent{0, 0, 0, 0}, client;
  if (m_pPanel) m_pPanel->GetExtent(&extent);
  ::GetClientRect(hwnd, &client);
  const bool vert = bar == SB_VERT;
  const int page = vert ? client.bottom : client.right;
  const int max = std::max(0, (vert ? extent.bottom : extent.right) - page);
  // At least 1, so that a line step still moves if the font sizes have not been measured.
  const int unit = vert ? std::max(CPanelShared::s_nLineHeight, 1) : std::max(CPanelShared::s_nAvgCharWidth, 1);
  LONG& origin = vert ? m_ptOrigin.y : m_ptOrigin.x;
  int pos = origin;
  switch (code) {
    case SB_LINEUP:
      if (pos < 1) return;
      // May go below 0 here, or past max in the case below; the clamp after the switch brings it
      // back.
      pos -= 2 * unit;
      break;
    case SB_LINEDOWN:
      if (pos >= max) return;
      pos += 2 * unit;
      break;
    case SB_PAGEUP:
      if (!vert && pos < 1) return;
      pos = std::max(0, pos - page);
      break;
    case SB_PAGEDOWN:
      if (!vert && pos >= max) return;
      pos = std::min(max, pos + page);
      break;
    case SB_THUMBPOSITION: {
      int lo = 0, hi = 0;
      GetScrollRange(hwnd, bar, &lo, &hi);
      // The thumb is scaled from the bar's range to the panel's current one: thumb 50 of 200 with
      // max 400 gives 100. The product is taken in 64 bits so that it cannot overflow, and a bar
      // without a range leaves the position as it was.
      if (hi > 0) pos = std::min(max, (int)((long long)max * thumb / hi));
      break;
    }
    case SB_TOP:
      if (pos == 0) return;
      pos = 0;
      break;
    case SB_BOTTOM:
      if (pos == max) return;
      pos = max;
      break;
    default: return;   // SB_THUMBTRACK among them: the thumb scrolls at its release
  }
  pos = std::clamp(pos, 0, max);
  if (pos == origin) return;
  origin = pos;
  ::InvalidateRect(hwnd, nullptr, TRUE);
  SetScrollPos(hwnd, bar, pos, TRUE);
  // After a thumb move the other bar is brought up to date with the panel's present extent too.
  if (code == SB_THUMBPOSITION) UpdateBar(vert ? SB_HORZ : SB_VERT);
}

void CPanelWindow::ScrollHorz(HWND hwnd, UINT code, int thumb) { Scroll(hwnd, SB_HORZ, code, thumb); }
void CPanelWindow::ScrollVert(HWND hwnd, UINT code, int thumb) { Scroll(hwnd, SB_VERT, code, thumb); }

// ---------------------------------------------------------------------------
// Use mode

void CPanelWindow::OnSize(HWND hwnd, UINT, int, int) {
  // The origin must be settled before the paint, which is done at once and not left to the message
  // queue.
  UpdateScrollBars();
  ::UpdateWindow(hwnd);
}

void CPanelWindow::OnPaint(HWND hwnd) {
  CRect box;
  CWnd* wnd = CWnd::FromHandle(hwnd);
  if (wnd) wnd->GetUpdateRect(&box);
  // This and the region below are read before CPaintDC is made, because BeginPaint clears the
  // update region.
  const std::vector<CRect> rects = TakePaintRects(hwnd, box);
  // A paint of the box draws only what is invalid in it: many widgets'
  // rectangles leave much of it as it is.
  CRgn update;
  update.CreateRectRgn(0, 0, 0, 0);
  // A simple region is just the box, so only a complex one is worth clipping to. With separate
  // rectangles, each gets its own clip further down.
  const bool many = rects.size() <= 1 && wnd && wnd->GetUpdateRgn(&update) == COMPLEXREGION;
  CPaintDC dc(wnd);
  // The region is in client units, as a clip region must be, so no origin is added.
  if (many) dc.SelectClipRgn(&update);
  CRect clip = dc.m_ps.rcPaint;
  ApplyOrigin(dc.GetSafeHdc());
  CPalette* old = CPanel::SelectPanelPalette(dc.GetSafeHdc());
  // The widgets' many small drawings share one painter of the window.
  dc.AfxBeginBatch();
  if (m_pPanel) {
    // A list of one is painted by the full paint rectangle, even if that one is narrower than the
    // box.
    if (rects.size() <= 1) {
      m_pPanel->Paint(dc.GetSafeHdc(), &clip);
    } else {
      // Each rectangle alone, under a clip of its own: the widgets it meets
      // are drawn as a paint of the whole box draws them there.
      for (const CRect& r : rects) {
        // Saving and restoring around each rectangle removes its clip again; otherwise the next
        // would be cut by the one before and mostly draw nothing.
        const int saved = dc.SaveDC();
        // IntersectClipRect takes logical coordinates, which ApplyOrigin made panel ones: client x
        // 10 at origin 100 is 110. Paint itself is handed the client rectangle.
        dc.IntersectClipRect(r.left + m_ptOrigin.x, r.top + m_ptOrigin.y, r.right + m_ptOrigin.x,
                             r.bottom + m_ptOrigin.y);
        m_pPanel->Paint(dc.GetSafeHdc(), &r);
        dc.RestoreDC(saved);
      }
    }
  }
  dc.AfxEndBatch();
  // The old palette goes back before the device context is given up at the end of the method.
  CPanel::RestorePalette(dc.GetSafeHdc(), old);
}

// Breaks off a drag: the control cancels first, a range adjustment under way is undone from the
// saved ends, and then the widget and mouse captures are dropped.
void CPanelWindow::CancelCapture(HWND hwnd) {
  if (CWidget* w = GetCaptureWidget()) {
    if (CWidgetCtl* ctl = w->GetCtl()) ctl->OnCancelMode(hwnd);
    if (s_bRingAdjust) {
      w->m_nGroupLo = s_nRingLo;
      w->m_nGroupHi = s_nRingHi;
      s_bRingAdjust = FALSE;
    }
    // The control may have given the capture back in its own cancel, so it is cleared only if this
    // widget still holds it.
    if (GetCaptureWidget() == w) PanelMouseCapture::s_pCaptured = nullptr;
  }
  if (CWnd::GetCapture() == m_pWnd) ReleaseCapture();
  // A lost capture ends the move the take records.
  if (m_pPanel) m_pPanel->EndRecording();
}

void CPanelWindow::OnCancelMode(HWND hwnd) {
  ClipCursor(nullptr);
  CancelCapture(hwnd);
}

void CPanelWindow::OnKey(HWND hwnd, UINT key, BOOL down, int repeat, UINT flags) {
  if (!down) {
    DefWindowProc(hwnd, WM_KEYUP, key, MAKELPARAM(repeat, flags));
    return;
  }
  struct Move {
    UINT key;
    int bar;
    UINT code;
  };
  static const Move moves[] = {{VK_PRIOR, SB_VERT, SB_PAGEUP}, {VK_NEXT, SB_VERT, SB_PAGEDOWN},
                               {VK_HOME, SB_VERT, SB_TOP},     {VK_END, SB_VERT, SB_BOTTOM},
                               {VK_UP, SB_VERT, SB_LINEUP},    {VK_DOWN, SB_VERT, SB_LINEDOWN},
                               {VK_LEFT, SB_HORZ, SB_LINELEFT}, {VK_RIGHT, SB_HORZ, SB_LINERIGHT}};
  for (const Move& m : moves)
    if (m.key == key) {
      // While a widget is held, the scrolling keys only beep, as a scroll would move the panel
      // under the drag.
      if (GetCaptureWidget()) MessageBeep(0);
      else Scroll(hwnd, m.bar, m.code, 0);
      return;
    }
  IDialvaneHostApp* host = m_pPanel ? m_pPanel->GetHost() : nullptr;
  // Other keys are offered to the host, unless some window has the mouse captured; a true answer
  // means it used the key.
  if (!CWnd::GetCapture() && host && host->TranslateKey(key)) return;
  DefWindowProc(hwnd, WM_KEYDOWN, key, MAKELPARAM(repeat, flags));
}

// Steps the focus widget's value from the keyboard. Nothing happens until a press inside a
// widget's frame has chosen one.
void CPanelWindow::OnChar(HWND hwnd, UINT ch) {
  CWidget* w = m_pFocusWidget;
  if (!w) return;
  int step = 0;
  bool high = false;
  switch (ch) {
    case 27: OnCancelMode(hwnd); return;
    // The character sets both size and direction: '-' is 1 toward the low end, ']' is 10 toward
    // the high end.
    case '-': case '_': case '%': case '(': step = 1; break;
    case '+': case '=': case '&': case '\'': step = 1, high = true; break;
    case '[': case '{': step = 10; break;
    case ']': case '}': step = 10, high = true; break;
    default: return;
  }
  const int v = w->GetValue();
  const int next = high ? w->StepTowardHigh(v, step) : w->StepTowardLow(v, step);
  // At the end of the range the value stays put, and no recording is begun for it.
  if (next == v) return;
  // A step from the keyboard is a move of its own: a take of one step.
  const BOOL recording = m_pPanel && m_pPanel->BeginRecording(w);
  w->SetValue(next, TRUE, w, 0);
  if (recording) m_pPanel->EndRecording();
}

void CPanelWindow::OnMouseMove(HWND hwnd, int x, int y, UINT keys) {
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  // A captured widget gets the moves even when the pointer is outside it.
  CWidget* target = GetCaptureWidget();
  if (!target && m_pPanel) target = m_pPanel->WidgetAt(x, y);
  if (!target || !target->GetCtl() || !target->GetCtl()->m_bEnabled) return;
  target->GetCtl()->OnMouseMove(hwnd, x, y, keys, 0);
}

void CPanelWindow::OnLButtonDown(HWND hwnd, BOOL bDouble, int x, int y, UINT keys) {
  // A left press while the right button is down is ignored altogether.
  if (keys & MK_RBUTTON) return;
  // The keyboard focus goes to the parent window and not to this one.
  if (HWND parent = GetParent(hwnd))
    if (CWnd* view = CWnd::FromHandle(parent)) view->SetFocus();
  CWidget* target = GetCaptureWidget();
  if (!target && m_pPanel) target = m_pPanel->WidgetAt(x, y);
  if (!target || !target->GetCtl()) return;
  CWidgetCtl* ctl = target->GetCtl();
  if (!ctl->m_bEnabled) {
    MessageBeep(0);
    return;
  }
  const CPoint pt(x, y);
  // The frame decides focus and linking, the body decides whether the control is grabbed; a press
  // in both does both.
  if (ctl->m_rcFrame.PtInRect(pt)) {
    if ((keys & MK_CONTROL) && !target->AsCluster()) {
      // Ctrl links the pressed widget into the focus widget's ring, or out
      // of it; the first Ctrl-click only chooses the focus widget.
      if (!m_pFocusWidget) {
        m_pFocusWidget = target;
      } else if (target != m_pFocusWidget) {
        // Ctrl on a widget already in the ring takes it out, on any other adds it. The panel
        // counts as modified either way.
        if (InRingOf(m_pFocusWidget, target)) m_pFocusWidget->RemoveFromGroup(target, TRUE);
        else m_pFocusWidget->AddToGroup(target, TRUE);
        if (m_pPanel) m_pPanel->MarkModified();
        InvalidatePanelRect(ctl->m_rcFrame);
      }
    } else {
      m_pFocusWidget = target;
    }
  }
  if (ctl->m_rcBody.PtInRect(pt)) {
    if (keys & MK_SHIFT) {
      // A range adjustment: the widget travels its whole range while the
      // rest of its ring stays, and the release sets its new active range.
      if (target->GetGroupCount() > 1) {
        s_bRingAdjust = TRUE;
        // Saved before the lines below widen the range, as EndRingAdjust works from these ends and
        // CancelCapture restores them.
        s_nRingLo = target->m_nGroupLo;
        s_nRingHi = target->m_nGroupHi;
      }
      target->m_nGroupLo = ctl->m_nMin;
      target->m_nGroupHi = ctl->m_nMax;
    }
    // While the song plays, what the grabbed widget sends becomes a take.
    if (m_pPanel && !target->AsCluster()) m_pPanel->BeginRecording(target);
    // The control gets the press after recording has begun, so a value it sends at once falls
    // within the take.
    ctl->OnLButtonDown(hwnd, bDouble, x, y, keys);
  }
}

// Ends a Shift-drag by giving the widget a new active range, placed so that its released value
// matches where the next ring member stands in its own range. One end keeps its saved value and
// the other is worked out.
void CPanelWindow::EndRingAdjust(CWidget* w) {
  s_bRingAdjust = FALSE;
  CWidgetCtl* ctl = w->GetCtl();
  CWidget* r = w->GetGroupNext();
  // With no other member left there is nothing to match, and the widget gets its control's full
  // range.
  if (!r) {
    w->m_nGroupLo = ctl->m_nMin;
    w->m_nGroupHi = ctl->m_nMax;
  } else {
    const int v = r->GetValue(), lo = r->m_nGroupLo, hi = r->m_nGroupHi, wv = w->GetValue();
    const int sLo = s_nRingLo, sHi = s_nRingHi;
    // The new end puts the released value at the place of the ring's first
    // other widget within its own range (32-bit, truncating).
    if (std::abs(v - lo) < std::abs(v - hi)) {
      if (hi == v) w->m_nGroupLo = sLo, w->m_nGroupHi = sHi;
      else w->m_nGroupLo = sHi - (hi - lo) * (sHi - wv) / (hi - v), w->m_nGroupHi = sHi;
    } else {
      // Getting here with v at lo means hi equals them too. Such a range has no width to divide
      // by, so the saved one comes back. Otherwise, with v at 75 in 0 to 100, sLo 0 and a release
      // at 60, the high end becomes 100 * 60 / 75 = 80.
      if (lo == v) w->m_nGroupLo = sLo, w->m_nGroupHi = sHi;
      else w->m_nGroupLo = sLo, w->m_nGroupHi = sLo + (hi - lo) * (wv - sLo) / (v - lo);
    }
  }
  if (m_pPanel) m_pPanel->MarkModified();
}

void CPanelWindow::OnLButtonUp(HWND hwnd, int x, int y, UINT keys) {
  // Read before the control sees the release, since controls give the capture back themselves and
  // the widget is still needed afterwards.
  CWidget* target = GetCaptureWidget();
  if (!target && m_pPanel) target = m_pPanel->WidgetAt(x, y);
  if (target && target->GetCtl() && target->GetCtl()->m_bEnabled) {
    target->GetCtl()->OnLButtonUp(hwnd, x, y, keys);
    // Runs after the control has handled the release, so that GetValue gives the final value.
    if (s_bRingAdjust) EndRingAdjust(target);
  }
  // The release ends the take, wherever the pointer is.
  if (m_pPanel) m_pPanel->EndRecording();
}

void CPanelWindow::OnRButtonUp(HWND hwnd, int x, int y) {
  // A right release in the middle of a drag only beeps. A capture left over with neither button
  // down is cancelled below, and the click then goes on to the dialog.
  if (GetCaptureWidget() && (PanelKeyDown(VK_LBUTTON) || PanelKeyDown(VK_RBUTTON))) {
    MessageBeep(0);
    return;
  }
  if (GetCaptureWidget()) CancelCapture(hwnd);
  CWidget* w = m_pPanel ? m_pPanel->WidgetAt(x, y) : nullptr;
  // The dialog is a hook that may be unset; a right-click then does nothing.
  if (w && s_assignDialog) s_assignDialog(this, w);
}

// ---------------------------------------------------------------------------
// Layout settings and snap

void CPanelWindow::GetSnap(BOOL* on, int* x, int* y) const {
  if (on) *on = m_bSnap;
  if (x) *x = m_cxGrid;
  if (y) *y = m_cyGrid;
}

void CPanelWindow::SetSnap(BOOL on, int x, int y) {
  m_bSnap = on ? TRUE : FALSE;
  // The grid is kept at 1 or more, so a stored layout with zeros, which comes here through
  // LoadLayout, still gives a usable step.
  m_cxGrid = std::max(1, x);
  m_cyGrid = std::max(1, y);
}

void CPanelWindow::SaveLayout(PANELHEADER& h) const {
  h.bSnapOn = m_bSnap;
  h.nSnapX = m_cxGrid;
  h.nSnapY = m_cyGrid;
  h.nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  h.nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  h.nAvgCharWidth = CPanelShared::s_nAvgCharWidth;
  h.nLineHeight = CPanelShared::s_nLineHeight;
  // The host is called once this window's fields in the header are filled.
  if (m_pPanel && m_pPanel->GetHost()) m_pPanel->GetHost()->BeforeSaveLayout();
}

// Only the snap settings are taken from the header; the screen and font sizes that SaveLayout
// writes are not applied here.
void CPanelWindow::LoadLayout(const PANELHEADER& h) { SetSnap(h.bSnapOn, h.nSnapX, h.nSnapY); }

void CPanelWindow::SetInsertKind(int kind) {
  // The kind and its factory change together: a negative kind, or one without a factory, gives -1
  // and null.
  CWidgetCtlFactory* f = kind >= 0 ? CWidgetCtlFactory::GetFactoryOfKind(kind) : nullptr;
  m_nInsertKind = f ? kind : -1;
  m_pInsertFactory = f;
}
