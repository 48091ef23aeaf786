/*
 * Stretches or shrinks a time range to end at a new Thru, through the tempo map or through the
 * events themselves. Execute() and ExecuteFromScript() fill the same three properties, and Body()
 * turns them into an old and a new span before choosing FitTempoMap() or FitEventTimes(). The
 * event path scales in OnEvent() and sorts in OnStream(), in two separate walks. Both spans must
 * be at least one tick, since the old one is the divisor in OnEvent().
 */
#include "CCmdFitToTime.h"

#include <algorithm>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CAudAdviseScope.h"
#include "CAudEvent.h"
#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CFitToTimeDlg.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrkEvtSelection.h"
#include "EditCmdsRes.h"
#include "EditTimeFit.h"
#include "MacroRecord.h"
#include "ScriptForms.h"
#include "TempoEdit.h"

CCmdFitToTime::CCmdFitToTime() : m_NewThru(0, 0, INT_MAX), m_bEventTimes(FALSE), m_bStretchAudio(FALSE) {}

// The order here is the order of the script's arguments, so the two-value form leaves out the
// stretch flag.
int CCmdFitToTime::GetScriptProperties(CProperty** pp, int nMax) {
  if (nMax < 3) return 0;
  pp[0] = &m_NewThru;
  pp[1] = &m_bEventTimes;
  pp[2] = &m_bStretchAudio;
  return 3;
}

BOOL CCmdFitToTime::Execute(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  CFitToTimeDlg dlg(pSel);
  dlg.m_newThru.m_nValue = pSel->GetThru();
  if (dlg.DoModal() != IDOK) return FALSE;
  m_NewThru.m_nValue = dlg.m_newThru.m_nValue;
  m_NewThru.m_nMin = dlg.m_newThru.m_nMin;
  m_NewThru.m_nMax = dlg.m_newThru.m_nMax;
  m_bEventTimes.m_bValue = dlg.m_fit.GetInt() == CFitToTimeDlg::EventTimes;
  m_bStretchAudio.m_bValue = dlg.m_bStretchAudio.m_bValue;
  // Recorded once the dialog's values are in the properties and before the command runs, so the
  // script line holds what Do() will use.
  MacroRecordCommand(pSel->GetSeq(), GetKslName(), &m_NewThru, &m_bEventTimes, &m_bStretchAudio, nullptr);
  return Do(pSel);
}

KslValue* CCmdFitToTime::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                                           KslContext* pCtx) {
  // The short form does not stretch.
  m_bStretchAudio.m_bValue = FALSE;
  CProperty* props[3];
  GetScriptProperties(props, 3);
  return RunScriptForm(this, props, {2, 3}, pResult, pSel, nTokens, ppTokens, pCtx);
}

BOOL CCmdFitToTime::Prepare(CTrkEvtSelection*, CDuperSwapper* pSnapshot) {
  // The tempo map is in every snapshot; the audio follows a changed map.
  if (!m_bEventTimes.m_bValue && m_bStretchAudio.m_bValue && pSnapshot) return pSnapshot->DupeAudioStreams();
  return TRUE;
}

BOOL CCmdFitToTime::Body(CTrkEvtSelection* pDupSel) {
  CAudAdviseScope scope(pDupSel, m_bStretchAudio.m_bValue);
  m_nFrom = pDupSel->GetFrom();
  m_nThru = pDupSel->GetThru();
  m_nSpan = (LONGLONG)m_nThru - m_nFrom;
  // Both spans start at From, which stays fixed. From 960, Thru 1920 and a new Thru of 2400 give
  // spans of 960 and 1440.
  m_nNewSpan = (LONGLONG)m_NewThru.m_nValue - m_nFrom;
  if (m_nSpan < 1 || m_nNewSpan < 1) {
    AfxMessageBox(IDS_INVALID_VALUE, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (m_NewThru.m_nValue == m_nThru) return TRUE;
  return m_bEventTimes.m_bValue ? FitEventTimes(pDupSel, scope.GetAudioCount() > 0) : FitTempoMap(pDupSel);
}

BOOL CCmdFitToTime::FitTempoMap(CTrkEvtSelection* pDupSel) {
  CSeq* seq = pDupSel->GetSeq();
  CTempoMap* map = seq ? seq->GetTempoMap() : nullptr;
  if (!map) return FALSE;
  // ScaleTemposToFit() changes the map in place, so the old tempos have to be copied first for the
  // call that takes both maps. The copy belongs to this method and is destroyed whether or not the
  // scaling succeeds.
  CTempoMap* before = m_bStretchAudio.m_bValue ? map->Clone(seq) : nullptr;
  BOOL bOk = ScaleTemposToFit(map, m_nFrom, m_nThru, m_NewThru.m_nValue);
  if (bOk && before) bOk = AlwaysTrue3(before, map, seq);
  if (before) CTempoMap::Destroy(before);
  return bOk;
}

BOOL CCmdFitToTime::FitEventTimes(CTrkEvtSelection* pDupSel, BOOL bAudio) {
  CSeq* seq = pDupSel->GetSeq();
  const BOOL bGroup = m_bStretchAudio.m_bValue && bAudio;
  if (bGroup && !CAudEvent::BeginPolyStretch(seq ? seq->m_pAudDoc : nullptr)) return FALSE;
  m_bTimeFault = FALSE;
  BOOL bOk = pDupSel->ForEachEvent(this, FALSE);
  // Sorting waits for a second walk because reordering a clip during the first would shift the
  // indexes OnEvent() is being given.
  if (bOk) bOk = pDupSel->ForEachStream(this, TRUE);
  if (bGroup) {
    // An opened group is closed even after a failed walk; its result counts only if the walk
    // itself succeeded.
    const BOOL bEnded = CAudEvent::EndPolyStretch();
    if (bOk) bOk = bEnded;
  }
  if (m_bTimeFault) {
    ReportEditTimeOutOfRange();
    return FALSE;
  }
  return bOk;
}

int CCmdFitToTime::OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) {
  CEvent e;
  pClip->GetEvent(e, nIndex);
  const int kind = e.GetType();
  if (kind == CEvent::Audio && m_bStretchAudio.m_bValue &&
      !AcceptAnyEvent(pClip, nIndex, pSel, (double)m_nNewSpan / (double)m_nSpan, 0.0))
    return FOREACH_STOP;
  // Multiplying before dividing keeps the precision. With spans 960 and 1440 from 960, an event at
  // 1440 goes to 480 * 1440 / 960 + 960 = 1680.
  const LONGLONG t = ((LONGLONG)e.GetTime() - m_nFrom) * m_nNewSpan / m_nSpan + m_nFrom;
  if (!EditTimeFits(t)) {
    m_bTimeFault = TRUE;
    return FOREACH_STOP;
  }
  e.SetTime((DWORD)t);
  if (kind == CEvent::Note || kind == CEvent::Hairpin) {
    const LONGLONG d = (LONGLONG)e.GetNoteDuration() * m_nNewSpan / m_nSpan;
    // Durations are stored in 16 bits, so a longer result is held at 65535 instead of wrapping,
    // while a time that does not fit stops the command.
    e.SetNoteDuration((WORD)std::clamp<LONGLONG>(d, 0, 0xFFFF));
  }
  return pClip->SetEvent(nIndex, e) ? FOREACH_CHANGED : FOREACH_STOP;
}

int CCmdFitToTime::OnStream(CTrkEvtSelection*, CStream* pClip) {
  pClip->SortEvents();
  return FOREACH_NEXT;
}
