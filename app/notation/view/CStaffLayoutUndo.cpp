/*
 * An undo step holds two sets of track snapshots and puts back one of them as a whole. A snapshot
 * keeps the percussion map and the tuning as saved bytes, so it does not depend on the track's
 * live objects and can be compared by value. Undo and Redo both go through Put, which restores the
 * tracks before it rebuilds the views and notifies the song.
 */
#include "CStaffLayoutUndo.h"

#include "CBaseAppView.h"
#include "CMemFile.h"
#include "CPercussionMap.h"
#include "CSeq.h"
#include "CStaffView.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "DocHints.h"
#include "ResString.h"
#include "StaffLayoutRes.h"

StaffTrackNotation StaffTrackNotation::Take(const CTrack* pTrack) {
  StaffTrackNotation n;
  if (!pTrack) return n;
  n.nTrack = pTrack->m_nNumber;
  n.nClef = pTrack->m_nClef;
  if (const CPercussionMap* m = pTrack->m_pPercMap) {
    n.bPercMap = TRUE;
    n.percMap.resize((size_t)m->GetSaveSize());
    m->SaveTo(n.percMap.data());
  }
  if (const CTrackTuning* t = pTrack->m_pTuning) {
    n.bTuning = TRUE;
    CMemFile f;
    t->Write(f);
    n.tuning.assign(f.GetBufferPtr(), f.GetBufferPtr() + f.GetLength());
  }
  return n;
}

// Map and tuning are both rebuilt from their bytes before the track is touched, so a failed read
// returns FALSE and leaves the track as it was.
BOOL StaffTrackNotation::PutInto(CTrack* pTrack) const {
  if (!pTrack) return FALSE;
  CPercussionMap* map = nullptr;
  if (bPercMap) {
    map = CPercussionMap::Create();
    if (!map || !map->LoadFrom(percMap.data(), (int)percMap.size())) {
      CPercussionMap::Destroy(map);
      return FALSE;
    }
  }
  CTrackTuning* tuning = nullptr;
  if (bTuning) {
    tuning = CTrackTuning::Create();
    int status = 12;
    CMemFile f(const_cast<BYTE*>(this->tuning.data()), (UINT)this->tuning.size());
    if (!tuning || !tuning->Read(f, status)) {
      CTrackTuning::Destroy(tuning);
      CPercussionMap::Destroy(map);
      return FALSE;
    }
  }
  pTrack->m_nClef = nClef;
  pTrack->SetPercMap(map);
  pTrack->SetTuning(tuning);
  return TRUE;
}

bool StaffTrackNotation::operator==(const StaffTrackNotation& o) const {
  return nTrack == o.nTrack && nClef == o.nClef && bPercMap == o.bPercMap && percMap == o.percMap &&
         bTuning == o.bTuning && tuning == o.tuning;
}

CStaffLayoutUndo::CStaffLayoutUndo(CSeq* pSeq, std::vector<StaffTrackNotation> before,
                                   std::vector<StaffTrackNotation> after)
    : m_pSeq(pSeq), m_Before(std::move(before)), m_After(std::move(after)) {
  m_strName = GetCachedResString(nullptr, IDS_STAFF_LAYOUT_UNDO);
}

// Numbers without a track are skipped, so the result can be shorter than the list passed in.
std::vector<StaffTrackNotation> CStaffLayoutUndo::TakeTracks(CSeq* pSeq, const std::vector<int>& tracks) {
  std::vector<StaffTrackNotation> out;
  for (int n : tracks)
    if (CTrack* t = pSeq ? pSeq->GetTrack(n) : nullptr) out.push_back(StaffTrackNotation::Take(t));
  return out;
}

LPCSTR CStaffLayoutUndo::GetName() { return m_strName.c_str(); }

BOOL CStaffLayoutUndo::Put(const std::vector<StaffTrackNotation>& set) {
  BOOL ok = TRUE;
  // PutInto stands before ok in the condition, so one failure does not stop the remaining tracks
  // from being restored.
  for (const StaffTrackNotation& n : set)
    if (CTrack* t = m_pSeq ? m_pSeq->GetTrack(n.nTrack) : nullptr) ok = n.PutInto(t) && ok;
  RebuildStaffViews(m_pSeq);
  for (const StaffTrackNotation& n : set) NotifySong(m_pSeq, HINT_TRACK_CONTENTS, n.nTrack);
  return ok;
}

BOOL CStaffLayoutUndo::Undo() {
  if (m_bUndone) return FALSE;
  // The flag changes before Put runs, so a partly failed undo still counts as undone and can be
  // followed by Redo.
  m_bUndone = TRUE;
  return Put(m_Before);
}

BOOL CStaffLayoutUndo::Redo() {
  if (!m_bUndone) return FALSE;
  m_bUndone = FALSE;
  return Put(m_After);
}

void RebuildStaffViews(CSeq* pSeq) {
  for (CBaseAppView* a : CBaseAppView::LiveViews()) {
    auto* v = dynamic_cast<CStaffView*>(a);
    if (v && v->GetSeq() == pSeq) v->RebuildStaves();
  }
}
