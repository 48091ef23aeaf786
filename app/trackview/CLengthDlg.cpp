/*
 * Keeps the percentage's allowed range in step with the stretch switch, on one dialog object that
 * Get builds on its first call and hands out from then on.
 */
#include "CLengthDlg.h"

#include "CWnd.h"
#include "EditCmdsRes.h"

CLengthDlg::CLengthDlg()
    : CGenDialog(IDD_LENGTH, nullptr), m_bStartTimes(TRUE), m_bDurations(TRUE), m_bStretchAudio(FALSE), m_percent(100) {
  BindProperty(IDC_LENGTH_STARTS, &m_bStartTimes);
  BindProperty(IDC_LENGTH_DURATIONS, &m_bDurations);
  BindProperty(IDC_LENGTH_STRETCH, &m_bStretchAudio);
  BindProperty(IDC_LENGTH_PERCENT, &m_percent);
  SetPercentRange();
  m_bStretchAudio.m_bValue = FALSE;
}

CLengthDlg& CLengthDlg::Get() {
  static CLengthDlg s_dlg;
  return s_dlg;
}

// Reads the switch, so it has to be called after a change of m_bStretchAudio.m_bValue, not before.
void CLengthDlg::SetPercentRange() {
  if (m_bStretchAudio.m_bValue)
    m_percent.SetRange(25, 400);
  else
    m_percent.SetRange(1, 5000);
}

BOOL CLengthDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  if (CWnd* w = GetDlgItem(IDC_LENGTH_STRETCH)) w->ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CLengthDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_LENGTH_DURATIONS && HIWORD(w) == BN_CLICKED) return CGenDialog::OnCommand(w, l);
  if (LOWORD(w) == IDC_LENGTH_STRETCH && HIWORD(w) == BN_CLICKED) {
    const BOOL bChecked = IsDlgButtonChecked(IDC_LENGTH_STRETCH) == BST_CHECKED;
    if (bChecked == m_bStretchAudio.m_bValue) return TRUE;
    m_bStretchAudio.m_bValue = bChecked;
    // The text is read while the wide range still holds and is clamped afterwards: 600 typed
    // becomes 400, and 10 becomes 25. SetPercentRange narrows the range only after that.
    if (bChecked) {
      // The percentage typed so far, held to the stretch's range.
      UpdateData(TRUE);
      if (m_percent.m_nValue < 25) m_percent.m_nValue = 25;
      if (m_percent.m_nValue > 400) m_percent.m_nValue = 400;
      UpdateData(FALSE);
    }
    SetPercentRange();
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}
