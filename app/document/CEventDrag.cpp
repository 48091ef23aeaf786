/*
 * Turns a drop into an undoable command: Perform checks the request, runs the command through Do,
 * and hands it to the song's undo history only if it succeeded and can be undone. Body first
 * copies the shifted events out, then removes or deselects the originals, and inserts the copies
 * last, so the indices it collected stay valid while it needs them.
 */
#include "CEventDrag.h"

#include <algorithm>
#include <vector>

#include "CDocCommandHooks.h"
#include "CEvent.h"
#include "CEvtSel.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "DragDropRes.h"
#include "ISongDocument.h"
#include "ResString.h"

CEventDrag::CEventDrag(BOOL bCopy, LONG nTime, int nPitch, const CSet<int>* pTracks)
    : m_bCopy(bCopy), m_nTime(nTime), m_nPitch(nPitch), m_bAllTracks(pTracks == nullptr) {
  // A null set means every track, while an empty one matches none.
  if (pTracks)
    for (int i = 0; i < pTracks->GetCount(); ++i) m_tracks.Add(pTracks->GetAt(i));
}

LPCSTR CEventDrag::GetName() { return GetCachedResString(nullptr, m_bCopy ? IDS_DRAG_COPY : IDS_DRAG_MOVE); }

BOOL CEventDrag::Perform(CTrkEvtSelection* pSel, const CSet<int>* pTracks, LONG nTime, int nTracks, int nPitch,
                         UINT nFlags, int) {
  if (!pSel || nTracks != 0 || (nPitch != 0 && !(nFlags & CDocCommandHooks::kDragChromatic))) return FALSE;
  if (pSel->IsEventSelectionEmpty()) return FALSE;
  ISongDocument* doc = ISongDocument::FromSeq(pSel->GetSeq());
  if (!doc) return FALSE;
  auto* cmd = new CEventDrag((nFlags & CDocCommandHooks::kDragCopy) != 0, nTime, nPitch, pTracks);
  // Until the history has the command, this method owns it and must delete it on failure.
  if (!cmd->Do(pSel) || !cmd->CanUndo()) {
    delete cmd;
    return FALSE;
  }
  doc->GetUndoHistory().Add(cmd);
  return TRUE;
}

BOOL CEventDrag::Body(CTrkEvtSelection* pDup) {
  struct Moved {
    CStream* pClip;
    CEvent e;
  };
  std::vector<Moved> moved;
  std::vector<std::pair<CStream*, std::vector<int>>> sources;
  for (int s = 0; s < pDup->GetStreamCount(); ++s) {
    CStream* clip = pDup->GetStreamAt(s);
    CEvtSel* es = pDup->FindEvtSel(clip);
    CTrack* track = clip ? clip->GetTrack() : nullptr;
    if (!es || es->IsEmpty() || !track || (!m_bAllTracks && !m_tracks.Contains(track->m_nNumber))) continue;
    std::vector<int> picked;
    for (int i = 0, n = clip->GetEventCount(); i < n; ++i) {
      if (!es->Contains(i)) continue;
      picked.push_back(i);
      CEvent e;
      clip->GetEvent(e, i);
      // An event at 100 dragged by -240 lands at 0, so events near the start can lose their
      // spacing.
      const LONG t = std::clamp<LONG>((LONG)e.GetTime() + m_nTime, 0, CEvent::MaxTime);
      e.SetTime((DWORD)t);
      if (m_nPitch != 0 && e.GetType() == CEvent::Note) {
        e.SetKey(std::clamp(e.GetKey() + m_nPitch, 0, 127));
        e.SetEnharmonic(0);
      }
      moved.push_back({clip, e});
    }
    sources.emplace_back(clip, std::move(picked));
  }
  if (moved.empty()) return FALSE;
  // The originals go (a move) or lose the selection (a copy); the new
  // events take it.
  for (auto& [clip, picked] : sources) {
    // Going from the highest index down keeps the lower ones valid as events are removed.
    for (auto it = picked.rbegin(); it != picked.rend(); ++it) {
      if (m_bCopy) pDup->DeselectEvent(clip, *it);
      else if (!clip->RemoveEvents(*it, 1)) return FALSE;
    }
  }
  for (Moved& m : moved) {
    // The position is looked up anew for each event, because earlier insertions shift the indices.
    const int at = m.pClip->FindFirstAfter((LONG)m.e.GetTime());
    if (!m.pClip->InsertEvent(at, m.e)) return FALSE;
    pDup->SelectEvent(m.pClip, at);
  }
  return TRUE;
}
