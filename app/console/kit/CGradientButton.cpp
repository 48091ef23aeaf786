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
constexpr UINT_PTR kBlinkTimer = 1;
}  // namespace

CGradientButton::CGradientButton(int nKind) : m_nKind(nKind), m_hFont((HFONT)g_fontNormal.m_hObject) {
  MeasureLineHeight();
}

CGradientButton::~CGradientButton() {
  if (m_hWnd) DestroyWindow();
}

BOOL CGradientButton::Create(LPCSTR pszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId,
                             UINT nBitmapId) {
  LPCSTR cls = CBaseApp::RegisterControlClass(kClassName, CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
  m_bBordered = (dwStyle & WS_BORDER) != 0;
  m_nBitmapId = nBitmapId;
  return CWnd::Create(cls, pszCaption, (dwStyle & ~WS_BORDER) | WS_CHILD, rect, pParent, nId);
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

void CGradientButton::Post(WORD nCode) {
  if (CWnd* p = m_hWnd ? GetParent() : nullptr)
    p->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

void CGradientButton::Redraw() {
  Invalidate(FALSE);
  UpdateWindow();
}

BOOL CGradientButton::Inside(CPoint p) const {
  CRect rc;
  GetClientRect(&rc);
  return rc.PtInRect(p);
}

void CGradientButton::SetCheck(int nState) {
  if (nState == m_nChecked) return;
  m_nChecked = nState;
  m_bPressed = nState != 0;
  if (m_bBlink && m_hWnd) {
    m_nBlinkPhase = 1;
    if (nState)
      SetTimer(kBlinkTimer, 250);
    else
      KillTimer(kBlinkTimer);
  }
  Post(NotifyChanged);
  if (m_hWnd) Invalidate(FALSE);
}

void CGradientButton::SetCheckState(int nState) {
  if ((nState & 3) == 0)
    SetCheck(0);
  else if ((nState & 3) == 1)
    SetCheck(1);
}

void CGradientButton::SetShowFocus(BOOL b) {
  m_bShowFocus = b;
  if (m_hWnd) Invalidate(TRUE);
}

BOOL CGradientButton::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  switch (msg) {
    case BM_SETCHECK: SetCheck((int)w); *result = 0; return TRUE;
    case BM_GETCHECK:
    case BM_GETSTATE: *result = m_nChecked; return TRUE;
    case BM_SETSTATE: SetCheckState((int)w); *result = 0; return TRUE;
    case WM_SETTEXT:
      DefWindowProc(msg, w, l);
      Redraw();
      *result = 0;
      return TRUE;
    case WM_SETFONT:
      m_hFont = (HFONT)w;
      MeasureLineHeight();
      if (l) Invalidate(TRUE);
      *result = 0;
      return TRUE;
    case WM_GETFONT: *result = (LRESULT)m_hFont; return TRUE;
    case WM_GETDLGCODE: *result = DLGC_BUTTON | DLGC_RADIOBUTTON; return TRUE;
    case WM_ENABLE:
      DefWindowProc(msg, w, l);
      Invalidate(FALSE);
      *result = 0;
      return TRUE;
    case WM_CANCELMODE: OnCancelMode(); *result = 0; return TRUE;
    default: return CWnd::OnWndMsg(msg, w, l, result);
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
  const BOOL hidden = m_bBlink && m_nChecked && m_nBlinkPhase == 0;
  if (!hidden) {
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
    } else if (m_nBitmapId) {
      HBITMAP hbm = LoadSysColorBitmap(nullptr, MAKEINTRESOURCE(m_nBitmapId), !enabled, COLOR_BTNTEXT,
                                       COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT);
      if (CBitmap* bm = hbm ? CBitmap::FromHandle(hbm) : nullptr) {
        BITMAP info{};
        bm->GetBitmap(&info);
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* old = mem.SelectObject(bm);
        if (info.bmWidth > rc.Width() || info.bmHeight > rc.Height())
          dc.StretchBlt(push + 1, push + 1, rc.Width(), rc.Height(), &mem, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        else
          dc.BitBlt((rc.Width() - info.bmWidth) / 2 + push, (rc.Height() - info.bmHeight) / 2 + push, info.bmWidth,
                    info.bmHeight, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(old);
        DeleteObject(hbm);
      }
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
  // Inside it looks the opposite of its state at the press, outside as that state.
  const BOOL look = Inside(p) ? !m_nStateAtPress : m_nStateAtPress != 0;
  if (look != m_bPressed) {
    m_bPressed = look;
    Redraw();
  }
}

void CGradientButton::OnLButtonUp(UINT flags, CPoint p) {
  m_nMouseFlags = flags;
  if (CWnd::GetCapture() != this) return;
  ReleaseCapture();
  if (!Inside(p)) {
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

void CGradientButton::OnTimer(UINT_PTR id) {
  if (id != kBlinkTimer) return;
  m_nBlinkPhase = (m_nBlinkPhase + 1) % 4;
  Redraw();
}
