/*
 * Applies a ruler's mouse actions to a sequence's markers, loop and punch range. Marker edits work
 * on a copy of the entry and hand it to an undoable command, so a cancelled dialog leaves the list
 * as it was. The loop and punch setters share MoveRangeEnd and then send the views a hint.
 */
#include "RulerMarkerOps.h"

#include <algorithm>

#include "CAddMarker.h"
#include "CDocCommandHooks.h"
#include "CMenu.h"
#include "CWnd.h"
#include "CWinApp.h"
#include "CMarkerList.h"
#include "CModifyMarker.h"
#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "DocHints.h"
#include "TimeRulerRes.h"

namespace RulerMarkerOps {

namespace {
BOOL EditMarker(CMarkerEntry& marker, CSeq* pSeq) {
  const auto& edit = CDocCommandHooks::Get().editMarker;
  // With no editor hook installed this is FALSE, which callers treat as Cancel.
  return edit && edit(marker, pSeq);
}
}  // namespace

BOOL AddMarkerAt(CTarvelinDoc* pDoc, LONG t, int nCopyOf, BOOL bPlaying, CView* pSender) {
  CSeq* s = pDoc ? pDoc->GetSeq() : nullptr;
  CMarkerList* markers = s ? s->GetMarkers() : nullptr;
  if (!markers) return FALSE;
  CMarkerEntry entry;
  // Any index outside the list, not just -1, starts from an empty entry.
  if (nCopyOf >= 0 && nCopyOf < markers->GetCount()) entry = *markers->GetAt(nCopyOf);
  markers->SetTime(entry, t);
  if (bPlaying) markers->MakeDefaultName(entry.strName);
  else if (!EditMarker(entry, s)) return FALSE;
  CAddMarker::DoUndoable(s, entry, pSender);
  return TRUE;
}

BOOL MoveMarkerTo(CTarvelinDoc* pDoc, int i, LONG t, CView* pSender) {
  CSeq* s = pDoc ? pDoc->GetSeq() : nullptr;
  CMarkerList* markers = s ? s->GetMarkers() : nullptr;
  if (!markers || i < 0 || i >= markers->GetCount()) return FALSE;
  CMarkerEntry copy = *markers->GetAt(i);
  markers->SetTime(copy, t);
  CModifyMarker::DoUndoable(s, i, copy, pSender);
  return TRUE;
}

BOOL EditMarkerAt(CTarvelinDoc* pDoc, int i, CView* pSender) {
  CSeq* s = pDoc ? pDoc->GetSeq() : nullptr;
  CMarkerList* markers = s ? s->GetMarkers() : nullptr;
  if (!markers || i < 0 || i >= markers->GetCount()) return FALSE;
  CMarkerEntry copy = *markers->GetAt(i);
  if (!EditMarker(copy, s)) return FALSE;
  CModifyMarker::DoUndoable(s, i, copy, pSender);
  return TRUE;
}

void MoveRangeEnd(LONG& nStart, LONG& nEnd, int& nHandle, LONG t, BOOL bEndBefore) {
  // An empty range overrides the caller's handle: a time before it moves the start, a time at or
  // after it moves the end.
  if (nStart == nEnd) nHandle = t < nStart ? 1 : 2;
  if (nHandle == 1) {
    nStart = t;
    if (t > nEnd) nEnd = t;
  } else {
    // For a range of 100 to 200, dropping the end at 300 with bEndBefore gives 299. Dropping it at
    // 50 skips the subtraction and makes both ends 50.
    nEnd = bEndBefore && t > nStart ? t - 1 : t;
    if (t < nStart) nStart = t;
  }
}

void SetLoopPoint(CTarvelinDoc* pDoc, int nHandle, LONG t) {
  CSeq* s = pDoc ? pDoc->GetSeq() : nullptr;
  if (!s) return;
  SeqAutoShuttle loop = s->m_Shuttle;
  // The loop ends one tick before the time it was dropped at.
  MoveRangeEnd(loop.nStart, loop.nEnd, nHandle, t, TRUE);
  if (s->HasAudio()) {
    // The guard lives only in this block, so it is gone before the views are told.
    CPlaybackSuspend suspend(s);
    s->SetLoop(loop);
  } else {
    s->SetLoop(loop);
  }
  pDoc->NotifyViews(nullptr, HINT_MARKERS, -1);
}

void SetPunchPoint(CTarvelinDoc* pDoc, int nHandle, LONG t, BOOL bEndBefore) {
  CSeq* s = pDoc ? pDoc->GetSeq() : nullptr;
  if (!s) return;
  // The song's own fields go in by reference, so they change here at once.
  MoveRangeEnd(s->m_nPunchIn, s->m_nPunchOut, nHandle, t, bEndBefore);
  CTarvelinDoc::NotifyAllDocs(HINT_MARKERS, -1);
}

void RunRulerMenu(CWnd* pOwner, int x, int y, const std::function<void()>& onSnap) {
  CMenu menu;
  CMenu* popup = menu.LoadMenu(IDR_RULER_POPUP) ? menu.GetSubMenu(0) : nullptr;
  CWnd* main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
  if (!popup) return;
  // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, instead of
  // posting a command.
  const UINT id = (UINT)popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, main ? main : pOwner);
  if (id == ID_SNAP_PROPERTIES) {
    if (onSnap) onSnap();
  } else if (id && main) {
    main->SendMessage(WM_COMMAND, id, 0);
  }
}

}  // namespace RulerMarkerOps
