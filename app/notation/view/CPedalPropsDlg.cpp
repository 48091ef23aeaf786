/*
 * Connects the time, channel and value controls to the properties callers fill and read.
 */
#include "CPedalPropsDlg.h"

#include "StaffEventDlgRes.h"

CPedalPropsDlg::CPedalPropsDlg(CWnd* pParent) : CGenDialog(IDD_PEDAL_PROPS, pParent) {
  BindProperty(IDC_STAFF_EVENT_TIME, &m_time);
  BindProperty(IDC_STAFF_PEDAL_CHANNEL, &m_channel);
  BindProperty(IDC_STAFF_PEDAL_VALUE, &m_value);
}
