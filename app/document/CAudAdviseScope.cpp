#include "CAudAdviseScope.h"

#include "SniffAudioEvents.h"

CAudAdviseScope::CAudAdviseScope(CTrkEvtSelection* pSel, BOOL bAudioProgress) : m_nAudio(0) {
  if (bAudioProgress && pSel) SniffAudioEvents(pSel, &m_nAudio);
}

BOOL AcceptAnyEvent(CStream*, int, CTrkEvtSelection*, double, double) { return TRUE; }
