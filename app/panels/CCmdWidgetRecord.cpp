/*
 * Turns the takes of a panel recording into one song edit. Prepare collects the track numbers from
 * the takes and copies those tracks into the snapshot; Body then commits each take to the sequence
 * of the selection it receives. Both read m_pTakes, so the list must stay alive and unchanged
 * until Body returns.
 */
#include "CCmdWidgetRecord.h"

#include <algorithm>

#include "CDuperSwapper.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "ResString.h"
#include "UndoRes.h"

LPCSTR CCmdWidgetRecord::GetName() { return GetCachedResString(nullptr, IDS_RECORDING); }

std::vector<int> CCmdWidgetRecord::TracksOf(CPanel::RecordTake* pTakes) {
  std::vector<int> out;
  for (CPanel::RecordTake* t = pTakes; t; t = t->pNext)
    for (CPanel::RecordNode* n = t->pFirst; n; n = n->pNext)
      if (n->nTrack >= 0) out.push_back(n->nTrack);
  // std::unique drops only neighbouring duplicates, so the sort must come first: 5, 2, 5 becomes
  // 2, 5, 5 and then 2, 5.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

BOOL CCmdWidgetRecord::DeclareTracks(const std::vector<int>& tracks, CTrkEvtSelection* pSel,
                                     CDuperSwapper* pSnapshot) {
  CSeq* seq = pSel ? pSel->GetSeq() : nullptr;
  if (!seq || !pSnapshot) return FALSE;
  for (int n : tracks) {
    CTrack* t = seq->GetTrack(n);
    if (!t) continue;
    // Without clips the loop below would copy nothing, and undo could not take back a first clip.
    if (t->GetClipCount() == 0) {
      if (!pSnapshot->DupeTrack(n, nullptr)) return FALSE;
      continue;
    }
    for (int i = 0; i < t->GetClipCount(); ++i)
      if (!pSnapshot->DupeStreamAndLinks(t->GetClip(i), nullptr)) return FALSE;
  }
  return TRUE;
}

BOOL CCmdWidgetRecord::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  return DeclareTracks(TracksOf(m_pTakes), pSel, pSnapshot);
}

BOOL CCmdWidgetRecord::Body(CTrkEvtSelection* pDupSel) {
  CSeq* shadow = pDupSel ? pDupSel->GetSeq() : nullptr;
  if (!shadow) return FALSE;
  // Newest take first; the first that cannot be placed fails the command.
  for (CPanel::RecordTake* t = m_pTakes; t; t = t->pNext)
    if (!CPanel::CommitRecording(t, shadow)) return FALSE;
  return TRUE;
}
