/*
 * Ties the dialog's one input control to the m_nPatch property.
 */
#include "CPatchNumberDlg.h"

#include "InstrMgrRes.h"

CPatchNumberDlg::CPatchNumberDlg(CWnd* pParent) : CGenDialog(IDD_PATCH_NUMBER, pParent), m_nPatch(-1, -1, 127) {
  BindProperty(IDC_PATCHNUMBER_VALUE, &m_nPatch);
}
