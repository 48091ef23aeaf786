/*
 * Installs the nested progress sink in the constructor when audio events were counted and removes
 * it in the destructor, so the display lasts as long as the object.
 */
#include "CAudAdviseScope.h"

#include "AudLibrary.h"
#include "CNestedAudAdvise.h"
#include "CSingleAudAdvise.h"
#include "SniffAudioEvents.h"

CAudAdviseScope::CAudAdviseScope(CTrkEvtSelection* pSel, BOOL bAudioProgress) : m_nAudio(0), m_bInstalled(FALSE) {
  if (bAudioProgress && pSel) SniffAudioEvents(pSel, &m_nAudio);
  if (m_nAudio > 0) {
    GetNestedAudAdvise()->SetSteps(m_nAudio, 0);
    AudSetProgressAdvise(GetNestedAudAdvise());
    m_bInstalled = TRUE;
  }
}

CAudAdviseScope::~CAudAdviseScope() {
  // A scope that installed nothing must not close or replace a sink it never set.
  if (!m_bInstalled) return;
  GetNestedAudAdvise()->Close();
  AudSetProgressAdvise(GetSingleAudAdvise());
}

BOOL AcceptAnyEvent(CStream*, int, CTrkEvtSelection*, double, double) { return TRUE; }
