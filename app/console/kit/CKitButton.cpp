#include "CKitButton.h"

#include "AfxGdi.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "VnxDraw.h"

BOOL CKitButton::CreateButton(LPCSTR pszClass, LPCSTR pszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParent,
                              UINT nId) {
  m_bBordered = (dwStyle & WS_BORDER) != 0;
  return CWnd::Create(pszClass, pszCaption, (dwStyle & ~WS_BORDER) | WS_CHILD, rect, pParent, nId);
}

void CKitButton::Post(WORD nCode) {
  if (CWnd* p = m_hWnd ? GetParent() : nullptr)
    p->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

void CKitButton::Redraw() {
  Invalidate(FALSE);
  UpdateWindow();
}

BOOL CKitButton::PointInside(CPoint p) const {
  CRect rc;
  GetClientRect(&rc);
  return rc.PtInRect(p);
}

void CKitButton::SetCheck(int nState) {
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
  OnCheckChanged();
  if (m_hWnd) Invalidate(FALSE);
}

void CKitButton::SetCheckState(int nState) {
  if ((nState & 3) == 0)
    SetCheck(0);
  else if ((nState & 3) == 1)
    SetCheck(1);
}

void CKitButton::TrackLook(CPoint p) {
  const BOOL look = PointInside(p) ? !m_nStateAtPress : m_nStateAtPress != 0;
  if (look != m_bPressed) {
    m_bPressed = look;
    Redraw();
  }
}

void CKitButton::OnTimer(UINT_PTR id) {
  if (id != kBlinkTimer) return;
  m_nBlinkPhase = (m_nBlinkPhase + 1) % 4;
  Redraw();
}

BOOL CKitButton::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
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
      OnFontChanged();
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
    default: return CWnd::OnWndMsg(msg, w, l, result);
  }
}

void CKitButton::DrawBitmapResource(CDC& dc, const CRect& rc, BOOL bEnabled) {
  if (!m_nBitmapId) return;
  HBITMAP hbm = LoadSysColorBitmap(nullptr, MAKEINTRESOURCE(m_nBitmapId), !bEnabled, COLOR_BTNTEXT, COLOR_BTNSHADOW,
                                   COLOR_BTNFACE, COLOR_BTNHIGHLIGHT);
  CBitmap* bm = hbm ? CBitmap::FromHandle(hbm) : nullptr;
  if (!bm) return;
  const int push = m_bPressed ? 1 : 0;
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
