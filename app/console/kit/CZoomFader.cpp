#include "CZoomFader.h"

#include <algorithm>
#include <cmath>

#include "AfxGdi.h"
#include "CDC.h"
#include "CGdiObject.h"

namespace {
constexpr char kClassName[] = "KN:ZoomFader";
}

CZoomFader::CZoomFader(float fMin, float fMax, float fLo, float fHi, float fInitial, float fReset, BOOL bLogMode,
                       BOOL bHorizontal, LPCSTR pszLabel, LPCSTR pszText2, BOOL bPopupMode, COLORREF crSpare,
                       COLORREF crBar, BOOL bBipolar, BOOL bAxisFlip, BOOL bEndButtons, BOOL bToolTips, float fStep,
                       int nPlacement, BOOL bFocusOnRelease, COLORREF crLabel, BOOL bShowLabel)
    : m_fMin(fMin),
      m_fMax(fMax),
      m_fLo(fLo),
      m_fHi(fHi),
      m_fResetValue(fReset),
      m_fValue(fInitial),
      m_fSavedValue(fInitial),
      // ln(min) would be 0 for a range starting at 1; the factor cancels out.
      m_fLogFactor(bLogMode && fMin == 1.0f ? 2.0f : 1.0f),
      m_bLogMode(bLogMode),
      m_bHorizontal(bHorizontal),
      m_strLabel(pszLabel ? pszLabel : ""),
      m_strText2(pszText2 ? pszText2 : ""),
      m_bPopupMode(bPopupMode),
      m_bAxisFlip(bAxisFlip),
      m_bEndButtons(bEndButtons),
      m_fStep(fStep != 0.0f ? fStep : 0.05f * (fMax - fMin)),
      m_nPlacement(nPlacement),
      m_crSpare(crSpare),
      m_crBar(crBar),
      m_crLabel(crLabel),
      m_bBipolar(bBipolar),
      m_bFocusOnRelease(bFocusOnRelease),
      m_bShowLabel(bShowLabel),
      m_bToolTips(bToolTips) {}

CZoomFader::~CZoomFader() = default;

BOOL CZoomFader::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId) {
  WNDCLASS wc{};
  wc.lpfnWndProc = AfxWndProc;
  wc.lpszClassName = kClassName;
  if (!AfxRegisterClass(&wc)) return FALSE;
  return CWnd::Create(kClassName, m_strLabel, dwStyle | WS_CHILD, rect, pParent, nId);
}

int CZoomFader::OnCreate(LPCREATESTRUCT cs) {
  if (cs) {
    m_nLength = m_bHorizontal ? cs->cx : cs->cy;
    m_nThickness = m_bHorizontal ? cs->cy : cs->cx;
  }
  return 0;
}

void CZoomFader::OnSize(UINT, int cx, int cy) {
  m_nLength = m_bHorizontal ? cx : cy;
  m_nThickness = m_bHorizontal ? cy : cx;
}

void CZoomFader::Notify(WORD nCode) {
  if (!m_hWnd) return;
  CWnd* pTo = m_pOwnerWnd ? m_pOwnerWnd : GetParent();
  if (pTo) pTo->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

void CZoomFader::NotifyParent(WORD nCode) {
  if (CWnd* p = m_hWnd ? GetParent() : nullptr)
    p->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

void CZoomFader::SetPos(float fValue, BOOL bNotify) {
  m_fValue = fValue;
  if (!m_hWnd) return;
  if (bNotify) Notify(NotifyChanged);
  Invalidate(FALSE);
}

float CZoomFader::ValueToNorm(float fValue) const {
  if (m_bLogMode) {
    const double k = m_fLogFactor;
    const double lnMin = std::log((double)m_fMin * k);
    const double r = std::log((double)m_fMax * k) / lnMin;
    if (fValue <= 0.0f || r == 1.0) return 0.0f;
    return (float)((std::log((double)fValue * k) / lnMin - 1.0) / (r - 1.0));
  }
  if (m_fMax == m_fMin) return 0.0f;
  return (fValue - m_fMin) / (m_fMax - m_fMin);
}

float CZoomFader::NormToValue(float f) const {
  if (m_bLogMode) {
    const double k = m_fLogFactor;
    const double lnMin = std::log((double)m_fMin * k);
    const double r = std::log((double)m_fMax * k) / lnMin;
    return (float)(std::pow((double)m_fMin * k, (r - 1.0) * f + 1.0) / k);
  }
  return m_fMin + f * (m_fMax - m_fMin);
}

float CZoomFader::ClampToLimits(float fValue) const {
  return std::clamp(fValue, std::min(m_fLo, m_fHi), std::max(m_fLo, m_fHi));
}

void CZoomFader::SetBarColour(COLORREF c) {
  m_crBar = c;
  if (m_hWnd) Invalidate(FALSE);
}
void CZoomFader::SetLabelColour(COLORREF c) {
  m_crLabel = c;
  if (m_hWnd) Invalidate(FALSE);
}
void CZoomFader::SetSpareColour(COLORREF c) {
  m_crSpare = c;
  if (m_hWnd) Invalidate(FALSE);
}

void CZoomFader::SetSize(int cx, int cy, BOOL bRedraw) {
  m_nLength = m_bHorizontal ? cx : cy;
  m_nThickness = m_bHorizontal ? cy : cx;
  if (bRedraw && m_hWnd) Invalidate(FALSE);
}

void CZoomFader::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
  dc.Draw3dRect(&rc, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  // The bar, inset by one pixel across the track, from the low end (or the
  // middle) to the thumb; vertical faders grow upwards.
  const int lo = m_nMargin, travel = std::max(0, m_nLength - 1 - 2 * m_nMargin);
  const float f = std::clamp(GetNormPos(), 0.0f, 1.0f);
  const int thumb = lo + (int)(f * (float)travel);
  const int mid = m_nLength / 2;
  int a = m_bBipolar ? std::min(mid, thumb) : lo, b = m_bBipolar ? std::max(mid, thumb) : thumb;
  CRect bar = m_bHorizontal ? CRect(a, 1, b, rc.bottom - 1) : CRect(1, m_nLength - b, rc.right - 1, m_nLength - a);
  if (!bar.IsRectEmpty()) dc.FillSolidRect(&bar, m_crBar);
  if (m_bShowLabel && m_bHorizontal && !m_strLabel.IsEmpty()) {
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_crLabel);
    dc.DrawText(m_strLabel, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void CZoomFader::OnLButtonDown(UINT flags, CPoint p) {
  m_fSavedValue = m_fValue;
  SetCapture();
  m_fDragStartFraction = GetNormPos();
  m_bDragging = TRUE;
  Notify(NotifyPressed);
  if (flags & MK_SHIFT) {
    m_bDragging = FALSE;
    m_fValue = m_fResetValue;
    Invalidate(FALSE);
    Notify(NotifyChanged);
    return;
  }
  // The zoom popup of the console kit is not part of this control yet: a
  // press in popup mode drags in place as well.
  m_ptDragStart = p;
}

void CZoomFader::OnMouseMove(UINT, CPoint p) {
  Notify(NotifyMouseMoved);
  if (!m_bDragging || CWnd::GetCapture() != this || m_nLength <= 0) return;
  // Three pixels of mouse travel per pixel of bar.
  const int delta = DragIsHorizontal() ? p.x - m_ptDragStart.x : m_ptDragStart.y - p.y;
  const float f = std::clamp((float)delta / (3.0f * (float)m_nLength) + m_fDragStartFraction, 0.0f, 1.0f);
  m_fValue = ClampToLimits(NormToValue(f));
  Invalidate(FALSE);
  Notify(NotifyChanged);
}

void CZoomFader::OnLButtonUp(UINT, CPoint) {
  if (m_bFocusOnRelease) SetFocus();
  m_bDragging = FALSE;
  if (CWnd::GetCapture() == this) ReleaseCapture();
  Notify(NotifyReleased);
}

void CZoomFader::OnRButtonDown(UINT, CPoint) {
  if (!m_bEndButtons) Notify(NotifyRightPressed);
}

void CZoomFader::OnRButtonUp(UINT, CPoint) {
  if (m_bHiPressed || m_bLoPressed) {
    m_bHiPressed = m_bLoPressed = FALSE;
    Invalidate(FALSE);
  }
  Notify(NotifyRightReleased);
}

BOOL CZoomFader::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_CANCELMODE) {
    OnCancelMode();
    *result = 0;
    return TRUE;
  }
  return CWnd::OnWndMsg(msg, w, l, result);
}

void CZoomFader::OnCancelMode() {
  if (CWnd::GetCapture() != this) return;
  ReleaseCapture();
  m_bDragging = m_bHiPressed = m_bLoPressed = FALSE;
  Invalidate(FALSE);
  Notify(NotifyCancelled);
}

void CZoomFader::OnKeyDown(UINT ch, UINT, UINT) {
  float step = 0.0f;
  switch (ch) {
    case VK_ESCAPE:
      m_fValue = m_fSavedValue;
      Invalidate(FALSE);
      Notify(NotifyChanged);
      OnCancelMode();
      return;
    case VK_OEM_PLUS:
    case VK_ADD: step = 1.0f; break;
    case VK_OEM_MINUS:
    case VK_SUBTRACT: step = -1.0f; break;
    case VK_OEM_6: step = 0.1f * std::fabs(m_fMax - m_fMin); break;
    case VK_OEM_4: step = -0.1f * std::fabs(m_fMax - m_fMin); break;
    case VK_TAB: NotifyParent(GetKeyState(VK_SHIFT) < 0 ? NotifyBackTab : NotifyTab); break;
    default: return;
  }
  if (step != 0.0f) SetPos(ClampToLimits(m_fValue + step), TRUE);
  // Every handled key ends with these two, also when the value did not move.
  NotifyParent(NotifyChanged);
  NotifyParent(NotifyKey);
}
