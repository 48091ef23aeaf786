/*
 * Shows the tempo at Now and runs its edit with a live preview. EditTempo saves the entry and the
 * state of the undo history, then stays inside EditField while the editor is open. During that
 * call PrepareEditor hooks the editor's spin to OnSpin, which applies each value as an ordinary
 * undoable change and records its step in m_previews. Afterwards EndPreview removes those steps
 * and restores the entry, and only then is an accepted value applied for good.
 */
#include "CToolBarTempo.h"

#include "CBaseApp.h"
#include <algorithm>
#include <limits>
#include <optional>

#include "CCellPropEditCtrl.h"
#include "CModifyTempo.h"
#include "CPlaybackSuspend.h"
#include "CPropPlain.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CUndoAction.h"
#include "CUndoHistory.h"
#include "DocHints.h"
#include "ToolBarsRes.h"

namespace {
constexpr int kMinTempo = 800, kMaxTempo = 25000;   // 8.00 to 250.00 beats per minute
}

BOOL CToolBarTempo::CreateControls() {
  if (!AddSeparator(0, CharWidths(10), {IDC_TEMPO_FIELD})) return FALSE;
  FieldLook look;
  look.bPlainInHighContrast = FALSE;
  return AddField(IDC_TEMPO_FIELD, TRUE, IDS_TIP_TEMPO, "", look) != nullptr;
}

void CToolBarTempo::UpdateFields(CSeq* pSeq) {
  EnableControl(IDC_TEMPO_FIELD, pSeq != nullptr);
  // While the editor is open its text belongs to the user, so the refresh stays away; EditTempo
  // clears m_pEdit afterwards.
  if (!pSeq || m_pEdit) return;
  CTempoMap* map = pSeq->GetTempoMap();
  const int i = map->FindIndex(pSeq->GetNow());
  if (i < 0 || i >= map->GetCount()) return;
  // Tempos are kept in hundredths of a beat per minute, so 12050 means 120.50.
  CPropIntFix100 shown((int)map->GetEntry(i)->nTempo);
  CString text;
  shown.ToString(text, pSeq);
  ShowValue(IDC_TEMPO_FIELD, (LONG)shown.m_nValue, text);
}

void CToolBarTempo::OnControl(UINT nId, WORD nCode) {
  if (nId == IDC_TEMPO_FIELD && nCode == 0) EditTempo();
}

void CToolBarTempo::PrepareEditor(CCellPropEditCtrl& edit) {
  m_pEdit = &edit;
  edit.m_onSpin = [this](CCellPropEditCtrl* e) { OnSpin(e); };
}

void CToolBarTempo::EditTempo() {
  CSeq* seq = TransportSeq();
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(seq);
  // A set m_pProp means an edit is already running; a second one would overwrite its saved state.
  if (!seq || !doc || m_pProp) return;
  CTempoMap* map = seq->GetTempoMap();
  m_nEditNow = seq->GetNow();
  m_nEntry = map->FindIndex(m_nEditNow);
  if (m_nEntry < 0 || m_nEntry >= map->GetCount()) return;
  m_entry = *map->GetEntry(m_nEntry);
  m_nLastApplied = m_entry.nTempo;
  m_nLiveChanges = 0;
  m_previews.clear();
  m_pEditSeq = seq;
  // While previewing, the history neither drops its oldest steps for the
  // previews nor loses its redo steps to them: the bound is lifted and the
  // redo steps are kept aside until the edit ends.
  CUndoHistory& history = doc->GetUndoHistory();
  const int maxSteps = history.m_nMaxSteps;
  const BOOL wasModified = doc->IsModified();
  std::vector<CUndoAction*> redo;
  // Steps from m_nPos on are the redo steps. Each removal moves the next one down to the same
  // index, so with 5 steps and a position of 3 the loop takes two, in order.
  while (history.GetSize() > history.m_nPos) {
    redo.push_back(history.GetAt(history.m_nPos));
    history.RemoveAt(history.m_nPos);
  }
  history.m_nMaxSteps = std::numeric_limits<int>::max();
  CPropIntFix100 prop((int)m_entry.nTempo, kMinTempo, kMaxTempo);
  m_pProp = &prop;
  UINT key = 0;
  const BOOL accepted = EditField(IDC_TEMPO_FIELD, prop, &key);
  // Comes before the final change, so that the change starts from the original entry and not from
  // the last preview.
  EndPreview(seq);
  m_pProp = nullptr;
  m_pEdit = nullptr;
  m_pEditSeq = nullptr;
  history.m_nMaxSteps = maxSteps;
  // Accepting the starting value counts as no change, even after spinning away from it: 12000 to
  // 12100 and back to 12000 leaves no step.
  const BOOL changed = accepted && (DWORD)prop.m_nValue != m_entry.nTempo;
  if (!changed) {
    // Nothing new: the history and the modified mark as they were.
    for (CUndoAction* a : redo)
      if (!history.CWArray<CUndoAction*>::Add(a)) delete a;
    doc->SetModifiedFlag(wasModified);
    return;
  }
  // A new step replaces the redo steps, as any new step does.
  for (CUndoAction* a : redo) delete a;
  CTempoEntry e = m_entry;
  e.nTempo = (DWORD)prop.m_nValue;
  if (CModifyTempo::DoUndoable(seq, m_nEntry, e, nullptr)) doc->NotifyViews(nullptr, HINT_TEMPO, m_nEditNow);
}

void CToolBarTempo::OnSpin(CCellPropEditCtrl* pEdit) {
  CSeq* seq = m_pEditSeq;
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(seq);
  if (!m_pProp || !doc || !pEdit) return;
  CString text;
  pEdit->GetWindowText(text);
  // Text that cannot be read as a tempo, or that repeats the last one applied, makes no preview
  // step.
  if (!m_pProp->FromString(text, seq) || (DWORD)m_pProp->m_nValue == m_nLastApplied) return;
  CTempoEntry e = m_entry;
  e.nTempo = (DWORD)m_pProp->m_nValue;
  if (!CModifyTempo::DoUndoable(seq, m_nEntry, e, nullptr)) return;
  CUndoHistory& history = doc->GetUndoHistory();
  int top = -1;
  // Remembers the step by its pointer, since its index can shift before the edit ends.
  if (history.GetUndoIndex(&top)) m_previews.push_back(history.GetAt(top));
  m_nLastApplied = e.nTempo;
  ++m_nLiveChanges;
  doc->NotifyViews(nullptr, HINT_TEMPO, m_nEditNow);
}

void CToolBarTempo::EndPreview(CSeq* pSeq) {
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(pSeq);
  if (!doc || m_nLiveChanges == 0) return;
  // The previews' steps leave the history, wherever the bound left them.
  CUndoHistory& history = doc->GetUndoHistory();
  // Goes from the end down, so a removal does not shift the steps still to be visited.
  for (int i = history.GetSize() - 1; i >= 0; --i) {
    CUndoAction* a = history.GetAt(i);
    if (std::find(m_previews.begin(), m_previews.end(), a) == m_previews.end()) continue;
    history.RemoveAt(i);
    // Removing a step below the position moves the position down with it: from 5 to 4 when step 4
    // goes.
    if (i < history.m_nPos) history.m_nPos--;
    delete a;
  }
  m_previews.clear();
  // The entry as it was when editing began.
  CTempoMap* map = pSeq->GetTempoMap();
  // Deleting the steps does not undo them, so the entry is put back directly, without a new undo
  // step.
  if (m_nEntry >= 0 && m_nEntry < map->GetCount() && map->GetEntry(m_nEntry)->nTempo != m_entry.nTempo) {
    std::optional<CPlaybackSuspend> suspend;
    // When the clock is not the internal one, playback is suspended until the end of this block,
    // which covers the change of the entry.
    if (pSeq->m_eClock != CSeq::ClockInternal) suspend.emplace(pSeq);
    map->SetEntry(m_nEntry, m_entry, TRUE);
  }
  m_nLiveChanges = 0;
  doc->NotifyViews(nullptr, HINT_TEMPO, m_nEditNow);
}
