/*
 * Keeps a position within limits and draws it as a pointer on a round body. SetPos and the two
 * drag conversions, PosFromVertical and PosFromAngle, set m_fPos and then call UpdatePointer,
 * which works out the pointer's tip and says whether it moved to another pixel; callers repaint on
 * that answer. A press chooses the kind of drag by its distance from the centre, and OnMouseMove
 * goes on with that kind until the release.
 */
#include "CMFC_Knob2.h"

#include <cmath>
#include <numbers>

#include "AfxCursor.h"
#include "AfxGdi.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "CursorRes.h"

namespace {
constexpr char kClassName[] = "KN:MFC_Knob2";
constexpr double kPi = std::numbers::pi;
// The integer part, plus one above a half (a half rounds down).
int RoundHalfDown(double v) {
  // 2.5 gives 2 and 2.6 gives 3; floor makes -2.5 give -3.
  const double f = std::floor(v);
  return (int)f + (v - f > 0.5 ? 1 : 0);
}
}  // namespace

int CMFC_Knob2::s_nDragMode = 0;
int CMFC_Knob2::s_nAccumulator = 0;
CPoint CMFC_Knob2::s_ptAnchor, CMFC_Knob2::s_ptLast;
int CMFC_Knob2::s_nLive = 0;
HCURSOR CMFC_Knob2::s_hDragCursor = nullptr;

CMFC_Knob2::CMFC_Knob2() : m_crBack(GetSysColor(COLOR_BTNFACE)) {
  if (s_nLive++ == 0) s_hDragCursor = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_CURSOR_DRAG_VERTICAL));
}

CMFC_Knob2::~CMFC_Knob2() {
  if (m_hWnd) DestroyWindow();
  if (--s_nLive == 0 && s_hDragCursor) {
    DestroyCursor(s_hDragCursor);
    s_hDragCursor = nullptr;
  }
}

BOOL CMFC_Knob2::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId) {
  // Without CS_DBLCLKS no double-click would arrive. With a null class cursor, the system does not
  // put a class cursor back over the one OnMouseMove sets.
  LPCSTR cls = CBaseApp::RegisterControlClass(kClassName, CS_DBLCLKS, nullptr, nullptr, nullptr);
  return CWnd::Create(cls, "", dwStyle | WS_CHILD, rect, pParent, nId);
}

void CMFC_Knob2::Post(WORD nCode) {
  if (CWnd* p = GetParent()) p->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

void CMFC_Knob2::Send(WORD nCode) {
  if (CWnd* p = GetParent()) p->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

void CMFC_Knob2::Init(float fMin, float fMax, float fPos, float, float fLimitLow, float fLimitHigh, int nRadius, int,
                      int, int, int, COLORREF crBack, COLORREF crKnob) {
  m_fMin = fMin;
  m_fMax = fMax;
  m_fPos = fPos;
  m_fLimitLow = fLimitLow;
  m_fLimitHigh = fLimitHigh;
  m_nRadius = nRadius;
  m_crBack = crBack;
  m_crKnob = crKnob;
  m_bDragging = FALSE;
  m_bHasFocus = FALSE;
}

BOOL CMFC_Knob2::GetClickPoint(CPoint* pPoint) const {
  if (m_ptClick.x == -1) return FALSE;
  if (pPoint) *pPoint = m_ptClick;
  return TRUE;
}

void CMFC_Knob2::SetDefaultValue(float fValue) {
  // std::clamp needs its bounds in order, and Init accepts a range that runs downwards.
  const float lo = std::min(m_fMin, m_fMax), hi = std::max(m_fMin, m_fMax);
  m_fDefault = std::clamp(fValue, lo, hi);
}

// With a range of 0 to 1, SetMin(5) lifts the position to 5 and then the maximum to 6. The limits
// stay as they were.
void CMFC_Knob2::SetMin(float fValue) {
  m_fMin = fValue;
  if (m_fPos < m_fMin) m_fPos = m_fMin;
  if (m_fMax <= m_fMin) m_fMax = m_fMin + 1.0f;
}

void CMFC_Knob2::SetMax(float fValue) {
  m_fMax = fValue;
  if (m_fPos > m_fMax) m_fPos = m_fMax;
  if (m_fMin >= m_fMax) m_fMin = m_fMax - 1.0f;
}

void CMFC_Knob2::SetPos(float fValue, BOOL bNotify) {
  if (fValue < m_fLimitLow)
    fValue = m_fLimitLow;
  else if (fValue > m_fLimitHigh)
    fValue = m_fLimitHigh;
  if (fValue != m_fPos) {
    m_fPos = fValue;
    if (m_hWnd) Post(NotifyChanged);
  } else if (bNotify && m_hWnd) {
    Post(NotifyChanged);
  }
  // A small change can leave the tip on its pixel: the parent is told, but there is nothing to
  // repaint.
  if (UpdatePointer() && m_hWnd) Invalidate(FALSE);
}

void CMFC_Knob2::SetKnobColor(COLORREF c) {
  m_crKnob = c;
  if (m_hWnd) Invalidate(FALSE);
}

void CMFC_Knob2::SetHold(BOOL b) {
  m_bHold = b;
  if (m_hWnd) Invalidate(TRUE);
}

float CMFC_Knob2::Fraction(float fValue) const {
  const float span = m_fMax - m_fMin;
  return span == 0.0f ? 0.0f : (fValue - m_fMin) / span;
}

void CMFC_Knob2::Geometry() {
  CRect rc;
  if (m_hWnd) GetClientRect(&rc);
  m_nRadius = rc.Width() / 2;
  m_nCentreX = m_nCentreY = rc.Width() / 2;
}

BOOL CMFC_Knob2::UpdatePointer() {
  if (m_bGeometryStale && m_hWnd) {
    Geometry();
    m_bGeometryStale = FALSE;
  }
  // Counter-clockwise from the right, so 3 pi / 2 is straight down. With an offset of 0.4,
  // fraction 0 stands 0.4 radians to the left of that, 0.5 straight up, and 1 stands 0.4 radians
  // to the right of it. In a 40-pixel knob the tip at 0.5 is 20, 3.
  const double angle = (3.0 * kPi / 2.0 - m_dAngleOffset) - Fraction(m_fPos) * (2.0 * kPi - 2.0 * m_dAngleOffset);
  const double r = m_nRadius - 3;
  const CPoint tip(RoundHalfDown(m_nCentreX + r * std::cos(angle)), RoundHalfDown(m_nCentreY - r * std::sin(angle)));
  if (tip == m_ptTip) return FALSE;
  m_ptTip = tip;
  return TRUE;
}

float CMFC_Knob2::Clamp(float v, BOOL bNoLimits) const {
  if (v < m_fMin)
    v = m_fMin;
  else if (v > m_fMax)
    v = m_fMax;
  if (!bNoLimits) {
    if (v < m_fLimitLow)
      v = m_fLimitLow;
    else if (v > m_fLimitHigh)
      v = m_fLimitHigh;
  }
  return v;
}

BOOL CMFC_Knob2::PosFromVertical(CPoint* pPoint, BOOL bNoLimits) {
  const float step = (m_fMax - m_fMin) * 0.005f;
  // The caller's point lies the accumulated pixels above the centre. With a range of 0 to 100 and
  // a start of 40, 30 pixels up give 55. Counting from m_fDragStart keeps rounding errors from
  // adding up.
  m_fPos = Clamp(m_fDragStart + (float)(m_nCentreY - pPoint->y) * step, bNoLimits);
  return UpdatePointer();
}

BOOL CMFC_Knob2::PosFromAngle(CPoint* pPoint, BOOL bNoLimits) {
  const double dx = pPoint->x - m_nCentreX, dy = pPoint->y - m_nCentreY;
  // Clockwise from straight down: left is pi / 2, up is pi, right is 3 pi / 2.
  double a = -std::atan2(dx, dy);
  if (a < 0.0) a += 2.0 * kPi;
  // A stop keeps the value from leaping between the ends across the gap. Going past the maximum
  // from 6.0 over the bottom to 0.3 leaves m_bMaxStop set, so the minimum stop is not set and the
  // point is ignored until the pointer is back on the right side.
  if (a > 3.0 * kPi / 2.0 && !m_bMinStop) m_bMaxStop = TRUE;
  if (a < kPi / 2.0 && !m_bMaxStop) m_bMinStop = TRUE;
  if (a > kPi && a < 3.0 * kPi / 2.0) m_bMaxStop = FALSE;
  if (a > kPi / 2.0 && a < kPi) m_bMinStop = FALSE;
  if ((a < 3.0 * kPi / 2.0 && m_bMaxStop) || (a > kPi / 2.0 && m_bMinStop)) return FALSE;
  if (a < m_dAngleOffset) {
    m_fPos = m_fLimitLow;
  } else if (a > 2.0 * kPi - m_dAngleOffset) {
    m_fPos = m_fLimitHigh;
  } else {
    const double f = (a - m_dAngleOffset) / (2.0 * kPi - 2.0 * m_dAngleOffset);
    m_fPos = Clamp(m_fMin + (m_fMax - m_fMin) * (float)f, bNoLimits);
  }
  return UpdatePointer();
}

void CMFC_Knob2::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  Geometry();
  if (m_bGeometryStale) {
    UpdatePointer();
    m_bGeometryStale = FALSE;
  }
  int d = std::min(rc.Width(), rc.Height()) - 2;
  int x = rc.left + 1, y = rc.top + 1;
  CBrush body(m_bHold ? m_crKnob : GetSysColor(COLOR_BTNSHADOW));
  CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
  CBrush* oldBrush = dc.SelectObject(&body);
  dc.Ellipse(x, y, x + d, y + d);
  d -= 2;
  x += 1;
  y += 1;
  CPen white(PS_SOLID, 0, RGB(255, 255, 255));
  dc.SelectObject(&white);
  const int cx = m_nCentreX, cy = m_nCentreY;
  dc.MoveTo(m_ptTip.x - 1, m_ptTip.y);
  dc.LineTo(cx - 1, cy);
  dc.MoveTo(m_ptTip.x, m_ptTip.y - 1);
  dc.LineTo(cx, cy - 1);
  dc.MoveTo(m_ptTip);
  dc.LineTo(cx, cy);
  const int q = d / 4;
  // The rim lit from the top left and the cap sunk: black on one half,
  // the face colour on the other.
  dc.SelectStockObject(BLACK_PEN);
  // Arc runs counter-clockwise between its last two points, so lower left to upper right is the
  // bottom right half; swapping the points gives the other half.
  dc.Arc(x, y, x + d, y + d, x, y + d, x + d, y);
  dc.Arc(x + 1, y + 1, x + d - 1, y + d - 1, x + 1, y + d - 1, x + d - 1, y + 1);
  dc.Arc(cx - q, cy - q, cx + 1 + q, cy + 1 + q, cx + 1 + q, cy - q, cx - q, cy + 1 + q);
  CPen face(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
  dc.SelectObject(&face);
  dc.Arc(x, y, x + d, y + d, x + d, y, x, y + d);
  dc.Arc(x + 1, y + 1, x + d - 1, y + d - 1, x + d - 1, y + 1, x + 1, y + d - 1);
  dc.Arc(cx - q, cy - q, cx + 1 + q, cy + 1 + q, cx - q, cy + 1 + q, cx + 1 + q, cy - q);
  CBrush dot(m_crKnob);
  dc.SelectObject(&dot);
  const int s = std::max(1, q - 3);
  dc.Ellipse(cx - s, cy - s, cx + s + 1, cy + s + 1);
  // The local pens and brushes are destroyed before dc, so they must be out of it by then.
  dc.SelectObject(oldBrush);
  dc.SelectObject((HGDIOBJ)oldPen->m_hObject);
  // The paint starts from the backing image, which already holds the
  // rectangle when it was shown last time.
  if (m_bFocusShown != m_bHasFocus) {
    dc.DrawFocusRect(&rc);
    m_bFocusShown = !m_bFocusShown;
  }
}

void CMFC_Knob2::OnLButtonDown(UINT flags, CPoint p) {
  if (m_bHold) return;
  m_nMouseFlags = flags;
  m_fDragStart = m_fPos;
  const double dx = p.x - m_nCentreX, dy = p.y - m_nCentreY;
  const double dist = m_nRadius > 0 ? std::sqrt(dx * dx + dy * dy) / m_nRadius : 0.0;
  BOOL moved = FALSE;
  // With a radius of 20, a press 9 pixels from the centre starts a vertical drag, and one 12
  // pixels away a circular drag, which turns the pointer there at once.
  if (dist < 0.5) {
    s_nDragMode = 1;
    CPoint at = p;
    ClientToScreen(&at);
    s_ptAnchor = s_ptLast = at;
    const RECT column{at.x, 0, at.x + 1, GetSystemMetrics(SM_CYSCREEN)};
    ClipCursor(&column);
    s_nAccumulator = 0;
  } else {
    s_nDragMode = 0;
    moved = PosFromAngle(&p, FALSE);
  }
  SetFocus();
  SetCapture();
  m_bDragging = TRUE;
  if (moved) Invalidate(FALSE);
  Post(NotifyPressed);
  Post(NotifyChanged);
}

void CMFC_Knob2::OnMouseMove(UINT flags, CPoint p) {
  if (m_bHold) return;
  m_nMouseFlags = flags;
  if (!m_bDragging) {
    const double dx = p.x - m_nCentreX, dy = p.y - m_nCentreY;
    const BOOL centre = std::sqrt(dx * dx + dy * dy) < m_nRadius / 2.0;
    SetCursor(centre && s_hDragCursor ? s_hDragCursor : LoadCursor(nullptr, IDC_ARROW));
    return;
  }
  if (!(flags & MK_LBUTTON)) return;
  BOOL moved = FALSE;
  if (s_nDragMode == 1) {
    CPoint at = p;
    ClientToScreen(&at);
    // Putting the pointer back at the anchor lets the drag go on past the screen's edge. The move
    // this causes has no height from s_ptLast and adds nothing.
    if (at.y != s_ptLast.y) {
      if (s_hDragCursor) SetCursor(s_hDragCursor);
      // The motion since the last point measured, whether or not the
      // pointer could be put back at the anchor after it.
      s_nAccumulator += s_ptLast.y - at.y;
      CPoint v(0, m_nCentreY - s_nAccumulator);
      moved = PosFromVertical(&v, FALSE);
      s_ptLast = SetCursorPos(s_ptAnchor.x, s_ptAnchor.y) ? s_ptAnchor : at;
    }
    // Past an end the accumulator stops there, so turning back answers at once.
    const float step = (m_fMax - m_fMin) * 0.005f;
    // With a step of 0.5, a start of 40 and a high limit of 100, the accumulator is cut to 120. A
    // range of no width has step 0 and would divide by zero.
    if (step != 0.0f) {
      if (m_fPos >= m_fLimitHigh)
        s_nAccumulator = (int)((m_fLimitHigh - m_fDragStart) / step);
      else if (m_fPos <= m_fLimitLow)
        s_nAccumulator = (int)((m_fLimitLow - m_fDragStart) / step);
    }
  } else {
    moved = PosFromAngle(&p, FALSE);
  }
  if (moved) Invalidate(FALSE);
  Post(NotifyDrag);
  Post(NotifyChanged);
}

void CMFC_Knob2::OnLButtonUp(UINT, CPoint) {
  if (m_bHold) return;
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  ClipCursor(&screen);
  ReleaseCapture();
  // A stop left set would make the next circular drag ignore points on the other side.
  m_bDragging = m_bMaxStop = m_bMinStop = FALSE;
  Post(NotifyReleased);
}

void CMFC_Knob2::OnLButtonDblClk(UINT, CPoint) {
  if (m_bHold) return;
  SetPos(m_fDefault, FALSE);
  // Sent, so it reaches the parent before the change that SetPos posted; m_fPos already holds the
  // new position.
  Send(NotifyDoubleClicked);
}

void CMFC_Knob2::OnRButtonDown(UINT flags, CPoint p) {
  if (m_bHold || (flags & MK_LBUTTON)) return;
  m_ptClick = p;
  Post(NotifyRightPressed);
}

void CMFC_Knob2::OnKeyDown(UINT ch, UINT, UINT) {
  const float range = m_fMax - m_fMin;
  float to = m_fPos;
  BOOL listed = TRUE;
  switch (ch) {
    case VK_OEM_PLUS:
    case VK_ADD: to = m_fPos + 1.0f; break;
    case VK_OEM_MINUS:
    case VK_SUBTRACT: to = m_fPos - 1.0f; break;
    case VK_OEM_6: to = m_fPos + range * 0.1f; break;
    case VK_OEM_4: to = m_fPos - range * 0.1f; break;
    default: listed = FALSE;
  }
  if (listed) {
    // SetPos clamps and posts a change if the value moved; the next line posts one either way.
    SetPos(to, FALSE);
    Post(NotifyChanged);
  }
  Post(NotifyKey);
}

void CMFC_Knob2::OnSetFocus(CWnd*) {
  m_bHasFocus = TRUE;
  Send(NotifyFocus);
  Invalidate(TRUE);
}

void CMFC_Knob2::OnKillFocus(CWnd*) {
  m_bHasFocus = FALSE;
  Invalidate(TRUE);
}
