#include "CAudAdviseScope.h"

#include "AudLibrary.h"
#include "SniffAudioEvents.h"

CAudAdviseScope::CAudAdviseScope(CTrkEvtSelection* pSel, BOOL bAudioProgress)
    : m_nAudio(0), m_bInstalled(FALSE), m_pOuter(nullptr) {
  if (bAudioProgress && pSel) SniffAudioEvents(pSel, &m_nAudio);
  if (m_nAudio > 0) {
    m_pOuter = AudGetProgressAdvise();
    AudSetProgressAdvise(this);
    m_bInstalled = TRUE;
  }
}

CAudAdviseScope::~CAudAdviseScope() {
  if (m_bInstalled) AudSetProgressAdvise(m_pOuter);
}

BOOL CAudAdviseScope::OnProgress(LONG done, LONG total, LPCSTR text, DWORD id) {
  return m_pOuter ? m_pOuter->OnProgress(done, total, text, id) : TRUE;
}

BOOL AcceptAnyEvent(CStream*, int, CTrkEvtSelection*, double, double) { return TRUE; }
