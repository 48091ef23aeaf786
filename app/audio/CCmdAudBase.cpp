#include "CCmdAudBase.h"

#include "CSeq.h"
#include "CTrkEvtSelection.h"

CCmdAudBase::CCmdAudBase() : m_lFrom(0), m_lThru(0), m_pTempoMap(nullptr), m_lSampleRate(0) {}

BOOL CCmdAudBase::Prepare(CTrkEvtSelection* pSel, CDuperSwapper*) {
  m_lFrom = pSel->GetFromSample();
  m_lThru = pSel->GetThruSample();
  CSeq* seq = pSel->GetSeq();
  m_pTempoMap = seq ? seq->GetTempoMap() : nullptr;
  m_lSampleRate = seq ? seq->GetSampleRate() : 0;
  return TRUE;
}
