/*
 * Turns a clip of beat taps into a tempo map and re-times the other clips to match it. Do() picks
 * the reference and hands the base class a selection of the whole song without it; Body() then
 * reads the taps, rebuilds the map and walks the clips through OnStream(). The members m_taps,
 * m_nBeat and m_bTimeFault carry the state of one run from Body() to OnStream(), so Body() has to
 * fill them before the walk starts.
 */
#include "CCmdFitImprovisation.h"

#include <algorithm>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CEvent.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "EditCmdsRes.h"
#include "EditTimeFit.h"
#include "MacroRecord.h"
#include "ScriptForms.h"
#include "TempoEdit.h"

CCmdFitImprovisation::CCmdFitImprovisation() {}

BOOL CCmdFitImprovisation::Execute(CTrkEvtSelection* pSel) {
  MacroRecordf("(%s)", GetKslName());
  return Do(pSel);
}

KslValue* CCmdFitImprovisation::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens,
                                                  char** ppTokens, KslContext* pCtx) {
  return RunScriptForm(this, nullptr, {0}, pResult, pSel, nTokens, ppTokens, pCtx);
}

CStream* CCmdFitImprovisation::FindReferenceClip(CTrkEvtSelection* pSel) {
  CSeq* seq = pSel ? pSel->GetSeq() : nullptr;
  if (!seq) return nullptr;
  for (int i = 0; i < seq->m_Tracks.GetCount(); i++) {
    CTrack* t = seq->m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->GetClipCount(); c++)
      if (pSel->IsStreamSelected(t->GetClip(c))) return t->GetClip(c);
  }
  return nullptr;
}

BOOL CCmdFitImprovisation::Do(CTrkEvtSelection* pSel) {
  BeginWait();
  m_pReference = FindReferenceClip(pSel);
  BOOL bOk = FALSE;
  if (m_pReference) {
    CSeq* seq = pSel->GetSeq();
    CTrkEvtSelection whole(seq, pSel->GetDoc());
    whole.SelectAll();
    whole.SetTimeRange(0, seq->GetEndTime() + 1);
    whole.DeselectStream(m_pReference);
    // The qualified call reaches the base class; a plain Do() would be this override again and
    // recurse without end.
    bOk = CCommand::Do(&whole);
  }
  EndWait();
  return bOk;
}

BOOL CCmdFitImprovisation::Body(CTrkEvtSelection* pDupSel) {
  CSeq* seq = pDupSel->GetSeq();
  CTempoMap* map = seq ? seq->GetTempoMap() : nullptr;
  if (!map || map->GetCount() < 1 || !m_pReference || m_pReference->GetEventCount() < 2) return FALSE;
  m_taps.clear();
  for (int i = 0; i < m_pReference->GetEventCount(); i++) m_taps.push_back(m_pReference->GetEventTime(i));
  const CMeterKeyMap* meters = seq->GetMeterKeyMap();
  const int tpq = seq->m_nTimebase > 0 ? seq->m_nTimebase : 120;
  // A beat is a whole note shifted down by the meter's exponent: at 120 ticks per quarter, an
  // exponent of 3 gives 480 >> 3 = 60 ticks. Without a meter entry a beat is a quarter.
  m_nBeat = meters && meters->GetCount() > 0 ? (LONG)(4LL * tpq >> meters->GetEntry(0)->nBeatExp) : tpq;
  if (m_nBeat < 1) return FALSE;

  const LONGLONG t0 = map->GetEntry(0)->nTempo;
  // The tempos are checked before the map changes: a tap pair that fails
  // leaves the song as it was.
  std::vector<CTempoEntry> entries;
  LONGLONG last = t0;
  entries.push_back({0, (DWORD)t0, 0});
  LONGLONG pos = 0;
  for (size_t k = 1; k < m_taps.size(); k++) {
    const LONGLONG gap = (LONGLONG)m_taps[k] - m_taps[k - 1];
    // Taps must strictly rise: two reference events at one time would give a zero gap, which is
    // the divisor below and in OnStream().
    if (gap <= 0) return FALSE;
    // Rounded to nearest. A gap shorter than a beat means faster playing: with t0 = 10000, a beat
    // of 120 and a gap of 100 the result is 12000.
    const LONGLONG tempo = (t0 * m_nBeat + gap / 2) / gap;
    if (!IsEditTempo(tempo)) {
      AfxMessageBox(IDS_TEMPO_OUT_OF_RANGE, MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    if (tempo != last) {
      // The first beat's tempo replaces the entry at 0 instead of adding a second one there; later
      // entries are added only where the tempo changes.
      if (pos == 0) entries[0].nTempo = (DWORD)tempo;
      else entries.push_back({(LONG)std::min<LONGLONG>(pos, INT_MAX), (DWORD)tempo, 0});
      last = tempo;
    }
    pos += m_nBeat;
  }
  if (!map->SetCount((int)entries.size())) {
    AfxMessageBox(IDS_EDIT_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  for (int i = 0; i < (int)entries.size(); i++) map->SetEntry(i, entries[(size_t)i], FALSE);
  map->RecalcElapsed(0);

  m_bTimeFault = FALSE;
  const BOOL bOk = pDupSel->ForEachStream(this, FALSE);
  if (m_bTimeFault) {
    ReportEditTimeOutOfRange();
    return FALSE;
  }
  return bOk;
}

int CCmdFitImprovisation::OnStream(CTrkEvtSelection*, CStream* pClip) {
  if (m_pReference && pClip->IsLinkedTo(m_pReference)) return FOREACH_NEXT;
  const LONGLONG beat = m_nBeat;
  for (int i = 0; i < pClip->GetEventCount(); i++) {
    CEvent e;
    pClip->GetEvent(e, i);
    const LONGLONG t = e.GetTime();
    if (t < m_taps[0]) continue;
    // The segment r(k-1)..r(k) that holds t; the last one goes on past the
    // last tap.
    size_t k = (size_t)(std::upper_bound(m_taps.begin() + 1, m_taps.end(), (LONG)t) - m_taps.begin());
    // A time at or past the last tap finds no upper bound, so it uses the last segment's ratio.
    if (k >= m_taps.size()) k = m_taps.size() - 1;
    const LONGLONG a = m_taps[k - 1], len = (LONGLONG)m_taps[k] - a;
    // With taps at 10, 110 and 190 and a beat of 120, an event at 150 lies in the second segment:
    // 40 * 120 / 80 + 120 = 180.
    const LONGLONG moved = (t - a) * beat / len + (LONGLONG)(k - 1) * beat;
    if (!EditTimeFits(moved)) {
      m_bTimeFault = TRUE;
      return FOREACH_STOP;
    }
    e.SetTime((DWORD)moved);
    if (e.GetType() == CEvent::Note) {
      // The length takes the ratio of the segment holding the note's start, even if the note runs
      // past the next tap.
      const LONGLONG d = (LONGLONG)e.GetNoteDuration() * beat / len;
      e.SetNoteDuration((WORD)std::clamp<LONGLONG>(d, 0, 0xFFFF));
    }
    if (!pClip->SetEvent(i, e)) return FOREACH_STOP;
  }
  // Events before the first tap stay put while later ones can move ahead of them, so the order may
  // have changed.
  pClip->SortEvents();
  return FOREACH_NEXT;
}
