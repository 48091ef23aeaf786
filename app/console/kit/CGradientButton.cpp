#include "CGradientButton.h"

#include <algorithm>

#include "AfxCursor.h"
#include "AfxGdi.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "COffscreenDC.h"
#include "VnxDraw.h"

namespace {
constexpr char kClassName[] = "KN:GradientButton";
}  // namespace

CGradientButton::CGradientButton(int nKind) : m_nKind(nKind) {
  m_hFont = (HFONT)g_fontNormal.m_hObject;
  MeasureLineHeight();
}

CGradientButton::~CGradientButton() {
  if (m_hWnd) DestroyWindow();
}

BOOL CGradientButton::Create(LPCSTR pszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId,
                             UINT nBitmapId) {
  LPCSTR cls = CBaseApp::RegisterControlClass(kClassName, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
  m_nBitmapId = nBitmapId;
  return CreateButton(cls, pszCaption, dwStyle, rect, pParent, nId);
}

void CGradientButton::MeasureLineHeight() {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* old = m_hFont ? dc.SelectObject(CFont::FromHandle(m_hFont)) : nullptr;
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  if (old) dc.SelectObject(old);
  m_nLineHeight = std::max(8, (int)(tm.tmHeight + tm.tmExternalLeading));
}

void CGradientButton::RenderBackground(COffscreenDC* pDC, int nKind, COLORREF cr1, COLORREF cr2) {
  CRect rc;
  GetClientRect(&rc);
  if (nKind == 1) {
    GradientFillVert(pDC, &rc, ScaleColor(cr1, 70, 100), cr1, cr1);
    return;
  }
  CClientDC target(this);
  pDC->Begin(&target, rc.Width(), rc.Height());
  GradientFillVertDithered(pDC, &rc, cr1, cr2, cr1);
}

void CGradientButton::SetBackgroundImages(CDC* pUnchecked, CDC* pChecked) {
  m_pUnchecked = pUnchecked;
  m_pChecked = pChecked;
  if (m_hWnd) Invalidate(TRUE);
}

void CGradientButton::SetShowFocus(BOOL b) {
  m_bShowFocus = b;
  if (m_hWnd) Invalidate(TRUE);
}

BOOL CGradientButton::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  switch (msg) {
    case WM_CANCELMODE: OnCancelMode(); *result = 0; return TRUE;
    default: return CKitButton::OnWndMsg(msg, w, l, result);
  }
}

void CGradientButton::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  const BOOL enabled = IsWindowEnabled();
  const COLORREF text = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_BTNSHADOW);
  const COLORREF back =
      enabled && m_nChecked && m_bPressed ? GetSysColor(COLOR_BTNHIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
  dc.SetTextColor(text);
  dc.SetBkColor(back);
  if (CDC* image = m_nChecked ? m_pChecked : m_pUnchecked)
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), image, 0, 0, SRCCOPY);
  else
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
  // A blinking button shows its background alone one phase in four (the
  // window keeps its last picture, so the background is always drawn).
  if (!IsHidden()) {
    const int push = m_bPressed ? 1 : 0;
    if (m_nKind == 1 || m_nKind == 2) {
      CRect r = rc;
      r.DeflateRect(4, 4);
      r.OffsetRect(push, 0);
      dc.SetBkMode(TRANSPARENT);
      CFont* old = m_hFont ? dc.SelectObject(CFont::FromHandle(m_hFont)) : nullptr;
      CString s;
      GetWindowText(s);
      const int y = (r.top + r.bottom - m_nLineHeight) / 2;
      if (s.GetLength() == 1 || (GetStyle() & BS_CENTER) == BS_CENTER) {
        dc.SetTextAlign(TA_CENTER);
        dc.TextOut((r.left + r.right) / 2, y, s);
        dc.SetTextAlign(TA_LEFT);
      } else {
        dc.TextOut(r.left, y, s);
      }
      if (old) dc.SelectObject(old);
    } else {
      DrawBitmapResource(dc, rc, enabled);
    }
  }
  if (m_bBordered) dc.DrawEdge(&rc, m_bPressed ? EDGE_SUNKEN : EDGE_RAISED, BF_SOFT | BF_RECT);
  if (m_bShowFocus || GetFocus() == this) {
    CRect f = rc;
    f.DeflateRect(1, 1);
    dc.DrawFocusRect(&f);
  }
}

void CGradientButton::OnLButtonDown(UINT flags, CPoint) {
  m_nMouseFlags = flags;
  SetFocus();
  if (!m_bClickable) return;
  SetCapture();
  m_nStateAtPress = m_nChecked;
  m_bDoubleClickPress = FALSE;
  if (!m_bPressed) {
    m_bPressed = TRUE;
    Post(NotifyPressed);
    Redraw();
  }
}

void CGradientButton::OnLButtonDblClk(UINT flags, CPoint) {
  m_nMouseFlags = flags;
  if (!m_bClickable) return;
  SetCapture();
  m_nStateAtPress = m_nChecked;
  m_bDoubleClickPress = TRUE;
  if (!m_bPressed) {
    m_bPressed = TRUE;
    Redraw();
  }
}

void CGradientButton::OnMouseMove(UINT flags, CPoint p) {
  m_nMouseFlags = flags;
  if (CWnd::GetCapture() != this) return;
  TrackLook(p);
}

void CGradientButton::OnLButtonUp(UINT flags, CPoint p) {
  m_nMouseFlags = flags;
  if (CWnd::GetCapture() != this) return;
  ReleaseCapture();
  if (!PointInside(p)) {
    OnCancelMode();
    return;
  }
  if (m_bDoubleClickPress) {
    m_bPressed = m_nChecked != 0;
    Post(NotifyDoubleClicked);
    Redraw();
    return;
  }
  if (GetStyle() & 0xB)
    SetCheck(m_nChecked ? 0 : 1);
  else
    m_bPressed = FALSE;
  Post(NotifyClicked);
  Redraw();
}

void CGradientButton::OnCancelMode() {
  if (CWnd::GetCapture() == this) ReleaseCapture();
  if (m_nChecked != m_nStateAtPress) m_nChecked = m_nStateAtPress;
  const BOOL look = m_nChecked != 0;
  if (look != m_bPressed) {
    m_bPressed = look;
    Redraw();
  }
}

void CGradientButton::OnRButtonDown(UINT flags, CPoint) { m_nMouseFlags = flags; }

void CGradientButton::OnRButtonUp(UINT flags, CPoint) {
  m_nMouseFlags = flags;
  Post(NotifyRightReleased);
}

void CGradientButton::OnKeyDown(UINT ch, UINT, UINT) {
  switch (ch) {
    case VK_RETURN:
      m_nChecked = m_nChecked ? 0 : 1;
      m_bPressed = m_nChecked != 0;
      Invalidate(TRUE);
      Post(NotifyKey);
      break;
    case VK_TAB:
    case VK_ESCAPE:
    case VK_APPS: Post(NotifyKey); break;
    default: break;
  }
}

