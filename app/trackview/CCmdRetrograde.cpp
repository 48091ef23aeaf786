#include "CCmdRetrograde.h"

#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"
#include "EditSong.h"
#include "EditTimeFit.h"
#include "KslValue.h"
#include "MacroRecord.h"

CCmdRetrograde::CCmdRetrograde() : m_nFrom(0), m_nThru(0), m_pSeq(nullptr), m_bOutOfRange(FALSE) {}

BOOL CCmdRetrograde::Execute(CTrkEvtSelection* pSel) {
  MacroRecordf("(%s)", GetKslName());
  return Do(pSel);
}

KslValue* CCmdRetrograde::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int, char**, KslContext*) {
  // Retrograde takes no values: whatever follows the name is not looked at.
  Do(pSel);
  *pResult = KslValue::Nil();
  return pResult;
}

BOOL CCmdRetrograde::Body(CTrkEvtSelection* pDupSel) {
  m_pSeq = EditLiveSong(pDupSel);
  m_bOutOfRange = FALSE;
  m_nFrom = pDupSel->GetFrom();
  // Thru is the range's last tick (the sample range ends after it): a note
  // ending on it mirrors to start at From.
  m_nThru = pDupSel->GetThru();
  BOOL bOk = pDupSel->ForEachEvent(this, FALSE);
  if (bOk) pDupSel->ForEachStream(this, FALSE);
  if (m_bOutOfRange) ReportEditTimeOutOfRange();
  m_pSeq = nullptr;
  return bOk;
}

int CCmdRetrograde::OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) {
  CEvent e;
  pClip->GetEvent(e, nIndex);
  const LONGLONG t = e.GetTime(), d = e.GetDuration(m_pSeq);
  LONGLONG mirrored = (LONGLONG)m_nFrom + m_nThru - (t + d);
  if (mirrored < 0) mirrored = 0;
  if (!EditTimeFits(mirrored)) {
    m_bOutOfRange = TRUE;
    return FOREACH_STOP;
  }
  e.SetTime((DWORD)mirrored);
  pClip->SetEvent(nIndex, e);
  return FOREACH_NEXT;
}

int CCmdRetrograde::OnStream(CTrkEvtSelection*, CStream* pClip) {
  pClip->SortEvents();
  return FOREACH_NEXT;
}
