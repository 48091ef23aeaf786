/*
 * Ties the caller's property objects to the dialog's controls in the constructor and hides the
 * stretch box as the dialog opens.
 */
#include "CSeriesOfTemposDlg.h"

#include "TempoRes.h"

CSeriesOfTemposDlg::CSeriesOfTemposDlg(CPropTime* pFrom, CPropTime* pThru, CPropIntFix100* pBegin,
                                       CPropIntFix100* pEnd, CPropIntFix100* pStep, CPropBool* pStretch, CSeq* pSeq,
                                       CWnd* pParent)
    : CGenDialog(IDD_SERIES_OF_TEMPOS, pParent) {
  m_pSong = pSeq;
  BindProperty(IDC_SERIES_FROM, pFrom);
  BindProperty(IDC_SERIES_THRU, pThru);
  BindProperty(IDC_SERIES_BEGIN, pBegin);
  BindProperty(IDC_SERIES_END, pEnd);
  BindProperty(IDC_SERIES_STEP, pStep);
  BindProperty(IDC_SERIES_STRETCH, pStretch);
}

BOOL CSeriesOfTemposDlg::OnInitDialog() {
  const BOOL r = CGenDialog::OnInitDialog();
  // Done after the base call, when the controls can be found. The box is only hidden; it still
  // exists and keeps its binding.
  if (CWnd* w = GetDlgItem(IDC_SERIES_STRETCH)) w->ShowWindow(SW_HIDE);
  return r;
}
