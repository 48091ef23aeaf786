/*
 * Draws a grid with a movable point and turns mouse positions into values from -1 to 1. Mouse
 * messages go to MoveTo, which converts the pixel with PointAt, stores it with SetPoint and then
 * tells the owner. SetPoint and EnableXAxis called from outside do not notify, so the owner can
 * set the point without being called back. A drag holds the mouse capture and confines the cursor,
 * and EndDrag gives up both.
 */
#include "CXYCtl.h"

#include <algorithm>
#include <cmath>

#include "afx/AfxCursor.h"
#include "afx/AfxGdi.h"
#include "afx/AfxMsg.h"
#include "afx/CDC.h"

namespace {
constexpr COLORREF kPointColour = RGB(0, 0, 127);
}  // namespace

BOOL CXYCtl::RegisterXYClass() {
  WNDCLASS wc{};
  wc.style = 0;
  wc.lpfnWndProc = AfxWndProc;
  wc.cbWndExtra = 4;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kClassName;
  return AfxRegisterClass(&wc);
}

CXYCtl::CXYCtl() {
  m_face.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  m_shadow.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  m_point.CreatePen(PS_SOLID, 1, kPointColour);
}

CXYCtl::~CXYCtl() {
  // Destroyed here while the object is still a CXYCtl, so that its own OnDestroy runs.
  if (m_hWnd) DestroyWindow();
}

BOOL CXYCtl::Replace(CWnd* placeholder, IXYCtlOwner* owner) {
  if (!placeholder || !RegisterXYClass()) return FALSE;
  CWnd* parent = placeholder->GetParent();
  CRect r;
  placeholder->GetWindowRect(&r);
  parent->ScreenToClient(&r);
  // A height of 97 gives 100 + 2 = 102 pixels.
  const int side = (r.Height() + 9) / 10 * 10 + 2;
  // The place, parent and id must all be read before the placeholder is destroyed.
  const UINT id = (UINT)placeholder->GetDlgCtrlID();
  placeholder->DestroyWindow();
  m_pOwner = owner;
  return CreateEx(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(r.left, r.top, r.left + side, r.top + side),
                  parent, id);
}

CPoint CXYCtl::PixelOf(const CRect& r, double x, double y) {
  // Pixels grow downwards and pitch upwards, so y counts from the bottom: in a 100 pixel square
  // (0.5, 0.5) lies at (75, 25).
  return CPoint(r.left + (int)((r.right - r.left) * (x + 1) / 2), r.bottom - (int)((r.bottom - r.top) * (y + 1) / 2));
}

void CXYCtl::PointAt(CPoint p, int w, int h, bool shift, bool xAxis, double* px, double* py) {
  double x = xAxis && w > 0 ? 2.0 * p.x / w - 1 : 0;
  double y = h > 0 ? 1 - 2.0 * p.y / h : 0;
  // The captured mouse can report positions beyond the edges.
  x = std::clamp(x, -1.0, 1.0);
  y = std::clamp(y, -1.0, 1.0);
  // For (0.5, 0.1) the distances are 0.1, 0.5 and about 0.42, so y becomes 0. With the x-axis off
  // x is 0 already, and the snap leaves y alone.
  if (shift) {
    // The nearest of the time axis, the pitch axis and the falling diagonal;
    // a tie goes to the diagonal.
    const double toTime = std::fabs(y), toPitch = std::fabs(x), toDiagonal = std::fabs(x + y) / std::sqrt(2.0);
    if (toTime < toPitch && toTime < toDiagonal)
      y = 0;
    else if (toPitch < toTime && toPitch < toDiagonal)
      x = 0;
    else
      y = -x;
  }
  *px = x;
  *py = y;
}

void CXYCtl::SetPoint(double x, double y) {
  if (x == m_x && y == m_y) return;
  // Invalidated before and after the move, so the old mark is erased and the new one drawn.
  InvalidatePoint();
  m_x = x;
  m_y = y;
  InvalidatePoint();
}

void CXYCtl::EnableXAxis(bool on) {
  m_bXAxis = on;
  if (!on) SetPoint(0, m_y);
}

void CXYCtl::InvalidatePoint() {
  if (!m_hWnd) return;
  CRect r;
  GetClientRect(&r);
  const CPoint c = PixelOf(r, m_x, m_y);
  // The mark reaches 5 pixels from its centre; the area leaves one more on each side.
  CRect area(c.x - 6, c.y - 6, c.x + 7, c.y + 7);
  InvalidateRect(&area, TRUE);
}

void CXYCtl::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillRect(&r, &m_face);
  CPen* old = dc.SelectObject(&m_shadow);
  // One less than the size, so that the last grid line falls on the last visible pixel.
  const int w = r.Width() - 1, h = r.Height() - 1;
  for (int i = 0; i <= 10; i++) {
    const int x = r.left + w * i / 10;
    dc.MoveTo(x, r.top);
    dc.LineTo(x, r.bottom);
  }
  for (int i = 0; i <= 24; i++) {
    const int y = r.top + h * i / 24;
    dc.MoveTo(r.left, y);
    dc.LineTo(r.right, y);
  }
  dc.MoveTo(r.left, r.top);
  dc.LineTo(r.right, r.bottom);
  dc.SelectStockObject(BLACK_PEN);
  dc.MoveTo(r.left + w / 2, r.top);
  dc.LineTo(r.left + w / 2, r.bottom);
  dc.MoveTo(r.left, r.top + h / 2);
  dc.LineTo(r.right, r.top + h / 2);
  dc.SelectObject(&m_point);
  const CPoint c = PixelOf(r, m_x, m_y);
  dc.SelectStockObject(NULL_BRUSH);
  // Rectangle and LineTo leave out their end coordinate, hence the extra 1 that keeps the mark
  // symmetrical.
  dc.Rectangle(c.x - 3, c.y - 3, c.x + 4, c.y + 4);
  dc.MoveTo(c.x - 5, c.y);
  dc.LineTo(c.x + 6, c.y);
  dc.MoveTo(c.x, c.y - 5);
  dc.LineTo(c.x, c.y + 6);
  // The old pen goes back so that the member pen is not left selected in the device context.
  dc.SelectObject(old);
}

void CXYCtl::OnLButtonDown(UINT flags, CPoint p) {
  CRect r;
  GetClientRect(&r);
  // ClipCursor takes screen coordinates.
  ClientToScreen(&r);
  ClipCursor(&r);
  SetCapture();
  SetFocus();
  m_bDragging = true;
  MoveTo(p, flags);
}

void CXYCtl::OnMouseMove(UINT flags, CPoint p) {
  if (m_bDragging) MoveTo(p, flags);
}

void CXYCtl::OnLButtonUp(UINT flags, CPoint p) {
  if (!m_bDragging) return;
  MoveTo(p, flags);
  EndDrag();
}

void CXYCtl::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_ESCAPE && m_bDragging) {
    // Escape stops the drag but leaves the point where it was last moved.
    EndDrag();
    return;
  }
  CWnd::OnKeyDown(ch, repeat, flags);
}

// Without this the dialog would take Escape for itself and OnKeyDown would not see it.
UINT CXYCtl::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

void CXYCtl::OnDestroy() {
  // A window destroyed during a drag must not leave the cursor confined.
  EndDrag();
  CWnd::OnDestroy();
}

BOOL CXYCtl::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_CANCELMODE) {
    EndDrag();
    *result = 0;
    return TRUE;
  }
  return CWnd::OnWndMsg(msg, w, l, result);
}

void CXYCtl::EndDrag() {
  // Several messages can end a drag; after the first the call does nothing.
  if (!m_bDragging) return;
  m_bDragging = false;
  ClipCursor(nullptr);
  if (GetCapture() == this) ReleaseCapture();
}

void CXYCtl::MoveTo(CPoint p, UINT flags) {
  CRect r;
  GetClientRect(&r);
  double x = 0, y = 0;
  PointAt(p, r.Width(), r.Height(), (flags & MK_SHIFT) != 0, m_bXAxis, &x, &y);
  // Mouse moves that give the same point do not reach the owner.
  if (x == m_x && y == m_y) return;
  SetPoint(x, y);
  if (m_pOwner) m_pOwner->OnXYMoved(x, y);
}
