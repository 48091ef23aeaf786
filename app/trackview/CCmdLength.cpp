/*
 * Scales start times and durations by a percentage, measured from the start of the selection. The
 * dialog and the script form fill the same four properties before the command runs. Body notes the
 * selection's start, walks the events and then the clips, in that order because OnStream sorts
 * what OnEvent has moved. Either walk can set m_bTimeFault, which Body reports as one message and
 * a failure.
 */
#include "CCmdLength.h"

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CEvent.h"
#include "CLengthDlg.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"
#include "MacroRecord.h"
#include "ScriptForms.h"

CCmdLength::CCmdLength() : m_nPercent(100, 1, INT_MAX), m_bStartTimes(TRUE), m_bDurations(TRUE), m_bStretchAudio(FALSE) {}

int CCmdLength::GetScriptProperties(CProperty** pp, int nMax) {
  if (nMax < 4) return 0;
  pp[0] = &m_nPercent;
  pp[1] = &m_bStartTimes;
  pp[2] = &m_bDurations;
  pp[3] = &m_bStretchAudio;
  return 4;
}

BOOL CCmdLength::Execute(CTrkEvtSelection* pSel) {
  CLengthDlg& dlg = CLengthDlg::Get();
  if (pSel) dlg.m_pSong = pSel->GetSeq();
  if (dlg.DoModal() != IDOK) return FALSE;
  m_nPercent.m_nValue = dlg.m_percent.m_nValue;
  m_nPercent.SetRange(dlg.m_percent.m_nMin, dlg.m_percent.m_nMax);
  m_bStartTimes = dlg.m_bStartTimes;
  m_bDurations = dlg.m_bDurations;
  m_bStretchAudio.m_bValue = FALSE;
  MacroRecordCommand(pSel->GetSeq(), GetKslName(), &m_nPercent, &m_bStartTimes, &m_bDurations, &m_bStretchAudio,
                     nullptr);
  return Do(pSel);
}

KslValue* CCmdLength::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                                        KslContext* pCtx) {
  // A script that gives three arguments gets no audio stretching, whatever an earlier run left
  // here.
  m_bStretchAudio.m_bValue = FALSE;
  CProperty* props[4];
  GetScriptProperties(props, 4);
  return RunScriptForm(this, props, {3, 4}, pResult, pSel, nTokens, ppTokens, pCtx);
}

// With the selection starting at 1920 and 50 percent, 2880 becomes 2400. On FALSE the output is
// not written.
BOOL CCmdLength::ScaleTime(LONGLONG lTime, LONG* plOut) const {
  const LONGLONG t = (lTime - m_lFrom) * (LONGLONG)m_nPercent.m_nValue / 100 + m_lFrom;
  if (t < 0 || t > CEvent::MaxTime) return FALSE;
  *plOut = (LONG)t;
  return TRUE;
}

BOOL CCmdLength::Body(CTrkEvtSelection* pSel) {
  m_lFrom = pSel->GetFrom();
  m_bTimeFault = FALSE;
  // Stretching audio by a ratio is an empty operation here: audio events
  // keep their sound, and move only as their start times say.
  BOOL bOk = pSel->ForEachEvent(this, FALSE) && pSel->ForEachStream(this, TRUE);
  if (m_bTimeFault) {
    AfxMessageBox("The new length would move events past the latest time a clip can hold.", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return bOk;
}

int CCmdLength::OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) {
  CEvent e;
  pClip->GetEvent(e, nIndex);
  const BOOL bWave = e.GetType() == CEvent::Audio;
  LONG lNew = 0;
  // When durations are scaled too, an audio event keeps its place unless stretching is on; with
  // start times alone it moves like the others.
  const BOOL bStart = m_bStartTimes.m_bValue &&
                      (!bWave || m_bStretchAudio.m_bValue || !m_bDurations.m_bValue);
  if (bStart) {
    if (!ScaleTime(e.GetTime(), &lNew)) {
      m_bTimeFault = TRUE;
      return FOREACH_STOP;
    }
    e.SetTime((DWORD)lNew);
  }
  if (m_bDurations.m_bValue && (e.GetType() == CEvent::Note || e.GetType() == CEvent::Hairpin)) {
    // Rounds to the nearest tick, halves up: 5 at 50 percent gives 600 / 200 = 3. The result is
    // capped at 0xFFFF, the most a WORD holds.
    const LONGLONG d = ((LONGLONG)e.GetNoteDuration() * m_nPercent.m_nValue * 2 + 100) / 200;
    e.SetNoteDuration((WORD)(d > 0xFFFF ? 0xFFFF : d));
  }
  if (!pClip->SetEvent(nIndex, e)) return FOREACH_STOP;
  return FOREACH_CHANGED;
}

int CCmdLength::OnStream(CTrkEvtSelection* pSel, CStream* pClip) {
  // Scaled events can now lie on the other side of ones that kept their time, such as audio.
  pClip->SortEvents();
  if (m_bStartTimes.m_bValue && pClip->HasLinkedClipInSong() && pSel->IsStreamWhollySelected(pClip, FALSE)) {
    LONG lNew = 0;
    if (!ScaleTime(pClip->GetStartTime(), &lNew)) {
      m_bTimeFault = TRUE;
      return FOREACH_STOP;
    }
    pClip->SetStartTime(lNew);
  }
  return FOREACH_NEXT;
}
