/*
 * Shows the progress of a long operation that runs on the same thread and reports through
 * SetProgress. Each call polls the transport, repaints the bar if it moved and pumps messages,
 * which is how a click on Cancel gets through to OnCancel while the operation is busy. OnCancel
 * only sets a flag, and the next return of SetProgress carries it to the operation, which has to
 * stop by itself.
 */
#include "CPercentDoneDlg.h"

#include <algorithm>

#include "CBaseApp.h"
#include "MulDivTrunc.h"

CPercentDoneDlg::CPercentDoneDlg(LPCSTR caption, BOOL canCancel, CWnd* refWnd, BOOL strip)
    : CDialog(IDD, refWnd), m_strCaption(caption), m_bCanCancel(canCancel), m_bStrip(strip), m_pRefWnd(refWnd) {
  // OnInitDialog runs inside this call, so the members it reads must already be set by the
  // initialiser list.
  Create(IDD, refWnd);
}

CRect CPercentDoneDlg::GetBarRect() const {
  CRect r;
  if (CWnd* bar = GetDlgItem(IDC_BAR)) {
    bar->GetWindowRect(&r);
    ScreenToClient(&r);
  }
  return r;
}

BOOL CPercentDoneDlg::OnInitDialog() {
  if (m_bStrip) ModifyStyle(WS_CAPTION | DS_MODALFRAME, 0);
  CDialog::OnInitDialog();
  SetWindowText(m_strCaption);
  m_clrBar = GetSysColor(COLOR_ACTIVECAPTION);
  m_clrBarText = GetSysColor(COLOR_CAPTIONTEXT);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  CWnd* bar = GetDlgItem(IDC_BAR);
  // The bar is drawn by the window itself over the place the template gives it.
  if (bar) bar->ShowWindow(SW_HIDE);
  if (m_bStrip && m_pRefWnd) {
    CWnd* owner = m_pRefWnd->GetParent() ? m_pRefWnd->GetParent() : m_pRefWnd;
    CRect ref, own;
    m_pRefWnd->GetWindowRect(&ref);
    owner->GetWindowRect(&own);
    // With a reference window 24 high, a frame of 4 and an edge of 2, h is 18: the strip is 19
    // high, flush with the owner's bottom, and its controls are 14 high.
    int h = ref.Height() - GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYEDGE);
    MoveWindow(own.left, own.bottom - (h + 1), own.Width(), h + 1);
    int inner = h - GetSystemMetrics(SM_CYFRAME);
    CRect b;
    if (cancel) {
      cancel->GetWindowRect(&b);
      cancel->MoveWindow(0, 0, b.Width(), inner);
    }
    // Without a Cancel button b is still empty, so the bar starts at 6.
    int left = (cancel ? b.Width() : 0) + 6;
    if (bar) bar->MoveWindow(left, 0, own.Width() - GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYEDGE) - left, inner);
  } else {
    EnableWindow(TRUE);
    if (!m_bCanCancel && cancel) {
      CRect b, w;
      cancel->GetWindowRect(&b);
      cancel->ShowWindow(SW_HIDE);
      GetWindowRect(&w);
      // The window gives up the height of the hidden button.
      MoveWindow(w.left, w.top, w.Width(), w.Height() - b.Height() - 1);
    }
    CenterWindow();
  }
  if (cancel) cancel->EnableWindow(m_bCanCancel);
  ShowWindow(SW_SHOW);
  UpdateWindow();
  m_bCancelled = FALSE;
  SetFocus();
  return m_bCanCancel;
}

void CPercentDoneDlg::OnCancel() {
  if (m_bCanCancel) m_bCancelled = TRUE;
  CDialog::OnCancel();
}

BOOL CPercentDoneDlg::SetProgress(LONG done, LONG total) {
  // Leaving here also keeps a zero total out of the divisions below.
  if (total == 0) {
    if (m_hWnd) DestroyWindow();
    return FALSE;
  }
  if (CBaseApp* app = CBaseApp::Get()) app->OnTransportPoll();
  if (!m_hWnd) return FALSE;
  CRect bar = GetBarRect();
  m_nPos = MulDivTrunc(done, bar.Width(), total);
  // Repainting only when the bar moves by a pixel keeps frequent calls cheap. For 50 of 200 on a
  // bar 300 wide the position is 75 and the percentage 25. The start value -1 makes the first call
  // paint.
  if (m_nPos != m_nLastPos) {
    m_nPercent = std::clamp((int)MulDivTrunc(done, 100, total), 0, 100);
    m_nLastPos = m_nPos;
    InvalidateRect(&bar, FALSE);
    UpdateWindow();
  }
  AfxPumpMessages();
  // The pumped messages may have destroyed the window.
  if (!m_hWnd) return FALSE;
  return m_bCancelled;
}

CString CPercentDoneDlg::GetBarText() const {
  CString fmt, text;
  fmt.LoadString(26708);
  text.Format(fmt, m_nPercent);
  return m_bStrip ? m_strCaption + " " + text : text;
}

BOOL CPercentDoneDlg::OnEraseBkgnd(CDC* dc) {
  CRect rc;
  GetClientRect(&rc);
  dc->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CPercentDoneDlg::OnPaint() {
  CPaintDC dc(this);
  DrawBar(&dc);
}

void CPercentDoneDlg::DrawBar(CDC* dc) {
  CRect bar = GetBarRect();
  if (bar.IsRectEmpty()) return;
  CFont* old = dc->SelectObject(&g_fontBold);
  CString text = GetBarText();
  CSize x = dc->GetTextExtent("X", 1);
  int tx = bar.left + bar.Width() / 2, ty = bar.top + (bar.Height() - x.cy) / 2;
  UINT align = dc->SetTextAlign(TA_CENTER | TA_TOP);
  CRect doneRect(bar.left, bar.top, bar.left + MulDivTrunc(bar.Width(), m_nPercent, 100), bar.bottom);
  CRect restRect(doneRect.right, bar.top, bar.right, bar.bottom);
  // The text changes colour where the done part ends.
  dc->SetBkColor(m_clrBar);
  dc->SetTextColor(m_clrBarText);
  // The same text is drawn twice around the same centre, each time clipped to one part with the
  // colours swapped, so a letter on the border is split between both.
  dc->ExtTextOut(tx, ty, ETO_OPAQUE | ETO_CLIPPED, &doneRect, text, nullptr);
  dc->SetBkColor(m_clrBarText);
  dc->SetTextColor(m_clrBar);
  dc->ExtTextOut(tx, ty, ETO_OPAQUE | ETO_CLIPPED, &restRect, text, nullptr);
  dc->SetTextAlign(align);
  dc->SelectObject(old);
}
