/*
 * Turns mouse, keyboard and timer input into changes of one value, m_fValue, and reports them by
 * posted messages. A left press saves the value, then becomes a jump, a repeated step, a zoomed
 * popup or a drag. Dragging works on position fractions, which ValueToNorm() and NormToValue()
 * convert, and painting places the thumb from the same fraction. The release, repeat-end and
 * cancel paths clear the pressed state and give the capture back. Rectangles along the bar come
 * from AlongRect(), so other code counts pixels from the low end in either orientation.
 */
#include "CZoomFader.h"

#include <algorithm>
#include <cmath>

#include "AfxCursor.h"
#include "AfxGdi.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "CToolTipCtrl.h"
#include "CZoomedFader.h"

namespace {
constexpr char kClassName[] = "KN:ZoomFader";
constexpr UINT_PTR kRepeatTimer = 1;
}  // namespace

int CZoomFader::s_nLive = 0;
CFont* CZoomFader::s_pFont = nullptr;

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
      m_bToolTips(bToolTips) {
  m_hSizeCursor = LoadCursor(nullptr, DragIsHorizontal() ? IDC_SIZEWE : IDC_SIZENS);
  // The first live fader creates the label font and the last one deletes it. The counter is a
  // plain int, so faders must be created and destroyed on one thread.
  if (s_nLive++ == 0) {
    s_pFont = new CFont;
    s_pFont->CreateFont(14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  }
}

CZoomFader::~CZoomFader() {
  // The popup goes first because it was constructed with a pointer to this fader.
  ClosePopup();
  m_repeat.Stop();
  if (m_hWnd) DestroyWindow();
  DestroyCursor(m_hSizeCursor);
  delete m_pToolTip;
  if (--s_nLive == 0) {
    delete s_pFont;
    s_pFont = nullptr;
  }
}

BOOL CZoomFader::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId) {
  LPCSTR cls = CBaseApp::RegisterControlClass(kClassName, 0, nullptr, nullptr, nullptr);
  if (!CWnd::Create(cls, m_strLabel, dwStyle | WS_CHILD, rect, pParent, nId)) return FALSE;
  if (m_bToolTips) {
    m_pToolTip = new CToolTipCtrl;
    m_pToolTip->Create(pParent);
    m_pToolTip->AddTool(this, CString(m_strLabel.Left(79)));
  }
  return TRUE;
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

// Does nothing before the window exists. The message is posted, so the receiver runs later and
// reads whatever m_fValue holds by then; two quick changes may both be seen with the second value.
void CZoomFader::Notify(WORD nCode) {
  if (!m_hWnd) return;
  CWnd* pTo = m_pOwnerWnd ? m_pOwnerWnd : GetParent();
  if (pTo) pTo->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

// Ignores m_pOwnerWnd: key notices go to the parent even when another window receives the rest.
void CZoomFader::NotifyParent(WORD nCode) {
  if (CWnd* p = m_hWnd ? GetParent() : nullptr)
    p->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

// The value is stored even without a window, so it can be set before Create(). m_fSavedValue is
// left alone, so Escape still goes back to the value at the last press.
void CZoomFader::SetPos(float fValue, BOOL bNotify) {
  m_fValue = fValue;
  if (!m_hWnd) return;
  if (bNotify) Notify(NotifyChanged);
  Invalidate(FALSE);
}

// In log mode this equals ln(value / min) / ln(max / min): for 20 to 20000, the value 200 gives
// 1/3. Non-positive ends or values have no logarithm and give 0.
float CZoomFader::ValueToNorm(float fValue) const {
  if (m_bLogMode) {
    const double k = m_fLogFactor;
    const double lnMin = std::log((double)m_fMin * k);
    if (lnMin == 0.0 || m_fMin <= 0.0f || m_fMax <= 0.0f || fValue <= 0.0f) return 0.0f;
    const double r = std::log((double)m_fMax * k) / lnMin;
    if (r == 1.0) return 0.0f;
    return (float)((std::log((double)fValue * k) / lnMin - 1.0) / (r - 1.0));
  }
  // An empty range would divide by zero. A reversed range needs no special case: from 10 down to
  // 0, the value 5 gives -5 / -10 = 0.5.
  if (m_fMax == m_fMin) return 0.0f;
  return (fValue - m_fMin) / (m_fMax - m_fMin);
}

float CZoomFader::NormToValue(float f) const {
  if (m_bLogMode) {
    const double k = m_fLogFactor;
    const double lnMin = std::log((double)m_fMin * k);
    if (lnMin == 0.0 || m_fMin <= 0.0f || m_fMax <= 0.0f) return m_fMin;
    const double r = std::log((double)m_fMax * k) / lnMin;
    // Inverse of the log branch of ValueToNorm(), equal to min x (max / min)^f: for 20 to 20000, f
    // = 0.5 gives about 632. Equal ends make the exponent 1, which yields min.
    return (float)(std::pow((double)m_fMin * k, (r - 1.0) * f + 1.0) / k);
  }
  return m_fMin + f * (m_fMax - m_fMin);
}

// std::clamp needs its bounds in ascending order, and m_fLo may be above m_fHi.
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

// Records the size without moving the window. If called before the first paint, OnPaint() resizes
// the window to match.
void CZoomFader::SetSize(int cx, int cy, BOOL bRedraw) {
  m_nLength = m_bHorizontal ? cx : cy;
  m_nThickness = m_bHorizontal ? cy : cx;
  if (bRedraw && m_hWnd) Invalidate(FALSE);
}

CRect CZoomFader::AlongRect(int a, int b, int inset) const {
  // a..b along the long side (b exclusive), inset across it.
  if (m_bHorizontal) return CRect(a, inset, b, m_nThickness - inset);
  // Window rows count downwards, so the ends swap: with length 100, a = 0 and b = 10 become rows
  // 90 to 100, the bottom of the fader.
  return CRect(inset, m_nLength - b, m_nThickness - inset, m_nLength - a);
}

CRect CZoomFader::GetLoSquare() const {
  return m_bEndButtons ? AlongRect(0, m_nThickness, 0) : CRect();
}

CRect CZoomFader::GetHiSquare() const {
  return m_bEndButtons ? AlongRect(m_nLength - m_nThickness, m_nLength, 0) : CRect();
}

int CZoomFader::GetTravelLow() const { return (m_bEndButtons ? m_nThickness : 0) + m_nMargin; }

// The last pixel the thumb may take, hence the extra 1. With length 200, thickness 16 and margin 1
// the travel runs from 17 to 182.
int CZoomFader::GetTravelHigh() const {
  return m_nLength - (m_bEndButtons ? m_nThickness : 0) - 1 - m_nMargin;
}

int CZoomFader::GetThumbPixel() const {
  const float f = GetNormPos();
  return GetTravelLow() + (int)(f * (float)(GetTravelHigh() - GetTravelLow()));
}

// Everything is drawn into a memory bitmap and copied in one blit. OnEraseBkgnd() clears nothing,
// so the drawing must cover the whole client area.
void CZoomFader::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  if (m_bNeedsLayout) {
    // Cleared before SetWindowPos(), so a paint caused by the resize does not enter the layout
    // again.
    m_bNeedsLayout = FALSE;
    const int w = m_bHorizontal ? m_nLength : m_nThickness, h = m_bHorizontal ? m_nThickness : m_nLength;
    if (w != rc.Width() || h != rc.Height()) SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(&rc);
    CDC probe;
    probe.CreateCompatibleDC(&paint);
    CFont* old = probe.SelectObject(s_pFont);
    TEXTMETRIC tm{};
    probe.GetTextMetrics(&tm);
    probe.SelectObject(old);
    m_ptLabel = CPoint(rc.Width() / 2 - (m_strLabel.GetLength() * tm.tmAveCharWidth) / 2 - 1,
                       rc.Height() / 2 - tm.tmHeight / 2);
  }
  CDC dc;
  dc.CreateCompatibleDC(&paint);
  CBitmap bm;
  // At least one pixel each way, so that an empty client area still gives a usable bitmap.
  bm.CreateCompatibleBitmap(&paint, std::max(1, rc.Width()), std::max(1, rc.Height()));
  CBitmap* oldBm = dc.SelectObject(&bm);
  const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), lo = GetSysColor(COLOR_BTNSHADOW);
  dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
  const int a = m_bEndButtons ? m_nThickness : 0, b = m_nLength - a;
  CRect track = AlongRect(a, b, 0);
  dc.Draw3dRect(&track, hi, lo);
  if (m_bEndButtons) {
    for (int side = 0; side < 2; ++side) {
      const CRect sq = side ? GetHiSquare() : GetLoSquare();
      const BOOL pressed = side ? m_bHiPressed : m_bLoPressed;
      // Swapping the light and dark edges makes a pressed square look sunken.
      dc.Draw3dRect(&sq, pressed ? lo : hi, pressed ? hi : lo);
      CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
      const CPoint c = sq.CenterPoint();
      dc.MoveTo(sq.left + 2, c.y);
      dc.LineTo(sq.right - 2, c.y);
      // The second stroke turns the minus into a plus on the high square.
      if (side) {
        dc.MoveTo(c.x, sq.top + 2);
        dc.LineTo(c.x, sq.bottom - 2);
      }
      dc.SelectObject((HGDIOBJ)oldPen->m_hObject);
    }
  }
  // The bar, inset across the track, from the low end (or the middle) to
  // the thumb; vertical faders grow upwards.
  const int thumb = GetThumbPixel();
  const int from = m_bBipolar ? m_nLength / 2 : GetTravelLow();
  const int inset = (m_bHorizontal && m_bEndButtons) ? 2 : 1;
  // A bipolar thumb may lie on either side of the middle, so the ends are sorted: length 200 with
  // the thumb at 60 fills 60 to 100. A thumb exactly at the start draws no bar.
  const CRect bar = AlongRect(std::min(from, thumb), std::max(from, thumb), inset);
  if (!bar.IsRectEmpty()) dc.FillSolidRect(&bar, m_crBar);
  if (m_bShowLabel && m_bHorizontal && !m_strLabel.IsEmpty()) {
    CFont* old = dc.SelectObject(s_pFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_crLabel);
    dc.ExtTextOut(m_ptLabel.x, m_ptLabel.y, ETO_CLIPPED, &rc, m_strLabel, (UINT)m_strLabel.GetLength(), nullptr);
    dc.SelectObject(old);
  }
  if (!m_bPopupMode && GetFocus() == this) {
    CRect f = rc;
    f.DeflateRect(1, 1);
    dc.DrawFocusRect(&f);
  }
  paint.BitBlt(0, 0, rc.Width(), rc.Height(), &dc, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while selected into a device context, so the old one goes back
  // before bm is destroyed.
  dc.SelectObject(oldBm);
}

BOOL CZoomFader::OnSetCursor(CWnd* wnd, UINT hit, UINT message) {
  if (wnd != this) return CWnd::OnSetCursor(wnd, hit, message);
  return TRUE;  // the mouse moves set it
}

void CZoomFader::OnLButtonDown(UINT flags, CPoint p) {
  // Escape and a cancelled popup return to this value.
  m_fSavedValue = m_fValue;
  if (!m_bPopupMode) {
    SetFocus();
    SetCapture();
    Invalidate(FALSE);
  }
  // The drag is relative to this fraction, so pressing away from the thumb does not make it jump.
  m_fDragStartFraction = GetNormPos();
  m_bDragging = TRUE;
  Notify(NotifyPressed);
  const BOOL onLo = GetLoSquare().PtInRect(p), onHi = GetHiSquare().PtInRect(p);
  // A Shift-click sets its value once and starts neither drag nor repeat. A square drawn as
  // pressed stays so until FinishLeft() clears it.
  if (flags & MK_SHIFT) {
    m_bDragging = FALSE;
    if (onLo) {
      m_fValue = m_fLo;
      m_bLoPressed = TRUE;
    } else if (onHi) {
      m_fValue = m_fHi;
      m_bHiPressed = TRUE;
    } else {
      m_fValue = m_fResetValue;
    }
    Invalidate(FALSE);
    Notify(NotifyChanged);
    return;
  }
  // Tested before popup mode, so the end squares still step the value there instead of opening the
  // popup.
  if (onLo || onHi) {
    SetFocus();
    StartRepeat(p, FALSE);
    return;
  }
  if (m_bPopupMode) {
    OpenPopup();
    return;
  }
  SetCapture();
  SetFocus();
  m_ptDragStart = p;
}

void CZoomFader::OnMouseMove(UINT, CPoint p) {
  if (!m_bLoPressed && !m_bHiPressed)
    SetCursor(GetLoSquare().PtInRect(p) || GetHiSquare().PtInRect(p) ? LoadCursor(nullptr, IDC_ARROW) : m_hSizeCursor);
  Notify(NotifyMouseMoved);
  // Only a plain drag passes: a running repeat also holds the capture, and in popup mode the
  // zoomed fader does the dragging.
  if (!m_bDragging || m_bPopupMode || m_repeat.IsRunning() || CWnd::GetCapture() != this || m_nLength <= 0) return;
  // Three pixels of mouse travel per pixel of bar.
  const int delta = DragIsHorizontal() ? p.x - m_ptDragStart.x : m_ptDragStart.y - p.y;
  // With length 200, moving 60 pixels adds 60 / 600 = 0.1 to the starting fraction.
  const float f = std::clamp((float)delta / (3.0f * (float)m_nLength) + m_fDragStartFraction, 0.0f, 1.0f);
  // The limits may be narrower than the range, so the value is clamped again after the fraction.
  m_fValue = ClampToLimits(NormToValue(f));
  Invalidate(FALSE);
  Notify(NotifyChanged);
}

// Common end of a left press, used by the button release, by a repeat that ends with the left
// button down and by a finished popup. NotifyReleased is posted last, after any change notices.
void CZoomFader::FinishLeft() {
  if (m_bFocusOnRelease) {
    SetFocus();
    Invalidate(FALSE);
  }
  if (m_bHiPressed || m_bLoPressed) {
    m_bHiPressed = m_bLoPressed = FALSE;
    Invalidate(FALSE);
  }
  m_bDragging = FALSE;
  if (CWnd::GetCapture() == this) ReleaseCapture();
  Notify(NotifyReleased);
}

void CZoomFader::OnLButtonUp(UINT, CPoint) {
  m_repeat.Stop();
  FinishLeft();
}

void CZoomFader::OnRButtonDown(UINT, CPoint p) {
  if (!m_bEndButtons) {
    Notify(NotifyRightPressed);
    return;
  }
  if (GetLoSquare().PtInRect(p) || GetHiSquare().PtInRect(p)) StartRepeat(p, TRUE);
}

void CZoomFader::OnRButtonUp(UINT, CPoint) {
  m_repeat.Stop();
  if (m_bHiPressed || m_bLoPressed) {
    m_bHiPressed = m_bLoPressed = FALSE;
    Invalidate(FALSE);
  }
  // If the left button is still down, its press keeps the capture.
  if (CWnd::GetCapture() == this && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) ReleaseCapture();
  Notify(NotifyRightReleased);
}

void CZoomFader::StartRepeat(CPoint p, BOOL bRight) {
  m_bRepeatRight = bRight;
  m_fRepeatMultiplier = bRight ? 5.0f : 1.0f;
  m_bHiPressed = GetHiSquare().PtInRect(p);
  // Callers have checked that p lies in one of the squares, so not high means low.
  m_bLoPressed = !m_bHiPressed;
  SetCapture();
  // The first step comes at once; the timer supplies the later ones.
  RepeatStep();
  m_repeat.Start(this, kRepeatTimer);
}

void CZoomFader::RepeatStep() {
  // The plus square moves towards m_fHi, the minus square towards m_fLo,
  // and each stops there.
  const float target = m_bHiPressed ? m_fHi : m_fLo;
  if (m_fValue != target) {
    const float step = m_fRepeatMultiplier * std::fabs(m_fStep);
    // The direction comes from the target, not the sign of m_fStep, and the step stops at the
    // target: 0.97 plus 0.05 towards 1 gives 1.
    m_fValue = target > m_fValue ? std::min(target, m_fValue + step) : std::max(target, m_fValue - step);
  }
  Invalidate(FALSE);
  Notify(m_bRepeatRight ? NotifyRightRepeat : NotifyPressed);
  Notify(NotifyChanged);
}

void CZoomFader::EndRepeat() {
  m_repeat.Stop();
  // Ended with the left button still down (the pointer left the squares):
  // as on a left release; otherwise as on a right release.
  if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) {
    FinishLeft();
    return;
  }
  if (m_bHiPressed || m_bLoPressed) {
    m_bHiPressed = m_bLoPressed = FALSE;
    Invalidate(FALSE);
  }
  if (CWnd::GetCapture() == this) ReleaseCapture();
  Notify(NotifyRightReleased);
}

void CZoomFader::OnTimer(UINT_PTR id) {
  if (id != kRepeatTimer || !m_repeat.IsRunning()) return;
  POINT at;
  GetCursorPos(&at);
  ScreenToClient(&at);
  const CPoint p(at.x, at.y);
  // The buttons and pointer are polled on each tick, so the repeat also ends when no button
  // message arrives here.
  const BOOL held = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (GetAsyncKeyState(VK_RBUTTON) & 0x8000);
  if (!held || !(GetLoSquare().PtInRect(p) || GetHiSquare().PtInRect(p))) {
    EndRepeat();
    return;
  }
  // The timer only offers chances to step; Due() decides which ticks do.
  if (m_repeat.Due()) RepeatStep();
}

void CZoomFader::OpenPopup() {
  CRect r;
  GetWindowRect(&r);
  const BOOL vertical = !DragIsHorizontal();
  CSize offset;
  switch (m_nPlacement) {
    case 0: offset = CSize(-40, -40); break;
    case 1: offset = CSize(20, 0); break;
    case 2: offset = CSize(0, 20); break;
    case 3: offset = CSize(-20, 0); break;
    // Any other placement picks the side with more room on the screen. On a 1920 x 1080 screen, a
    // vertical drag with the fader at (100, 800) gets (10, -210), putting the popup at (110, 590).
    default: {
      const BOOL leftHalf = r.left < GetSystemMetrics(SM_CXSCREEN) / 2;
      const BOOL lowerHalf = r.top >= GetSystemMetrics(SM_CYSCREEN) / 2;
      if (vertical)
        offset = CSize(leftHalf ? 10 : -50, lowerHalf ? -210 : 10);
      else
        offset = CSize(leftHalf ? 10 : -210, lowerHalf ? -50 : 10);
    }
  }
  r.OffsetRect(offset);
  ClosePopup();
  m_pPopup = new CZoomedFader(this);
  if (!m_pPopup->Create(this, r, 0, WS_POPUP)) ClosePopup();
}

void CZoomFader::ClosePopup() {
  if (!m_pPopup) return;
  CZoomedFader* p = m_pPopup;
  // Cleared before the window is destroyed, so messages handled meanwhile find no popup and a
  // nested call returns at once.
  m_pPopup = nullptr;
  if (p->m_hWnd) p->DestroyWindow();
  delete p;
}

BOOL CZoomFader::OnCommand(WPARAM w, LPARAM l) {
  if (!m_pPopup || (HWND)l != m_pPopup->m_hWnd) return CWnd::OnCommand(w, l);
  switch (HIWORD(w)) {
    case CZoomedFader::NotifyFinished: {
      ClosePopup();
      // The pointer comes back onto the small fader's thumb.
      CRect r;
      GetWindowRect(&r);
      const float f = GetNormPos();
      // With end squares, length 200 and thickness 16, a fraction of 0.5 gives 16 + 84 = 100.
      const int offset = m_bEndButtons ? m_nThickness + (int)(f * (float)(m_nLength - 2 * m_nThickness))
                                       : (int)(f * (float)m_nLength);
      if (m_bHorizontal)
        SetCursorPos(r.left + offset, r.bottom - m_nThickness / 2);
      else
        SetCursorPos(r.left + m_nThickness / 2, r.bottom - offset);
      FinishLeft();
      break;
    }
    case CZoomedFader::NotifyChanged:
      Invalidate(TRUE);
      // Paints now instead of when the queue is empty, so the small fader keeps up with the popup.
      UpdateWindow();
      Notify(NotifyChanged);
      break;
    case CZoomedFader::NotifyMouseMoved: Notify(NotifyMouseMoved); break;
    case CZoomedFader::NotifyCancelled:
      ClosePopup();
      m_fValue = m_fSavedValue;
      Notify(NotifyChanged);
      OnCancelMode();
      break;
    default: break;
  }
  return TRUE;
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
  // Without the capture nothing happens, so Escape outside a drag restores the value but posts no
  // NotifyCancelled.
  if (CWnd::GetCapture() != this) return;
  m_repeat.Stop();
  ReleaseCapture();
  m_bDragging = m_bHiPressed = m_bLoPressed = FALSE;
  Invalidate(FALSE);
  Notify(NotifyCancelled);
}

void CZoomFader::OnKeyDown(UINT ch, UINT, UINT) {
  float step = 0.0f;
  switch (ch) {
    // Escape returns early, without the two parent notices that end the other handled keys.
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
    // The bracket keys (US layout) move by a tenth of the range: 5 for a range of 0 to 50. The
    // absolute value makes the closing bracket raise the value in a reversed range too.
    case VK_OEM_6: step = 0.1f * std::fabs(m_fMax - m_fMin); break;
    case VK_OEM_4: step = -0.1f * std::fabs(m_fMax - m_fMin); break;
    case VK_TAB: NotifyParent(GetKeyState(VK_SHIFT) < 0 ? NotifyBackTab : NotifyTab); break;
    default: return;
  }
  // Tab leaves step at 0, so it does not touch the value.
  if (step != 0.0f) SetPos(ClampToLimits(m_fValue + step), TRUE);
  // Every handled key ends with these two, also when the value did not move.
  NotifyParent(NotifyChanged);
  NotifyParent(NotifyKey);
}
