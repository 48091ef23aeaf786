/*
 * Runs the tempo dialogs and applies their answers to the song's tempo map as undoable edits. A
 * single tempo is added or modified directly, while a series is built on a duplicate of the map
 * that takes effect on commit, so a failure halfway touches only the duplicate.
 * InstallTempoCommands puts both runners into the document's command hooks.
 */
#include "TempoCommands.h"

#include <climits>
#include <algorithm>
#include <cstdlib>

#include "CAddTempo.h"
#include "CBaseApp.h"
#include "CDocCommandHooks.h"
#include "CModifyTempo.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CSeriesOfTemposDlg.h"
#include "CTarvelinDoc.h"
#include "CTempoDlg.h"
#include "CTempoMap.h"
#include "CTrkEvtSelection.h"
#include "CUndoDupeAndSwap.h"
#include "CWaitCursor.h"
#include "MulDivTrunc.h"
#include "TempoRes.h"
#include "TransportRes.h"

namespace {
// In hundredths of a BPM: 8.00 to 250.00.
constexpr int kLowTempo = 800, kHighTempo = 25000;

void OutOfMemory() {
  if (CBaseApp* app = CBaseApp::Get()) app->MessageBoxId(IDS_OUT_OF_MEMORY, 0);
}
}  // namespace

BOOL StretchAudioToTempoMap(CTarvelinDoc*, CTempoMap*, CTempoMap*) { return TRUE; }
BOOL StretchAudioForFitToTime(CTempoMap*, CTempoMap*, CSeq*) { return TRUE; }

void RunTempoCommand(CTarvelinDoc* pDoc, BOOL bInsert) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  CTempoMap* map = seq ? seq->GetTempoMap() : nullptr;
  if (!map) return;
  const LONG now = seq->GetNow();
  // The dialog opens with the tempo in force at the Now time. It edits these property objects,
  // which are read back only after OK.
  CPropIntFix100 tempo((int)map->GetTempoAt(now), kLowTempo, kHighTempo);
  CPropEnum type(bInsert ? CTempoDlg::InsertNew : CTempoDlg::ChangeMostRecent, 0, 1);
  CPropTime time((int)now, 0, INT_MAX);
  CPropBool stretch(FALSE);
  CTempoDlg dlg(&tempo, &type, &time, &stretch, kLowTempo, kHighTempo, seq);
  if (dlg.DoModal() != IDOK) return;
  CTempoEntry e{(LONG)time.m_nValue, (DWORD)tempo.m_nValue, 0};
  CTempoMap* copy = stretch.m_bValue ? map->Clone(seq) : nullptr;
  const int at = map->FindIndex(e.nTick);
  if (type.GetInt() == CTempoDlg::InsertNew) {
    // A tempo already on that very tick is modified, so that an insertion does not leave two
    // entries on one tick.
    if (at >= 0 && at < map->GetCount() && map->GetEntry(at)->nTick == e.nTick)
      CModifyTempo::DoUndoable(seq, at, e, nullptr);
    else
      CAddTempo::DoUndoable(seq, e, nullptr);
  } else if (at >= 0 && at < map->GetCount()) {
    // The song's first tempo never leaves the song start.
    if (at == 0) e.nTick = map->GetEntry(0)->nTick;
    // The entry is replaced whole, tick included, so a different time in the dialog also moves the
    // tempo.
    CModifyTempo::DoUndoable(seq, at, e, nullptr);
  }
  if (copy) {
    StretchAudioToTempoMap(pDoc, copy, map);
    CTempoMap::Destroy(copy);
  }
  CRegKey("", TRUE, REGHIVE_CURRENT_USER).SetDword(kInsertTempoAudioStretch, stretch.m_bValue ? 1 : 0);
}

BOOL InsertSeriesOfTempos(CTarvelinDoc* pDoc, LONG nFrom, LONG nThru, int nBegin, int nEnd, int nStep) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  CTempoMap* map = seq ? seq->GetTempoMap() : nullptr;
  if (!map) return FALSE;
  CTempoMap* dup = nullptr;
  CUndoDupeAndSwap* snap = CUndoDupeAndSwap::CreateForTempoMap(IDS_DRAW_TEMPOS, pDoc->GetSelection(), map, &dup);
  if (!snap) return FALSE;
  CWaitCursor wait;
  BOOL ok = TRUE;
  // The tempo after the range is the end tempo, even when the series falls
  // short of it.
  const int atEnd = dup->FindIndex(nThru + 1);
  // A tempo that already stands right after the range is kept with its own value.
  if (!(atEnd >= 0 && atEnd < dup->GetCount() && dup->GetEntry(atEnd)->nTick == nThru + 1))
    ok = dup->Insert(CTempoEntry{nThru + 1, (DWORD)nEnd, 0});
  if (ok) dup->CutRange(nullptr, nFrom, nThru, FALSE, nullptr);
  // One tempo is enough for a flat series or a single tick. This also keeps nEnd - nBegin, the
  // divisor below, from being 0.
  if (ok && (nBegin == nEnd || nFrom == nThru)) {
    ok = dup->Insert(CTempoEntry{nFrom, (DWORD)nBegin, 0});
  } else if (ok) {
    // From 10000 to 12000 in steps of 500 over ticks 0 to 1920, n is 4 and the tempos fall on
    // ticks 0, 480, 960, 1440 and 1920. From 10000 to 10250 in steps of 100, n is 2 and the series
    // stops at 10200.
    const int n = std::abs(nEnd - nBegin) / std::max(1, nStep);
    const int step = nEnd < nBegin ? -nStep : nStep;
    LONG prev = nFrom;
    for (int k = 0; k <= n && ok; ++k) {
      const int t = nBegin + k * step;
      const LONG tick = nFrom + MulDivTrunc(nThru - nFrom, t - nBegin, nEnd - nBegin);
      // Tempos that land on one tick keep the first, unless an end's.
      if (tick != prev || t == nBegin || t == nEnd) ok = dup->Insert(CTempoEntry{tick, (DWORD)t, 0});
      prev = tick;
    }
  }
  if (!ok) {
    OutOfMemory();
    // The snapshot is deleted here only on failure; after a successful commit it is no longer this
    // function's to delete.
    delete snap;
    return FALSE;
  }
  if (!snap->Commit()) {
    delete snap;
    return FALSE;
  }
  return TRUE;
}

void RunSeriesOfTemposCommand(CTarvelinDoc* pDoc) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  CTrkEvtSelection* sel = pDoc ? pDoc->GetSelection() : nullptr;
  if (!seq || !seq->GetTempoMap()) return;
  CPropTime from(sel ? (int)sel->GetFrom() : 0, 0, INT_MAX), thru(sel ? (int)sel->GetThru() : 0, 0, INT_MAX);
  CPropIntFix100 begin(10000, kLowTempo, kHighTempo), end(10000, kLowTempo, kHighTempo), step(100, 1, 100);
  CPropBool stretch(TRUE);
  CSeriesOfTemposDlg dlg(&from, &thru, &begin, &end, &step, &stretch, seq);
  if (dlg.DoModal() != IDOK) return;
  CTempoMap* copy = stretch.m_bValue ? seq->GetTempoMap()->Clone(seq) : nullptr;
  InsertSeriesOfTempos(pDoc, from.m_nValue, thru.m_nValue, begin.m_nValue, end.m_nValue, step.m_nValue);
  if (copy) {
    StretchAudioToTempoMap(pDoc, copy, seq->GetTempoMap());
    CTempoMap::Destroy(copy);
  }
}

void InstallTempoCommands() {
  CDocCommandHooks& hooks = CDocCommandHooks::Get();
  // FALSE only preselects changing the most recent tempo; the choice is read again after the
  // dialog closes.
  hooks.runTempoCommand = [](CTarvelinDoc* pDoc) { RunTempoCommand(pDoc, FALSE); };
  hooks.runSeriesOfTempos = [](CTarvelinDoc* pDoc) { RunSeriesOfTemposCommand(pDoc); };
}
