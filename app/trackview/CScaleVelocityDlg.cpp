/*
 * Points the three controls at one static CValues, built on the first call of Values, with no copy
 * in between.
 */
#include "CScaleVelocityDlg.h"

#include "EditCmdRes.h"

CScaleVelocityDlg::CValues& CScaleVelocityDlg::Values() {
  static CValues values;
  return values;
}

CScaleVelocityDlg::CScaleVelocityDlg(CWnd* pParent) : CGenDialog(IDD_SCALE_VELOCITY, pParent) {
  CValues& v = Values();
  BindProperty(IDC_VELSCALE_BEGIN, &v.m_begin);
  BindProperty(IDC_VELSCALE_END, &v.m_end);
  BindProperty(IDC_VELSCALE_PERCENT, &v.m_bPercent);
}
