#include "CPatchPointCtrl.h"

#include "CDC.h"

BOOL CPatchPointCtrl::SetTarget(void* pTarget, BOOL bMidi, BOOL bForce) {
  if (pTarget == m_pTarget && bMidi == m_bMidi && !bForce) return FALSE;
  m_pTarget = pTarget;
  m_bMidi = bMidi;
  ++m_nReloads;
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

void CPatchPointCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, m_crBack);
  // A sunken well: dark above and left, light below and right.
  dc.Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
}
