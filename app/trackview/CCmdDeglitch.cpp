/*
 * Measures or removes notes with one callback, OnEvent, whose job depends on m_nPass. Execute
 * scans first, shows the measured values in the dialog, turns unchecked boxes into off values,
 * records the macro and then runs the command. Body switches to the delete pass and picks the song
 * whose tempos turn the duration threshold from milliseconds into ticks. Scripts go straight to
 * the thresholds without a scan.
 */
#include "CCmdDeglitch.h"

#include <algorithm>
#include <climits>

#include "CDeglitchDlg.h"
#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrkEvtSelection.h"
#include "EditSong.h"
#include "MacroRecord.h"
#include "ScriptForms.h"

namespace {
// The limit is applied in 64 bits before the cast, since a large value cast first would lose its
// upper bits.
LONG ClampToLong(LONGLONG v) { return (LONG)std::clamp<LONGLONG>(v, 0, INT_MAX); }
}  // namespace

CCmdDeglitch::CCmdDeglitch()
    : m_nMinDuration(0), m_MaxPitch(127), m_nMinVelocity(127), m_anMeasured{-1, -1, -1}, m_nFrom(0), m_nThru(0),
      m_nPass(ScanPass) {}

LONG CCmdDeglitch::MsecsToTicks(LONGLONG nMsecs, LONGLONG nTempo, LONGLONG nTimebase) {
  // At tempo 12000 and 120 ticks per quarter, 100 ms give 144,000,000, which divides to 24 ticks.
  // The added 3,000,000 is half the divisor and rounds to the nearest tick.
  const LONGLONG num = nMsecs * nTempo * nTimebase;
  return ClampToLong((num + 3000000) / 6000000);
}

LONG CCmdDeglitch::TicksToMsecs(LONGLONG nTicks, LONGLONG nTempo, LONGLONG nTimebase) {
  const LONGLONG den = nTempo * nTimebase;
  // A zero tempo or timebase would divide by zero, so the result is 0.
  if (den <= 0) return 0;
  return ClampToLong((nTicks * 6000000 + den / 2) / den);
}

int CCmdDeglitch::GetScriptProperties(CProperty** pp, int nMax) {
  if (nMax < 3) return 0;
  pp[0] = &m_nMinDuration;
  pp[1] = &m_MaxPitch;
  pp[2] = &m_nMinVelocity;
  return 3;
}

void CCmdDeglitch::Scan(CTrkEvtSelection* pSel) {
  for (int& m : m_anMeasured) m = -1;
  m_nPass = ScanPass;
  m_nFrom = pSel->GetFrom();
  m_nThru = pSel->GetThru();
  pSel->ForEachEvent(this, FALSE);
}

BOOL CCmdDeglitch::Execute(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  Scan(pSel);
  CDeglitchDlg dlg(pSel->GetSeq(), m_anMeasured[MeasuredDuration], m_anMeasured[MeasuredKey],
                   m_anMeasured[MeasuredVelocity]);
  if (dlg.DoModal() != IDOK) return FALSE;
  // An unchecked box is the threshold's off value.
  m_nMinDuration.m_nValue = dlg.m_bUseDuration ? dlg.m_duration.m_nValue : 0;
  m_MaxPitch.m_nValue = dlg.m_bUsePitch ? dlg.m_pitch.m_nValue : 127;
  m_nMinVelocity.m_nValue = dlg.m_bUseVelocity ? dlg.m_velocity.m_nValue : 0;
  MacroRecordCommand(pSel->GetSeq(), GetKslName(), &m_nMinDuration, &m_MaxPitch, &m_nMinVelocity, nullptr);
  return Do(pSel);
}

KslValue* CCmdDeglitch::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                                          KslContext* pCtx) {
  CProperty* props[3];
  GetScriptProperties(props, 3);
  return RunScriptForm(this, props, {3}, pResult, pSel, nTokens, ppTokens, pCtx);
}

BOOL CCmdDeglitch::Body(CTrkEvtSelection* pDupSel) {
  m_nPass = DeletePass;
  m_nFrom = pDupSel->GetFrom();
  m_nThru = pDupSel->GetThru();
  m_pTempoSong = EditLiveSong(pDupSel);
  // Falls back to the selection's own song when there is no live song or it has no tempo map.
  if (!m_pTempoSong || !m_pTempoSong->GetTempoMap()) m_pTempoSong = pDupSel->GetSeq();
  return pDupSel->ForEachEvent(this, FALSE);
}

int CCmdDeglitch::OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) {
  CEvent e;
  pClip->GetEvent(e, nIndex);
  if (e.GetType() != CEvent::Note) return FOREACH_NEXT;
  const int dur = e.GetNoteDuration(), key = e.GetKey(), vel = e.GetVelocity();
  if (m_nPass == ScanPass) {
    int* m = m_anMeasured;
    // A negative entry means nothing was measured yet, so the first note sets it whatever its
    // value.
    if (m[MeasuredDuration] < 0 || dur < m[MeasuredDuration]) m[MeasuredDuration] = dur;
    if (m[MeasuredKey] < 0 || key > m[MeasuredKey]) m[MeasuredKey] = key;
    if (m[MeasuredVelocity] < 0 || vel < m[MeasuredVelocity]) m[MeasuredVelocity] = vel;
    return FOREACH_NEXT;
  }
  // Both limits are strict: with a highest pitch of 96, key 96 stays and key 97 goes.
  BOOL bRemove = key > (m_MaxPitch.m_nValue & 0xFF) || vel < m_nMinVelocity.m_nValue;
  if (!bRemove && m_nMinDuration.m_nValue > 0) {
    const CTempoMap* map = m_pTempoSong ? m_pTempoSong->GetTempoMap() : nullptr;
    // The tempo is taken at the note's own start, so the limit in ticks follows tempo changes.
    // With 120 ticks per quarter, 100 ms are 24 ticks at tempo 12000 but 12 at 6000.
    const LONGLONG tempo = map ? map->GetTempoAt((LONG)e.GetTime()) : (LONGLONG)CTempoMap::DefaultTempo;
    const LONGLONG tpq = m_pTempoSong && m_pTempoSong->m_nTimebase > 0 ? m_pTempoSong->m_nTimebase : 120;
    bRemove = dur < MsecsToTicks(m_nMinDuration.m_nValue, tempo, tpq);
  }
  if (!bRemove) return FOREACH_NEXT;
  // Removal happens during the walk, so the result must say that the following event now has this
  // index.
  return pClip->RemoveEvents(nIndex, 1) ? FOREACH_REMOVED : FOREACH_STOP;
}
