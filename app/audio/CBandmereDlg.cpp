/*
 * Ties the filter's values to the page's controls through the base class and enables F2 to suit
 * the checked filter type. UpdateF2 does the enabling; it runs after the page is set up, after
 * values are loaded into the controls and after a click on a type button.
 */
#include "CBandmereDlg.h"

#include "AfxMsg.h"
#include "AudioEqRes.h"
#include "CCmdAudParamEq.h"

CBandmereDlg::CBandmereDlg(CBandmereProps* pProps, LONG lSampleRate)
    : CGenPropertyPage(IDD_PARAMETRIC_EQ), m_pProps(pProps) {
  // The ranges are set before the binder backs the values up and attaches
  // the edits, so a frequency above half the rate is refused as typed.
  m_pProps->LimitToRate(lSampleRate);
  BindProperty(IDC_PEQ_F1, &m_pProps->m_freq1);
  BindProperty(IDC_PEQ_F2, &m_pProps->m_freq2);
  BindProperty(IDC_PEQ_QUALITY, &m_pProps->m_quality);
  BindProperty(IDC_PEQ_HIGHPASS, &m_pProps->m_type);
  BindProperty(IDC_PEQ_GAIN, &m_pProps->m_gain);
  BindProperty(IDC_PEQ_CUT, &m_pProps->m_cut);
}

BOOL CBandmereDlg::OnInitDialog() {
  const BOOL r = CGenPropertyPage::OnInitDialog();
  UpdateF2();
  return r;
}

void CBandmereDlg::DoDataExchange(CDataExchange* dx) {
  CGenPropertyPage::DoDataExchange(dx);
  // Loading can change which button is checked; saving does not, so F2 is left alone then.
  if (!dx->m_bSaveAndValidate) UpdateF2();
}

void CBandmereDlg::UpdateF2() {
  // The stored type is only a fallback; a checked button wins. The four ids must stay consecutive
  // and in type order: 1297 less 1295 gives type 2.
  int type = m_pProps->m_type.GetInt();
  for (int id = IDC_PEQ_HIGHPASS; id <= IDC_PEQ_BANDSTOP; id++) {
    CWnd* w = GetDlgItem(id);
    if (w && w->SendMessage(BM_GETCHECK) == BST_CHECKED) type = id - IDC_PEQ_HIGHPASS;
  }
  const BOOL band = CBandmereProps::IsBand(type);
  if (CWnd* w = GetDlgItem(IDC_PEQ_F2_LABEL)) w->EnableWindow(band);
  if (CWnd* w = GetDlgItem(IDC_PEQ_F2)) w->EnableWindow(band);
}

BOOL CBandmereDlg::OnCommand(WPARAM w, LPARAM l) {
  // The base class handles the click before the buttons are read.
  const BOOL r = CGenPropertyPage::OnCommand(w, l);
  const UINT id = LOWORD(w);
  if (id >= IDC_PEQ_HIGHPASS && id <= IDC_PEQ_BANDSTOP && HIWORD(w) == BN_CLICKED) UpdateF2();
  return r;
}
