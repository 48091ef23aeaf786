/*
 * Renumbers tracks to open or close a gap and builds the two grid commands on that. Apply moves
 * tracks either way and records its arguments; Redo repeats them, and Undo runs it with the
 * opposite count. Insert enters a single shift in the history. Delete puts a kill and a shift into
 * one composite, the kill first, because it frees the number that the shift fills.
 */
#include "CCmdTrackShift.h"

#include <new>

#include "AfxMsgBox.h"
#include "CCommand.h"
#include "CCommandFactory.h"
#include "CDocCmdRules.h"
#include "CPlaybackSuspend.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoComposite.h"
#include "CUndoHistory.h"
#include "DocHints.h"
#include "ResString.h"
#include "SongCmdRes.h"
#include "TransportRes.h"
#include "win32/Win32Beep.h"

namespace {
constexpr int kLastTrack = 255;
}

LPCSTR CCmdTrackShift::GetName() { return GetCachedResString(nullptr, IDS_INSERT_TRACK); }

BOOL CCmdTrackShift::Apply(int nFirst, int nCount) {
  CSeq* seq = m_pDoc->GetSeq();
  {
    CPlaybackSuspend suspend(seq);
    if (nCount >= 1) {
      // From the highest number down, so that every number a track moves
      // to has been left already.
      for (int n = kLastTrack; n >= nFirst && n >= 0; --n)
        if (CTrack* t = seq->GetTrack(n)) t->SetNumber(n + nCount);
    } else {
      // Moving down goes from the lowest number up, so each track enters a number already left:
      // with first 6 and count -1, 6 becomes 5 before 7 becomes 6.
      for (int n = nFirst < 0 ? 0 : nFirst; n <= kLastTrack; ++n)
        if (CTrack* t = seq->GetTrack(n)) t->SetNumber(n + nCount);
    }
  }
  m_nFirst = nFirst;
  m_nCount = nCount;
  // The count sits in the high word and the first number in the low one; first 6 with count -1
  // packs to 0xFFFF0006.
  m_pDoc->NotifyViews(nullptr, HINT_TRACKS_SHIFTED, (LPARAM)(((DWORD)nCount << 16) | ((DWORD)nFirst & 0xFFFF)));
  m_nState = StateDone;
  return TRUE;
}

BOOL CCmdTrackShift::Undo() {
  const int first = m_nFirst, count = m_nCount;
  // The tracks now start at first + count: an insert at 3 by 1 is undone by moving 4 and above
  // down by 1.
  if (!Apply(first + count, -count)) return FALSE;
  // Apply has stored the reversed arguments and the done state, so the original ones are put back
  // for Redo.
  m_nFirst = first;
  m_nCount = count;
  m_nState = StateUndone;
  return TRUE;
}

BOOL CCmdTrackShift::Redo() { return Apply(m_nFirst, m_nCount); }

BOOL InsertTrackAtCurrent(CTarvelinDoc* pDoc) {
  if (CDocCmdRules::IsPlaying()) {
    MessageBeep((UINT)-1);
    return FALSE;
  }
  // Track 255 would move past the last number, where no row shows it.
  if (pDoc->GetSeq()->GetTrack(kLastTrack)) {
    MessageBeep((UINT)-1);
    AfxMessageBox(IDS_INSERT_TRACK_LAST_USED, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  auto* shift = new (std::nothrow) CCmdTrackShift(pDoc);
  if (!shift) return FALSE;
  if (!shift->Apply(pDoc->GetCurrentTrack(), 1) || !shift->CanUndo() || !pDoc->GetUndoHistory().Add(shift)) {
    delete shift;  // a shift that was applied stays
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteCurrentTrack(CTarvelinDoc* pDoc) {
  if (CDocCmdRules::IsPlaying()) {
    MessageBeep((UINT)-1);
    return FALSE;
  }
  auto* step = new (std::nothrow) CUndoComposite(IDS_DELETE_TRACK);
  if (!step) return FALSE;
  const int current = pDoc->GetCurrentTrack();
  CTrkEvtSelection* sel = pDoc->GetSelection();
  // Without a track here the kill is left out and the composite holds the shift alone.
  if (pDoc->GetSeq()->GetTrack(current)) {
    if (!sel) {
      delete step;
      return FALSE;
    }
    // The kill acts on the selection: it holds the current track alone, so
    // that no other selected track goes with it.
    sel->SelectNone();
    sel->SelectTrack(current, TRUE);
    CCommand* kill = CCommandFactory::Get().Create(ID_TRACK_KILL);
    // A kill that ran but cannot be undone counts as failed, since the composite has to be
    // undoable.
    const BOOL killed = kill && kill->Execute(sel) && kill->CanUndo();
    sel->SelectNone();
    pDoc->GetSelectionHolder().NotifyRangeChanged(nullptr);
    if (!killed) {
      delete kill;
      step->DeleteAll();
      delete step;
      return FALSE;
    }
    step->Add(kill);
  }
  auto* shift = new (std::nothrow) CCmdTrackShift(pDoc);
  // Starts one above the current number, which is empty by now.
  if (!shift || !shift->Apply(current + 1, -1)) {
    delete shift;
    step->DeleteAll();
    delete step;
    return FALSE;
  }
  step->Add(shift);
  if (!pDoc->GetUndoHistory().Add(step)) {
    step->DeleteAll();
    delete step;
    return FALSE;
  }
  return TRUE;
}
