#include "CCmdAud.h"

#include "CEvent.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"

CCmdAud::CCmdAud() : m_nGatherStart(0), m_nGatherEnd(0), m_nGathered(0) {}

int CCmdAud::OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) {
  LONG start = 0, end = 0;
  const CEvent* e = pClip->GetEventSpan(nIndex, &start, &end);
  if (!e || e->GetType() != CEvent::Audio) return FOREACH_NEXT;
  if (m_nGathered == 0 || start < m_nGatherStart) m_nGatherStart = start;
  if (m_nGathered == 0 || end > m_nGatherEnd) m_nGatherEnd = end;
  m_nGathered++;
  return FOREACH_NEXT;
}

BOOL CCmdAud::Body(CTrkEvtSelection* pDupSel) {
  m_nGathered = 0;
  m_nGatherStart = m_nGatherEnd = 0;
  if (!pDupSel->ForEachEvent(this, TRUE)) return FALSE;
  if (m_nGathered == 0 || m_nGatherEnd <= m_nGatherStart) return FALSE;
  return Process(pDupSel, m_nGatherStart, m_nGatherEnd);
}
