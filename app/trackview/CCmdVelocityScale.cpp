/*
 * Scales velocities along a line: Execute or a script fills the three properties, Body takes the
 * time range from the selection, and OnEvent asks ValueAt for the line's value at each event. Body
 * must set the range before the pass, as ValueAt divides by its length.
 */
#include "CCmdVelocityScale.h"

#include <algorithm>

#include "CEvent.h"
#include "CScaleVelocityDlg.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"
#include "EditSong.h"
#include "MacroRecord.h"

CCmdVelocityScale::CCmdVelocityScale() : m_begin(100), m_end(100), m_bPercent(FALSE), m_nFrom(0), m_nThru(0) {}

BOOL CCmdVelocityScale::Execute(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  CScaleVelocityDlg dlg;
  if (dlg.DoModal() != IDOK) return FALSE;
  CScaleVelocityDlg::CValues& v = CScaleVelocityDlg::Values();
  m_begin.Assign(&v.m_begin);
  m_end.Assign(&v.m_end);
  m_bPercent.Assign(&v.m_bPercent);
  MacroRecordCommand(EditLiveSong(pSel), GetKslName(), &m_begin, &m_end, &m_bPercent, nullptr);
  return Do(pSel);
}

int CCmdVelocityScale::GetScriptProperties(CProperty** ppOut, int nMax) {
  // The same order as in Execute's macro call, so recorded arguments match.
  CProperty* all[] = {&m_begin, &m_end, &m_bPercent};
  const int n = std::min(3, nMax);
  for (int i = 0; i < n; i++) ppOut[i] = all[i];
  return n;
}

LONGLONG CCmdVelocityScale::ValueAt(LONG t) const {
  const LONGLONG begin = m_begin.m_nValue, end = m_end.m_nValue;
  if (end == begin) return begin;
  // An empty range would divide by zero, so the midpoint is used: 100 and 50 give 75.
  if (m_nThru == m_nFrom) return begin + (end - begin) / 2;
  // From 100 to 50 over ticks 0 to 960, tick 480 gives 100 + 480 * -50 / 960 = 75.
  return begin + ((LONGLONG)t - m_nFrom) * (end - begin) / ((LONGLONG)m_nThru - m_nFrom);
}

BOOL CCmdVelocityScale::Body(CTrkEvtSelection* pDupSel) {
  m_nFrom = pDupSel->GetFrom();
  m_nThru = pDupSel->GetThru();
  return pDupSel->ForEachEvent(this, FALSE);
}

int CCmdVelocityScale::OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) {
  const CEvent* r = pClip->GetEventRef(nIndex);
  if (!r || (r->GetType() != CEvent::Note && r->GetType() != CEvent::Audio)) return FOREACH_NEXT;
  CEvent e;
  pClip->GetEvent(e, nIndex);
  LONGLONG v = ValueAt((LONG)e.GetTime());
  // As a percentage, 75 turns a velocity of 80 into 60; the clamp below then holds results to
  // 0..127.
  if (m_bPercent.m_bValue) v = e.GetVelocity() * v / 100;
  e.SetVelocity((int)std::clamp<LONGLONG>(v, 0, 127));
  pClip->SetEvent(nIndex, e);
  return FOREACH_NEXT;
}
