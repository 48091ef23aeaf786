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
constexpr UINT_PTR kRepeatTimer = 2;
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
  return CreateButton(kClassName, pszCaption, dwStyle, rect, pParent, nId);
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

BOOL CChkBit::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  switch (msg) {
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
    default: return CKitButton::OnWndMsg(msg, w, l, result);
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
  if (!IsHidden()) {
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
      if (m_hBitmap)
        DrawHandleBitmap(dc, rc);
      else
        DrawBitmapResource(dc, rc, enabled);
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
  TrackLook(p);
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
  if (GetStyle() & 0xB) {
    SetCheck(m_nChecked ? 0 : 1);
    m_bHeld = m_nChecked != 0;
  } else
    m_bPressed = FALSE;
  Post(NotifyClicked);
  Redraw();
}

void CChkBit::OnCheckChanged() {
  if (!m_nChecked) m_bHeld = FALSE;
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
  if (id != kRepeatTimer) {
    CKitButton::OnTimer(id);
    return;
  }
  if (!m_bRepeating) return;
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

void CChkBit::DrawHandleBitmap(CDC& dc, const CRect& rc) {
  CBitmap* bm = CBitmap::FromHandle(m_hBitmap);
  if (!bm) return;
  BITMAP info{};
  bm->GetBitmap(&info);
  const int push = m_bPressed ? 1 : 0;
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap* old = mem.SelectObject(bm);
  if (info.bmWidth > rc.Width() || info.bmHeight > rc.Height()) {
    dc.StretchBlt(push + 1, push + 1, rc.Width(), rc.Height(), &mem, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  } else {
    // Transparent on the colour of its top-left pixel: the background shows there.
    const int x0 = (rc.Width() - info.bmWidth) / 2 + push, y0 = (rc.Height() - info.bmHeight) / 2 + push;
    const COLORREF key = mem.GetPixel(0, 0);
    for (int y = 0; y < info.bmHeight; ++y)
      for (int x = 0; x < info.bmWidth; ++x)
        if (const COLORREF c = mem.GetPixel(x, y); c != key) dc.SetPixel(x0 + x, y0 + y, c);
  }
  mem.SelectObject(old);
}
