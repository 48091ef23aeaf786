/*
 * Shows two kinds of progress display through free functions that a working loop calls repeatedly,
 * each keeping its single window in a global pointer. The first call creates the window, later
 * calls update it and report whether to continue, and a closing call (no title, or a total of 0)
 * destroys it. The buttons of the ongoing box only record a result, which the next
 * ShowOngoingProcess call picks up.
 */
#include "COngoingProcessDlg.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "CBaseApp.h"
#include "CMainStatusBar.h"
#include "CPercentDoneDlg.h"
#include "CAppShell.h"
#include "CWaitCursor.h"
#include "TransportRes.h"

namespace {
std::unique_ptr<COngoingProcessDlg> g_pOngoing;
// The percent-done display, one for the program; a cancel in it holds until
// a call with total 0 closes it.
std::unique_ptr<CPercentDoneDlg> g_pPercent;

CWnd* MainWnd() { return GetMainFrameWnd(); }
}  // namespace

COngoingProcessDlg::COngoingProcessDlg(LPCSTR title, LPCSTR text, UINT flags, CWnd* pParent)
    : CDialog(IDD_ONGOING_PROCESS, pParent), m_nFlags(flags), m_strTitle(title ? title : ""),
      m_strText(text ? text : ""), m_pOwner(pParent) {}

BOOL COngoingProcessDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_strTitle.empty()) SetWindowText(m_strTitle.c_str());
  // Without the Done flag the button is disabled as well as hidden, and Enter is redirected to
  // Cancel.
  if (!(m_nFlags & 1)) {
    if (CWnd* done = GetDlgItem(IDOK)) {
      done->ShowWindow(SW_HIDE);
      done->EnableWindow(FALSE);
    }
    SetDefID(IDCANCEL);
  }
  if (CWnd* t = GetDlgItem(IDC_ONGOING_TEXT)) {
    t->SetFont(&g_fontNormal, FALSE);
    if (!m_strText.empty()) t->SetWindowText(m_strText.c_str());
  }
  return TRUE;
}

// The base handlers are not called: the box is modeless, and ShowOngoingProcess destroys it after
// Update returns.
void COngoingProcessDlg::OnOK() { m_nResult = 1; }
void COngoingProcessDlg::OnCancel() { m_nResult = 2; }

// The text is set only when it differs, which avoids needless repainting in a tight loop. FALSE
// sends ShowOngoingProcess on to close the box, either because a button was pressed or because
// bNoPump asked for it.
BOOL COngoingProcessDlg::Update(LPCSTR text, BOOL bNoPump) {
  std::string t = text ? text : "";
  if (t != m_strText) {
    m_strText = t;
    SetDlgItemText(IDC_ONGOING_TEXT, t.c_str());
  }
  if (bNoPump) return FALSE;
  AfxPumpMessages();
  return m_nResult == 0;
}

void COngoingProcessDlg::Place() {
  CWnd* main = MainWnd();
  if (main) main->EnableWindow(FALSE);
  EnableWindow(TRUE);
  // Centred over the owner, on top of the window that was active, which
  // stays active: the desktop keeps the order of a transient box.
  CWnd* owner = m_pOwner ? m_pOwner : main;
  CRect o, r;
  if (owner) owner->GetWindowRect(&o);
  GetWindowRect(&r);
  // An owner at left 100 and 800 wide with a box 300 wide gives x = 100 + 250 = 350.
  int x = owner ? o.left + (o.Width() - r.Width()) / 2 : r.left;
  int y = owner ? o.top + (o.Height() - r.Height()) / 2 : r.top;
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

int ShowOngoingProcess(CWnd* pParent, LPCSTR title, LPCSTR text, UINT flags) {
  CWnd* parent = pParent ? pParent : MainWnd();
  if (title) {
    if (!g_pOngoing) {
      g_pOngoing = std::make_unique<COngoingProcessDlg>(title, text, flags, parent);
      if (!g_pOngoing->Create(IDD_ONGOING_PROCESS, parent)) {
        g_pOngoing.reset();
        return 0;
      }
      g_pOngoing->Place();
    }
    if (g_pOngoing->Update(text, FALSE)) return 0;
  } else {
    if (!g_pOngoing) return 0;
    g_pOngoing->Update(text, TRUE);
  }
  // The windows are enabled again before the box is destroyed; otherwise the system could find
  // them disabled and activate another program's window.
  if (parent) parent->EnableWindow(TRUE);
  if (CWnd* main = MainWnd()) main->EnableWindow(TRUE);
  // The result must be read before the reset frees the box. It is 0 when a call without a title
  // closes a box whose buttons were not pressed.
  int result = g_pOngoing->m_nResult;
  g_pOngoing->DestroyWindow();
  g_pOngoing.reset();
  return result;
}

BOOL ShowPercentDone(CWnd* pParent, DWORD nDone, DWORD nTotal, LPCSTR caption, UINT flags) {
  IMainFrame* frame = GetMainFrameSide();
  CWnd* statusBar = frame ? frame->GetStatusBar() : nullptr;
  if (nTotal != 0) {
    if (!g_pPercent) {
      // Without a parent the display lies over the status line. With no
      // window to show it on (no main frame) the work goes on unseen.
      CWnd* ref = pParent ? pParent : statusBar;
      if (!ref || !ref->m_hWnd) return TRUE;
      g_pPercent = std::make_unique<CPercentDoneDlg>(caption ? caption : "", (flags & kPercentDoneCanCancel) != 0,
                                                     ref, pParent == nullptr);
      if (!g_pPercent->m_hWnd) {
        g_pPercent.reset();
        return FALSE;
      }
    }
    // After a cancel, further progress calls return here without drawing, so a caller that misses
    // one FALSE gets it again.
    if (g_pPercent->m_bCancelled) return FALSE;
    // The display counts in LONG.
    while (nTotal > 0x7FFFFFFFu) {
      nTotal >>= 1;
      nDone >>= 1;
    }
    AfxBeginWaitCursor();
    const BOOL cancelled = g_pPercent->SetProgress((LONG)std::min(nDone, nTotal), (LONG)nTotal);
    AfxEndWaitCursor();
    return cancelled || g_pPercent->m_bCancelled ? FALSE : TRUE;
  }
  // Closing when no display exists is harmless and still returns TRUE. Focus goes back to the
  // parent, or to the main window if the parent is absent, has no window or is the status bar.
  if (g_pPercent) {
    if (frame) frame->RecalcLayoutUntilStable();
    if (g_pPercent->m_hWnd) g_pPercent->DestroyWindow();
    g_pPercent.reset();
    if (pParent && pParent->m_hWnd && pParent != statusBar) pParent->SetFocus();
    else if (CWnd* main = MainWnd()) main->SetFocus();
  }
  return TRUE;
}

CPercentDoneDlg* GetPercentDoneDisplay() { return g_pPercent.get(); }
