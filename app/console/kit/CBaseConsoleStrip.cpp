/*
 * Carries the behaviour that console strips share: name label, stored rectangle, focus and keys,
 * tool tips, menu routing and tiled background. Constructing a strip opens no window;
 * CreateControls adds the tips and the label to the strip's window and sets m_bCreated, which
 * showing, hiding and laying out depend on. SetOrigin then places the name and leaves m_rcLayout
 * below it for further sections. m_pView may be null, so its uses are guarded.
 */
#include "CBaseConsoleStrip.h"

#include <algorithm>
#include <cstring>

#include "CBaseApp.h"
#include "CBaseConsoleView.h"
#include "CDocument.h"
#include "COffscreenDC.h"
#include "StripSections.h"
#include "VnxDraw.h"

BOOL CBaseConsoleStrip::s_bPlainStrips = FALSE;

CBaseConsoleStrip::CBaseConsoleStrip(CBaseConsoleView* pView, int nKind)
    : m_nKind(nKind), m_crBack(GetSysColor(COLOR_BTNFACE)), m_pView(pView), m_pFont(pView ? pView->GetFont() : nullptr) {
  UpdatePlainFlag();
}

CBaseConsoleStrip::~CBaseConsoleStrip() {
  // The section was built on the label, so it goes before the label's window. The handle tests
  // cover windows that were never created.
  delete m_pNameSection;
  m_pNameSection = nullptr;
  if (m_nameLabel.m_hWnd) m_nameLabel.DestroyWindow();
  if (m_toolTip.m_hWnd) m_toolTip.DestroyWindow();
  if (m_hWnd) DestroyWindow();
}

BOOL CBaseConsoleStrip::UpdatePlainFlag() {
  const BOOL plain = !GetGradientFillsEnabled();
  const BOOL changed = plain != s_bPlainStrips;
  s_bPlainStrips = plain;
  return changed;
}

BOOL CBaseConsoleStrip::CreateControls(BOOL bWithName) {
  m_toolTip.Create(this, 1);
  if (bWithName) {
    m_rcLayout = CRect(0, 0, 0, 0);
    m_rcStrip = CRect(0, 0, m_nWidth, 200);
    // A failure returns with m_bCreated still FALSE, so ShowStrip, HideStrip and the layout in
    // SetOrigin do nothing.
    if (!m_nameLabel.CreateEx(WS_EX_STATICEDGE, m_strName, 0x5000000C, m_rcLayout, this, IDC_STRIP_NAME)) return FALSE;
    m_toolTip.AddToolText(&m_nameLabel, m_strName);
    if (m_pFont && m_pFont->m_hObject) m_nameLabel.SetFont(m_pFont, TRUE);
    RegisterControl(&m_nameLabel, IDC_STRIP_NAME);
    const int height = (m_pView ? m_pView->LinesToPixels(1) : 0) + GetSystemMetrics(SM_CXEDGE);
    // The 4 is the 2-pixel margin on both sides that SetOrigin lays out and UpdateSectionWidths
    // also subtracts.
    m_pNameSection = new (std::nothrow) CNameSection(&m_nameLabel, height, m_nWidth - 4, -1);
    if (!m_pNameSection) return FALSE;
    m_pNameSection->Show();
    CRect r;
    m_pNameSection->GetRect(&r);
    m_rcLayout.OffsetRect(0, r.Height() + 1);
  }
  m_bCreated = TRUE;
  return TRUE;
}

void CBaseConsoleStrip::RegisterControl(CWnd* pControl, EStripControlIds id) {
  if (pControl && pControl->m_hWnd) m_controlIds[pControl->m_hWnd] = id;
}

CBaseConsoleStrip::EStripControlIds CBaseConsoleStrip::GetControlId(HWND hWnd) const {
  const auto it = m_controlIds.find(hWnd);
  return it != m_controlIds.end() ? it->second : IDC_STRIP_NONE;
}

void CBaseConsoleStrip::SetName(LPCSTR pszName) {
  m_strName = pszName ? pszName : "";
  if (m_bCreated && m_nameLabel.m_hWnd) m_nameLabel.SetWindowText(m_strName);
}

void CBaseConsoleStrip::SetOrigin(int x, int y, BOOL) {
  // Shifting by the difference keeps the size: a strip at 60 sent to 180 moves by 120. Only the
  // stored rectangle changes; the window itself is not moved here.
  m_rcStrip.OffsetRect(x - m_rcStrip.left, y - m_rcStrip.top);
  if (!m_bCreated || !m_pNameSection) return;
  CRect client;
  GetClientRect(&client);
  // An empty band 2 pixels inside the client area. Once the name is placed it moves down, so a
  // name 17 high leaves the cursor at y = 19, the height GetNameHeight returns.
  m_rcLayout = CRect(2, 2, client.Width() - 2, 2);
  CRect name;
  m_pNameSection->GetRect(&name);
  const CPoint at = m_rcLayout.TopLeft();
  m_pNameSection->MoveTo(&at);
  m_rcLayout.OffsetRect(0, name.Height());
  if (!m_bNameShown) {
    m_nameLabel.ShowWindow(SW_SHOWNA);
    m_bNameShown = TRUE;
  }
}

void CBaseConsoleStrip::SetHeight(int h) {
  if (m_rcStrip.Height() != h) m_rcStrip.bottom = m_rcStrip.top + h;
}

void CBaseConsoleStrip::UpdateSectionWidths() {
  if (m_pNameSection) m_pNameSection->SetWidth(m_rcStrip.Width() - 4);
}

void CBaseConsoleStrip::HideStrip() {
  if (!m_bCreated) return;
  ShowWindow(SW_HIDE);
  m_bVisible = FALSE;
}

void CBaseConsoleStrip::ShowStrip() {
  if (!m_bCreated) return;
  ShowWindow(SW_SHOWNORMAL);
  m_bVisible = TRUE;
}

void CBaseConsoleStrip::SetActive(BOOL bActive) {
  if (bActive == m_bActive) return;
  m_bActive = bActive;
  // No erase is asked for, because Paint covers the whole client area itself.
  if (m_hWnd) Invalidate(FALSE);
}

void CBaseConsoleStrip::FocusStrip(BOOL bFromLeft) {
  if (bFromLeft && m_pFirstControl) {
    // Track and aux strips are entered at their name.
    if (m_nKind == 0 || m_nKind == 1 || m_nKind == 2) m_nameLabel.SetFocus();
    else m_pFirstControl->SetFocus();
  } else if (!bFromLeft && m_pLastControl) {
    m_pLastControl->SetFocus();
  }
  SetActive(TRUE);
}

int CBaseConsoleStrip::GetNameHeight() {
  if (!m_pNameSection) return 2;
  CRect r;
  m_pNameSection->GetRect(&r);
  return r.Height() + 2;
}

BOOL CBaseConsoleStrip::HandleNavigationKeys(int nControlId) {
  if (GetKeyState(VK_TAB) < 0) {
    // The result of the focus call becomes the active state, so an override that returns FALSE
    // leaves the strip inactive.
    SetActive(GetKeyState(VK_SHIFT) < 0 ? FocusPrevControl(nControlId) : FocusNextControl(nControlId));
    return TRUE;
  }
  if (GetKeyState(VK_ESCAPE) < 0) {
    if (m_pView) m_pView->SetFocus();
    return TRUE;
  }
  return FALSE;
}

void CBaseConsoleStrip::ShowControlContextMenu(const CRect* pScreenRect, CBaseConsoleControl* pCtrl, BOOL bButton) {
  if (!m_pView || !pScreenRect) return;
  const CPoint pt = pScreenRect->CenterPoint();
  if (GetKeyState(VK_CONTROL) < 0) m_pView->OnStripContextMenu(this, pt.x, pt.y);
  else if (pCtrl && bButton) m_pView->OnButtonContextMenu(pCtrl, pt.x, pt.y);
  else if (pCtrl) m_pView->OnControlContextMenu(pCtrl, pt.x, pt.y);
}

void CBaseConsoleStrip::SetDocumentModified() {
  if (m_pView && m_pView->GetDocument()) m_pView->GetDocument()->SetModifiedFlag(TRUE);
}

void CBaseConsoleStrip::SetControlToolTip(CWnd* pCtrl, const CString& text) {
  if (!pCtrl || !m_toolTip.m_hWnd) return;
  // Removed first, so that the new text replaces the old tool and does not add a second one for
  // the same window.
  m_toolTip.DelTool(pCtrl);
  m_toolTip.AddToolText(pCtrl, text);
}

void CBaseConsoleStrip::SetControlToolTipCallback(CWnd* pCtrl) {
  if (pCtrl && m_toolTip.m_hWnd) m_toolTip.AddToolText(pCtrl, LPSTR_TEXTCALLBACK);
}

BOOL CBaseConsoleStrip::OnNotify(WPARAM w, LPARAM l, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(l);
  if (!hdr || hdr->code != TTN_GETDISPINFO) return CWnd::OnNotify(w, l, pResult);
  auto* tip = reinterpret_cast<NMTTDISPINFO*>(l);
  // With TTF_IDISHWND idFrom is a window handle, so the id has to be asked of that window.
  const UINT id = (tip->uFlags & TTF_IDISHWND) ? (UINT)::GetDlgCtrlID((HWND)hdr->idFrom) : (UINT)hdr->idFrom;
  CString text;
  tip->szText[0] = 0;
  if (GetToolTipText(id, &text, pResult)) {
    // szText holds 80 characters with its terminator, so a longer text is cut to 79. It is copied
    // because the local CString is gone when the tip is drawn.
    const int n = std::min(text.GetLength(), (int)sizeof tip->szText - 1);
    std::memcpy(tip->szText, text.GetString(), (size_t)n);
    tip->szText[n] = 0;
  }
  tip->lpszText = tip->szText;
  return TRUE;
}

int CBaseConsoleStrip::GetBackgroundOffset() const {
  if (!m_pView) return 0;
  int x = 0;
  EnterCriticalSection(&m_pView->m_csStrips);
  for (POSITION pos = m_pView->m_layoutStrips.GetHeadPosition(); pos;) {
    // Three strips 60 wide start at 0, 60 and 20, as 120 wraps at 100. A strip that is not in the
    // list gets the sum of all widths. The break still passes LeaveCriticalSection.
    CBaseConsoleStrip* s = m_pView->m_layoutStrips.GetNext(pos)->strip;
    if (s == this) break;
    x += s->m_rcStrip.Width();
  }
  LeaveCriticalSection(&m_pView->m_csStrips);
  return x % 100;
}

void CBaseConsoleStrip::Paint(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  const CRect rc(0, 0, client.Width(), client.Height());
  CPalette* oldPal = g_palHalftone.m_hObject ? pDC->SelectPalette(&g_palHalftone, FALSE) : nullptr;
  pDC->FillSolidRect(&rc, m_crBack);
  if (!s_bPlainStrips && m_pView) {
    // The 100-pixel tile continues from the strips to the left, so that
    // neighbours show one background whatever their widths.
    if (COffscreenDC* img = m_pView->GetBackgroundImage(10, this)) {
      int xOff = GetBackgroundOffset();
      // Only the first piece starts inside the tile: at offset 20 a strip 130 wide is drawn as 80
      // and then 50 pixels, the second from the tile's left edge.
      for (int x = 0; x < rc.Width();) {
        const int piece = std::min(100 - xOff, rc.Width() - x);
        // The tile keeps the height it was made with; a taller strip shows
        // its face colour below.
        pDC->BitBlt(x, 0, piece, std::min<int>(rc.Height(), m_pView->m_nStripBackHeight), img, xOff, 0, SRCCOPY);
        xOff = 0;
        x += piece;
      }
    }
  }
  // Drawn last, since the tile would cover the edge.
  pDC->Draw3dRect(&rc, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  if (oldPal) pDC->SelectPalette(oldPal, FALSE);
}

void CBaseConsoleStrip::OnPaint() {
  CPaintDC dc(this);
  Paint(&dc);
}

void CBaseConsoleStrip::OnRButtonDown(UINT, CPoint point) {
  ClientToScreen(&point);
  if (m_pView) m_pView->OnStripContextMenu(this, point.x, point.y);
}

HBRUSH CBaseConsoleStrip::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH b = CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor == CTLCOLOR_EDIT) {
    pDC->SetTextColor(RGB(0, 255, 255));
    pDC->SetBkColor(RGB(0, 0, 0));
    // The brush fills the rest of the field in the colour set behind the text. As a stock object
    // it needs no deleting.
    return (HBRUSH)GetStockObject(BLACK_BRUSH);
  }
  return b;
}
