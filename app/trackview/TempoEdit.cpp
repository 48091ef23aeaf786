/*
 * Rescales the tempos of a time range in three passes: check each scaled value, add entries at the
 * range's borders, then scale the entries inside and recompute the elapsed times. The two hook
 * functions ignore their arguments and report success.
 */
#include "TempoEdit.h"

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CTempoMap.h"
#include "EditCmdsRes.h"

namespace {
// Multiplying first keeps the fraction until the final truncation: tempo 12000 over a span of 1920
// stretched to 3840 gives 6000, where dividing first would give 0.
LONGLONG Scaled(LONGLONG nTempo, LONGLONG nSpan, LONGLONG nNewSpan) { return nTempo * nSpan / nNewSpan; }
}  // namespace

BOOL ScaleTemposToFit(CTempoMap* pMap, LONG nFrom, LONG nThru, LONG nNewThru) {
  if (!pMap || pMap->GetCount() < 1) return FALSE;
  const LONGLONG span = (LONGLONG)nThru - nFrom, newSpan = (LONGLONG)nNewThru - nFrom;
  if (span < 1 || newSpan < 1) {
    AfxMessageBox(IDS_INVALID_VALUE, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (nNewThru == nThru) return TRUE;
  // Every entry is checked before any changes.
  for (int i = pMap->FindIndex(nFrom); i < pMap->GetCount() && pMap->GetEntry(i)->nTick <= nThru; i++)
    if (!IsEditTempo(Scaled(pMap->GetEntry(i)->nTempo, span, newSpan))) {
      AfxMessageBox(IDS_TEMPO_OUT_OF_RANGE, MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
  BOOL bOk = TRUE;
  // Gives the range an entry of its own at nFrom; otherwise scaling the entry in force there would
  // also change the time before the range.
  if (nFrom > 0) bOk = pMap->Insert({nFrom, pMap->GetTempoAt(nFrom), 0});
  // The closing entry takes the tempo at nThru, so it must be made before the scaling changes that
  // tempo. The limit keeps nThru + 1 from overflowing.
  if (bOk && nThru < 0x7FFFFFFF) {
    const int at = pMap->FindIndex(nThru + 1);
    if (pMap->GetEntry(at)->nTick != nThru + 1) bOk = pMap->Insert({nThru + 1, pMap->GetTempoAt(nThru), 0});
  }
  if (!bOk) {
    AfxMessageBox(IDS_EDIT_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // The index is looked up again because the inserts above can shift the entries.
  for (int i = pMap->FindIndex(nFrom); i < pMap->GetCount() && pMap->GetEntry(i)->nTick <= nThru; i++) {
    CTempoEntry e = *pMap->GetEntry(i);
    e.nTempo = (DWORD)Scaled(e.nTempo, span, newSpan);
    pMap->SetEntry(i, e, FALSE);
  }
  pMap->RecalcElapsed(0);
  return TRUE;
}

BOOL AlwaysTrueTempo(ISongDocument*, const CTempoMap*, const CTempoMap*) { return TRUE; }

BOOL AlwaysTrue3(const CTempoMap*, const CTempoMap*, CSeq*) { return TRUE; }
