/*
 * Carries out a drop as one undo step made of a cut, for a move, and a paste; a copy drop puts
 * only the paste in the step. Perform checks the destination tracks and time before it changes the
 * song, fills the clipboard song, pastes from it, moves the selected range and gives the command
 * to the undo history. Along the way it collects in m_touched the tracks that the edit can change.
 * Undo, Redo and the first run use that set to notify the views, and Undo also restores the old
 * range.
 */
#include "CCmdDragDrop.h"

#include "CClipboardSeq.h"
#include "CCmdCopy.h"
#include "CCmdCut.h"
#include "CCmdPaste.h"
#include "CDocCommandHooks.h"
#include "CMeterKeyMap.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "CWaitCursor.h"
#include "DocHints.h"
#include "DragDropOptions.h"
#include "DragDropRes.h"
#include "ISongDocument.h"
#include "MeasureRounding.h"

CCmdDragDrop::CCmdDragDrop(ISongDocument* pDoc, BOOL bCopy, BOOL bTrackMap)
    : m_pDoc(pDoc), m_composite(bCopy ? IDS_DRAG_COPY : IDS_DRAG_MOVE) {
  if (bTrackMap) m_pTrackMap = std::make_unique<CDict<int, int>>();
}

CCmdDragDrop::~CCmdDragDrop() = default;

BOOL CCmdDragDrop::Undo() {
  if (!m_composite.Undo()) return FALSE;
  // The selection follows the hints of the tracks; the old range comes
  // back after them.
  NotifyTracks();
  m_pDoc->GetSelection()->SetSampleRange(m_nFromSample, m_nThruSample);
  m_pDoc->GetSelectionHolder().NotifyRangeChanged(nullptr);
  return TRUE;
}

BOOL CCmdDragDrop::Redo() {
  if (!m_composite.Redo()) return FALSE;
  NotifyTouched();
  return TRUE;
}

void CCmdDragDrop::NotifyTracks() {
  CSeq* song = m_pDoc->GetSeq();
  for (int i = 0; i < m_touched.GetCount(); i++) {
    const int n = m_touched.GetAt(i);
    // A track can appear or vanish through the drop or its undo, so the hint depends on whether
    // the track exists now.
    m_pDoc->NotifyViews(nullptr, song->GetTrack(n) ? HINT_TRACK_CONTENTS : HINT_TRACK_REMOVED, n);
  }
}

void CCmdDragDrop::NotifyTouched() {
  NotifyTracks();
  m_pDoc->GetSelectionHolder().NotifyRangeChanged(nullptr);
}

// An edit of a clip also shows in the clips linked to it, so the tracks that hold those must be
// refreshed too. A track number without a track adds nothing.
void CCmdDragDrop::TouchLinkedTo(CSeq* pSong, int nTrack) {
  CTrack* track = pSong->GetTrack(nTrack);
  for (int c = 0; track && c < track->GetClipCount(); c++) {
    CStream* clip = track->GetClip(c);
    if (!clip->HasLinkedClipInSong()) continue;
    for (int i = 0; i < pSong->m_Tracks.GetCount(); i++) {
      CTrack* t = pSong->m_Tracks.GetValueAt(i);
      for (int k = 0; k < t->GetClipCount(); k++)
        if (t->GetClip(k) != clip && t->GetClip(k)->IsLinkedTo(clip)) {
          m_touched.Add(t->m_nNumber);
          // One linked clip is enough to list the track.
          break;
        }
    }
  }
}

// When set, this function runs in place of PasteForDrag.
BOOL (*CCmdDragDrop::s_pasteForDrag)(CCmdPaste*, CTrkEvtSelection*) = nullptr;

BOOL CCmdDragDrop::Perform(CTrkEvtSelection* pSel, const CDict<int, int>* pTracks, LONG nTime, int nTracks,
                           int nTranspose, UINT nFlags, int nStrings) {
  ISongDocument* doc = pSel ? pSel->GetDoc() : nullptr;
  if (!doc) return FALSE;
  CDragDropOptions& o = DragDropOptions();
  if (!o.m_bLoaded) LoadDragDropOptions();
  const BOOL bCopy = (nFlags & kCopy) != 0;
  // Cancelling the options dialog ends the drop before anything has changed.
  if (!(nFlags & kNeverAsk) && o.m_AskEveryTime.m_bValue &&
      !ShowDragDropOptions(doc, bCopy ? kDragDropAskCopy : kDragDropAskMove, nTranspose != 0))
    return FALSE;

  CWaitCursor wait;
  CSeq* song = pSel->GetSeq();
  auto drop = std::make_unique<CCmdDragDrop>(doc, bCopy, pTracks != nullptr);
  // The range is saved before the edit because Undo needs it and the selection's range is changed
  // at the end.
  drop->m_nFromSample = pSel->GetFromSample();
  drop->m_nThruSample = pSel->GetThruSample();
  const LONG from = pSel->GetFrom(), thru = pSel->GetThru();
  const int behavior = o.m_DropBehavior.GetInt();
  const BOOL bIntoClips = !(nFlags & kNewClips);

  // Every selected track and where it goes; the first is the paste track.
  // A destination outside the list or outside 0..255 refuses the whole drop.
  int pasteTrack = -1;
  auto visit = [&](int n) -> BOOL {
    if (!song->GetTrack(n) || !pSel->IsTrackSelected(n)) return TRUE;
    int dest = n + nTracks;
    if (pTracks) {
      // With a list, nTracks counts places in the list, not track numbers. For the tracks 2, 5 and
      // 9 and a shift of 1, track 2 goes to 5 and 5 goes to 9, while a selected track 9 has no
      // place to go and refuses the drop.
      const int at = pTracks->FindIndex(n) + nTracks;
      if (at < 0 || at >= pTracks->GetCount()) return FALSE;
      dest = pTracks->GetKeyAt(at);
      drop->m_pTrackMap->SetAt(n, dest);
    }
    if (dest < 0 || dest > 255) return FALSE;
    if (pasteTrack < 0) pasteTrack = dest;
    drop->m_touched.Add(n);
    drop->m_touched.Add(dest);
    drop->TouchLinkedTo(song, n);
    // Existing clips at the destination change only when the paste goes into them; with new clips
    // their links need no refresh.
    if (bIntoClips && song->GetTrack(dest)) drop->TouchLinkedTo(song, dest);
    return TRUE;
  };
  if (pTracks) {
    for (int i = 0; i < pTracks->GetCount(); i++)
      if (!visit(pTracks->GetKeyAt(i))) return FALSE;
  } else {
    for (int i = 0; i < song->m_Tracks.GetCount(); i++)
      if (!visit(song->m_Tracks.GetKeyAt(i))) return FALSE;
  }
  // No selected track was found, so there is nothing to drop.
  if (pasteTrack < 0) return FALSE;

  BOOL bSamples = (nFlags & kSamples) != 0;
  LONG offset = nTime;
  BOOL bAlign = FALSE;
  LONG pasteTime, span;
  if (behavior == CCmdPaste::Blend || !o.m_MeasureAlign.m_bValue) {
    // The range's length: Thru in samples lies past the range, in ticks on
    // its last tick (the length Cut and Copy give the clipboard song).
    pasteTime = (bSamples ? drop->m_nFromSample : from) + offset;
    // In ticks both ends count, so From 480 and Thru 959 give 480.
    span = bSamples ? drop->m_nThruSample - drop->m_nFromSample : thru - from + 1;
  } else {
    if (bSamples) {
      // The distance is converted as the difference of two positions, because the same number of
      // samples can span different numbers of ticks where the tempo changes.
      offset = SeqSamplesToTicks(song, drop->m_nFromSample + offset) - SeqSamplesToTicks(song, drop->m_nFromSample);
      bSamples = FALSE;
    }
    pasteTime = from + offset;
    span = RoundIntervalToMeasures(song->GetMeterKeyMap(), pasteTime, thru - from);
    bAlign = TRUE;
  }
  // Material cannot be placed before the start of the song, and at this point nothing needs to be
  // taken back.
  if (pasteTime < 0) return FALSE;

  // A failure after the first part takes back what was done, last first.
  auto fail = [&drop] {
    drop->m_composite.DeleteAll();
    return FALSE;
  };
  const BOOL bSplit = o.m_SplitAudio.m_bValue;
  if (!bCopy) {
    auto cut = std::make_unique<CCmdCut>();
    cut->m_bEvents.m_bValue = TRUE;
    cut->m_bTempos.m_bValue = cut->m_bMeterKeys.m_bValue = cut->m_bMarkers.m_bValue = FALSE;
    cut->m_bDeleteHole.m_bValue = cut->m_bAlignToMeasures.m_bValue = FALSE;
    cut->m_bSplitAudio.m_bValue = bSplit;
    // If the cut fails, the composite is still empty, so a plain return is enough here.
    if (!cut->DoForDrag(pSel, pTracks, bSamples)) return FALSE;
    drop->m_composite.Add(cut.release());
  } else {
    CCmdCopy copy;
    copy.m_bEvents.m_bValue = TRUE;
    copy.m_bTempos.m_bValue = copy.m_bMeterKeys.m_bValue = copy.m_bMarkers.m_bValue = FALSE;
    copy.m_bSplitAudio.m_bValue = bSplit;
    // Transposed notes are new material: never linked to their originals.
    copy.m_bLinkedClips.m_bValue = o.m_LinkedClipsWhenPossible.m_bValue && nTranspose == 0;
    if (!copy.DoForDrag(pSel, pTracks, bSamples)) return FALSE;
  }

  // Without a clipboard song there is nothing to paste, but the range still moves and the command
  // is still added.
  if (g_ClipboardSeq.HasSeq()) {
    auto paste = std::make_unique<CCmdPaste>(CCmdPaste::kMenuDefaults);
    paste->m_bSampleTimes = bSamples;
    paste->m_Time = pasteTime;
    paste->m_nTrack = pasteTrack;
    paste->m_Existing = behavior;
    paste->m_bSplitAudio = bSplit;
    paste->m_bOneTrack = FALSE;
    paste->m_nRepetitions = 1;
    paste->m_bAlignToMeasures = bAlign;
    paste->m_Interval = span;
    paste->m_Method = bIntoClips ? CCmdPaste::IntoExistingClips : CCmdPaste::NewClips;
    paste->m_bEvents = TRUE;
    paste->m_bTempos = paste->m_bMeterKeys = paste->m_bMarkers = FALSE;
    paste->m_bChromatic = (nFlags & kChromatic) != 0;
    paste->m_nTranspose = nTranspose;
    paste->m_nStringOffset = nStrings;
    // The paste keeps a pointer to the map. The drop command owns the map and will also hold the
    // paste, which keeps the two together for a later redo.
    paste->m_pTrackMap = drop->m_pTrackMap.get();
    paste->m_bLinkRepetitions = TRUE;
    paste->m_bShowDialog = TRUE;
    // For a move the cut is already done, so fail() must take it back.
    if (!(s_pasteForDrag ? s_pasteForDrag(paste.get(), pSel) : paste->PasteForDrag(pSel, FALSE))) return fail();
    drop->m_composite.Add(paste.release());
  }

  // The selection's range goes with the material.
  if (bSamples) {
    pSel->SetSampleRange(drop->m_nFromSample + offset, drop->m_nThruSample + offset);
  } else {
    // Converting Thru to ticks and back can lose some samples. If 10010 comes back as 10000, the
    // 10 lost samples are added to the new end; a result that rounds up adds nothing.
    const LONG lost = drop->m_nThruSample - SeqTicksToSamples(song, SeqSamplesToTicks(song, drop->m_nThruSample));
    pSel->SetSampleRange(SeqTicksToSamples(song, from + offset),
                         SeqTicksToSamples(song, thru + 1 + offset) + std::max<LONG>(0, lost));
  }
  // release() gives up the pointer, so it is kept here for the notification that follows.
  CCmdDragDrop* done = drop.get();
  if (!doc->GetUndoHistory().Add(drop.release())) return FALSE;
  done->NotifyTouched();
  return TRUE;
}

BOOL CCmdDragDrop::PerformForEvents(CTrkEvtSelection* pSel, const CSet<int>* pTracks, LONG nTime, int nTracks,
                                    int nPitch, UINT nFlags, int nStrings) {
  // The flags arrive in the hook's numbering and are passed on unchanged, so the two sets of
  // constants must agree.
  static_assert((int)CDocCommandHooks::kDragCopy == (int)kCopy &&
                (int)CDocCommandHooks::kDragChromatic == (int)kChromatic &&
                (int)CDocCommandHooks::kDragNeverAsk == (int)kNeverAsk);
  // Each track is entered under its own number, since Perform reads destinations from the keys.
  // Without a set of tracks, a null list makes Perform shift by track number.
  CDict<int, int> list;
  if (pTracks)
    for (int i = 0; i < pTracks->GetCount(); i++) list.Add(pTracks->GetAt(i), pTracks->GetAt(i));
  // The events stay in the clips they land in: pasted into existing clips.
  return Perform(pSel, pTracks ? &list : nullptr, nTime, nTracks, nPitch, nFlags & (kCopy | kChromatic | kNeverAsk),
                 nStrings);
}

// Connects the drop to the hook table, so that callers of the hook reach PerformForEvents without
// naming this class.
void InstallDragDropCommand() { CDocCommandHooks::Get().dragDropEvents = &CCmdDragDrop::PerformForEvents; }
