/*
 * Connects the time, direction and duration controls to the properties that callers fill and read.
 */
#include "CHairpinPropsDlg.h"

#include "StaffEventDlgRes.h"

CHairpinPropsDlg::CHairpinPropsDlg(CWnd* pParent) : CGenDialog(IDD_HAIRPIN_PROPS, pParent) {
  BindProperty(IDC_STAFF_EVENT_TIME, &m_time);
  BindProperty(IDC_STAFF_HAIRPIN_CRESCENDO, &m_direction);
  BindProperty(IDC_STAFF_EVENT_DURATION, &m_duration);
}
