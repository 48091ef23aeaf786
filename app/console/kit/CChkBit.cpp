#include "CChkBit.h"

#include "AfxCursor.h"
#include "AfxGdi.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CFrameWnd.h"
#include "CGdiObject.h"
#include "VnxDraw.h"

namespace {
constexpr char kClassName[] = "KN:ChkBit";
constexpr UINT_PTR kBlinkTimer = 1, kRepeatTimer = 2;
}  // namespace

CChkBit::CChkBit(int nKind, BOOL bDoubleClickMode) : m_nKind(nKind), m_bDoubleClickMode(bDoubleClickMode) {}

CChkBit::~CChkBit() = default;

BOOL CChkBit::CreateCommon(LPCSTR pszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId) {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = AfxWndProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  if (!AfxRegisterClass(&wc)) return FALSE;
  m_bBordered = (dwStyle & WS_BORDER) != 0;
  return CWnd::Create(kClassName, pszCaption, (dwStyle & ~WS_BORDER) | WS_CHILD, rect, pParent, nId);
}

BOOL CChkBit::Create(LPCSTR pszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId, UINT nBitmapId) {
  m_nBitmapId = nBitmapId;
  m_hBitmap = nullptr;
  return CreateCommon(pszCaption, dwStyle, rect, pParent, nId);
}

BOOL CChkBit::Create2(LPCSTR pszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId, HBITMAP hBitmap) {
  m_nBitmapId = 0;
  m_hBitmap = hBitmap;
  return CreateCommon(pszCaption, dwStyle, rect, pParent, nId);
}

void CChkBit::Post(WORD nCode) {
  if (CWnd* p = GetParent()) p->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

void CChkBit::Redraw() {
  Invalidate(FALSE);
  UpdateWindow();
}

BOOL CChkBit::PointInside(CPoint p) const {
  CRect rc;
  GetClientRect(&rc);
  return rc.PtInRect(p);
}

void CChkBit::SetCheck(int nState) {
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
  if (m_hWnd) Invalidate(FALSE);
}

void CChkBit::SetCheckState(int nState) {
  if ((nState & 3) == 0)
    SetCheck(0);
  else if ((nState & 3) == 1)
    SetCheck(1);
}

BOOL CChkBit::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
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
      if (l) Invalidate(TRUE);
      *result = 0;
      return TRUE;
    case WM_GETFONT: *result = (LRESULT)m_hFont; return TRUE;
    case WM_GETDLGCODE: *result = DLGC_BUTTON | DLGC_RADIOBUTTON; return TRUE;
    case WM_ENABLE:
      DefWindowProc(msg, w, l);
      Redraw();
      *result = 0;
      return TRUE;
    case WM_CANCELMODE: OnCancelMode(); *result = 0; return TRUE;
    case WM_IDLEUPDATECMDUI: {
      *result = 0;
      if (!m_bCmdUIUpdate) return TRUE;
      CWnd* parent = GetParent();
      CCmdTarget* target = dynamic_cast<CFrameWnd*>(parent);
      if (!target && parent) target = AfxGetParentFrame(parent);
      if (target) {
        CChkBitCmdUI ui;
        ui.m_nID = (UINT)GetDlgCtrlID();
        ui.m_pOther = this;
        ui.DoUpdate(target, FALSE);
      }
      return TRUE;
    }
    default: return CWnd::OnWndMsg(msg, w, l, result);
  }
}

void CChkBit::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  const BOOL enabled = IsWindowEnabled();
  COLORREF text = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_BTNSHADOW);
  COLORREF back = GetSysColor(COLOR_BTNFACE);
  if (enabled && m_nChecked && m_bPressed)
    back = m_bDoubleClicked ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_BTNHIGHLIGHT);
  dc.SetTextColor(text);
  dc.SetBkColor(back);
  dc.FillSolidRect(&rc, back);
  const int push = m_bPressed ? 1 : 0;
  const BOOL hidden = m_bBlink && m_nChecked && m_nBlinkPhase == 0;
  if (!hidden) {
    if (m_nKind == 1) {
      CRect r = rc;
      r.DeflateRect(4, 4);
      r.OffsetRect(push, 0);
      CFont* font = m_hFont ? CFont::FromHandle(m_hFont) : &g_fontNormal;
      CFont* old = dc.SelectObject(font);
      const DWORD align = GetStyle() & BS_CENTER;
      const UINT fmt = DT_SINGLELINE | DT_VCENTER | (align == BS_CENTER ? DT_CENTER : align == BS_RIGHT ? DT_RIGHT : DT_LEFT);
      CString s;
      GetWindowText(s);
      dc.SetBkMode(TRANSPARENT);
      dc.DrawText(s, &r, fmt);
      dc.SelectObject(old);
    } else {
      HBITMAP hbm = m_hBitmap;
      HBITMAP loaded = nullptr;
      if (!hbm && m_nBitmapId)
        hbm = loaded = LoadSysColorBitmap(nullptr, MAKEINTRESOURCE(m_nBitmapId), !enabled, COLOR_BTNTEXT,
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
      }
      if (loaded) DeleteObject(loaded);
    }
  }
  if (m_bBordered) {
    if (m_bPressed) {
      dc.DrawEdge(&rc, EDGE_SUNKEN, BF_SOFT | BF_TOPLEFT);
      dc.DrawEdge(&rc, BDR_RAISEDOUTER, BF_SOFT | BF_BOTTOMRIGHT);
    } else {
      dc.DrawEdge(&rc, EDGE_RAISED, BF_SOFT | BF_RECT);
    }
  }
}

void CChkBit::OnLButtonDown(UINT, CPoint) {
  if (m_bAutoRepeat) {
    if (CWnd::GetCapture()) return;
    SetCapture();
    m_bPressed = TRUE;
    Redraw();
    // The first click is reported at once, the next after the first delay.
    m_bRepeating = TRUE;
    Post(NotifyClicked);
    Post(NotifyPushed);
    m_repeat.Start(this, kRepeatTimer);
    return;
  }
  SetCapture();
  m_bDoubleClicked = FALSE;
  m_nStateAtPress = m_nChecked;
  if (!m_bPressed) {
    m_bPressed = TRUE;
    Redraw();
    Post(NotifyPushed);
  }
}

void CChkBit::OnLButtonDblClk(UINT flags, CPoint p) {
  if (!m_bDoubleClickMode) {
    OnLButtonDown(flags, p);
    return;
  }
  if (!m_bPressed) Post(NotifyClicked);
  Post(NotifyDoubleClicked);
  m_bDoubleClicked = TRUE;
  m_bPressed = TRUE;
  m_nChecked = TRUE;
  Redraw();
}

void CChkBit::OnMouseMove(UINT flags, CPoint p) {
  if (CWnd::GetCapture() != this) return;
  if (m_bAutoRepeat) {
    if (m_bRepeating && !PointInside(p)) StopRepeat();
    return;
  }
  if (!(flags & MK_LBUTTON)) return;
  // Inside it looks the opposite of its state at the press, outside as that state.
  const BOOL look = PointInside(p) ? !m_nStateAtPress : m_nStateAtPress != 0;
  if (look != m_bPressed) {
    m_bPressed = look;
    Redraw();
  }
}

void CChkBit::OnLButtonUp(UINT, CPoint p) {
  if (m_bAutoRepeat) {
    // The repeats end as soon as the button is up.
    if (m_bRepeating) StopRepeat();
    return;
  }
  if ((m_bDoubleClickMode && m_bDoubleClicked) || CWnd::GetCapture() != this) return;
  ReleaseCapture();
  if (!PointInside(p)) {
    if (m_nChecked != m_nStateAtPress) m_nChecked = m_nStateAtPress;
    m_bPressed = m_nChecked != 0;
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

void CChkBit::OnRButtonDown(UINT, CPoint) {
  SetCapture();
  Default();
}

void CChkBit::OnRButtonUp(UINT, CPoint) {
  if (CWnd::GetCapture() == this) {
    ReleaseCapture();
    Post(NotifyRightReleased);
  }
  Default();
}

void CChkBit::OnCancelMode() {
  if (m_bRepeating) {
    StopRepeat();
    return;
  }
  if (CWnd::GetCapture() == this) ReleaseCapture();
  if (!m_bAutoRepeat && m_nChecked != m_nStateAtPress) {
    m_nChecked = m_nStateAtPress;
    m_bPressed = m_nChecked != 0;
    Redraw();
  }
}

void CChkBit::StopRepeat() {
  m_bRepeating = FALSE;
  m_repeat.Stop();
  if (CWnd::GetCapture() == this) ReleaseCapture();
  m_bPressed = FALSE;
  Redraw();
}

void CChkBit::OnTimer(UINT_PTR id) {
  if (id == kBlinkTimer) {
    m_nBlinkPhase = (m_nBlinkPhase + 1) % 4;
    Redraw();
    return;
  }
  if (id != kRepeatTimer || !m_bRepeating) return;
  POINT at;
  GetCursorPos(&at);
  ScreenToClient(&at);
  if (CWnd::GetCapture() != this || !(GetAsyncKeyState(VK_LBUTTON) & 0x8000) || !PointInside(CPoint(at.x, at.y))) {
    StopRepeat();
    return;
  }
  if (!m_repeat.Due()) return;
  Post(NotifyClicked);
  Post(NotifyPushed);
}

void CChkBitCmdUI::Enable(BOOL bOn) {
  m_bEnableChanged = TRUE;
  if (m_pOther) m_pOther->EnableWindow(bOn);
}

void CChkBitCmdUI::SetCheck(int nCheck) {
  if (auto* b = dynamic_cast<CChkBit*>(m_pOther)) b->SetCheck(nCheck);
}

void CChkBitCmdUI::SetText(LPCSTR pszText) {
  if (m_pOther) m_pOther->SetWindowText(pszText);
}
