/*
 * The constructor saves the ticks and compares the texts; the destructor writes the ticks back if
 * they were equal.
 */
#include "CUntypedTime.h"

#include "CWnd.h"

CUntypedTime::CUntypedTime(CWnd* pDialog, int nId, CPropTimeBase& value, CSeq* pSong)
    : m_value(value), m_nTicks(value.m_nValue), m_bUntouched(FALSE) {
  CWnd* edit = pDialog ? pDialog->GetDlgItem(nId) : nullptr;
  // Without the control the flag stays FALSE and nothing is restored.
  if (!edit) return;
  CString typed, shown;
  edit->GetWindowText(typed);
  value.ToString(shown, pSong);
  m_bUntouched = typed == shown;
}

CUntypedTime::~CUntypedTime() {
  if (m_bUntouched) m_value.m_nValue = m_nTicks;
}
