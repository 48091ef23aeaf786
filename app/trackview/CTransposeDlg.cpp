#include "CTransposeDlg.h"

#include "EditCmdRes.h"

CTransposeDlg::CValues& CTransposeDlg::Values() {
  static CValues values;
  return values;
}

CTransposeDlg::CTransposeDlg(BOOL bHasAudio, CWnd* pParent)
    : CGenDialog(IDD_TRANSPOSE, pParent), m_bHasAudio(bHasAudio) {
  CValues& v = Values();
  BindProperty(IDC_TRANSPOSE_AMOUNT, &v.m_amount);
  BindProperty(IDC_TRANSPOSE_DIATONIC, &v.m_bDiatonic);
  BindProperty(IDC_TRANSPOSE_AUDIO, &v.m_bTransposeAudio);
}

BOOL CTransposeDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  // Stretching audio to a new pitch is an empty operation of the audio
  // side: the choice is not offered.
  if (CWnd* w = GetDlgItem(IDC_TRANSPOSE_AUDIO)) {
    w->EnableWindow(FALSE);
    w->ShowWindow(SW_HIDE);
  }
  if (CWnd* w = GetDlgItem(IDC_TRANSPOSE_DIATONIC)) w->EnableWindow(!m_bHasAudio);
  return TRUE;
}
