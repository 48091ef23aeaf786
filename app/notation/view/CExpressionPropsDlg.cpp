/*
 * Connects the dialog's time and text controls to the properties callers read.
 */
#include "CExpressionPropsDlg.h"

#include "StaffEventDlgRes.h"

CExpressionPropsDlg::CExpressionPropsDlg(CWnd* pParent) : CGenDialog(IDD_EXPRESSION_PROPS, pParent) {
  BindProperty(IDC_STAFF_EVENT_TIME, &m_time);
  BindProperty(IDC_STAFF_EVENT_TEXT, &m_text);
}
