#include "CNestedAudAdvise.h"

#include "CAppShell.h"
#include "CSingleAudAdvise.h"

BOOL CNestedAudAdvise::OnProgress(LONG done, LONG total, LPCSTR text, DWORD id) {
  if (total == 0) {
    m_nCurrent++;
    if (m_nCurrent < m_nSteps) return TRUE;
  }
  if (!m_pParent) m_pParent = GetMainFrameWnd();
  // Each step is one event's whole report: step x total + done of steps x total
  // (64-bit, since a long file's samples times the events overflow 32 bits).
  const long long steps = m_nSteps > 0 ? m_nSteps : 1;
  const long long cur = m_nCurrent < steps ? m_nCurrent : steps;
  long long nDone = cur * (long long)total + done, nTotal = steps * (long long)total;
  // The display counts in 32 bits: scale both alike.
  while (nTotal > 0x7FFFFFFFLL) {
    nTotal >>= 1;
    nDone >>= 1;
  }
  const BOOL bGoOn = GetAudProgressDisplay()(m_pParent, (DWORD)nDone, (DWORD)nTotal, text, id);
  if (m_nCurrent >= m_nSteps) m_pParent = nullptr;
  return bGoOn;
}

void CNestedAudAdvise::Close() {
  GetAudProgressDisplay()(m_pParent, 0, 0, nullptr, 0);
  m_pParent = nullptr;
}

CNestedAudAdvise* GetNestedAudAdvise() {
  static CNestedAudAdvise theNested;
  return &theNested;
}
