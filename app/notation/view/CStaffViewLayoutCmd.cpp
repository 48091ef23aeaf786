// The staff layout command of the staff view: the layout dialog, the
// display switches it sets, and what follows from its changes.
#include <vector>

#include "CDialog.h"
#include "CFretControlBar.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStaffLayoutDlg.h"
#include "CStaffLayoutUndo.h"
#include "CStaffView.h"
#include "CStaffViewFrame.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "CUndoHistory.h"
#include "DocHints.h"

// The old layout is freed before the staff list is built, and the list must exist before a line
// can be laid out. A failed step returns before the repaint.
void CStaffView::RebuildStaves() {
  if (!m_pTracks) return;
  FreeAllLayout();
  if (!BuildStaffList(m_pTracks)) return;
  if (CFretControlBar* b = GetFretBar()) b->SetTrack(-1);
  if (LayoutLine(STAFF_LAYOUT_ALL, ViewMeasure(), ClientWidth(), nullptr) == STAFF_LAYOUT_FAILED) return;
  // Staff heights may have changed, so the first visible staff and the origin are worked out again
  // from the scroll position.
  SetVertPos(GetScrollPos(SB_VERT));
  Invalidate();
  if (m_pFrame) m_pFrame->Invalidate();
}

int CStaffView::RunStaffLayoutDialog() {
  CStaffDoc* sd = GetStaffDoc();
  CSeq* seq = GetSeq();
  CTarvelinDoc* doc = GetDocument();
  if (!sd || !seq || !m_pTracks) return 0;
  CStaffOptions& o = sd->m_Options;
  // Remembered now because the options are overwritten before the comparison that decides whether
  // to post the pedal message.
  const BYTE oldPedals = o.m_bShowPedalEvents;
  std::vector<int> tracks;
  for (int i = 0; i < m_pTracks->GetCount(); i++) tracks.push_back(m_pTracks->GetKeyAt(i));
  // Taken before the dialog opens, since it edits the tracks directly.
  std::vector<StaffTrackNotation> before = CStaffLayoutUndo::TakeTracks(seq, tracks);
  CStaffLayoutDlg dlg(this, this);
  const BOOL bOK = dlg.DoModal() == IDOK;
  // The dialog changed the tracks as the user chose, Close or not: that is
  // one step the user can take back.
  std::vector<StaffTrackNotation> after = CStaffLayoutUndo::TakeTracks(seq, tracks);
  // Compared here because the undo step below moves both lists away.
  const BOOL bChanged = before != after;
  if (bChanged && doc)
    doc->GetUndoHistory().Add(new CStaffLayoutUndo(seq, std::move(before), std::move(after)));
  // Leaving without OK keeps the track changes, so the views still need rebuilding; the three
  // display switches stay unsaved.
  if (!bOK) {
    if (bChanged) RebuildStaffViews(seq);
    return 0;
  }
  o.m_bBeamRests = dlg.m_bBeamRests.m_bValue ? 1 : 0;
  o.m_bShowPedalEvents = dlg.m_bShowPedalEvents.m_bValue ? 1 : 0;
  o.m_bShowChordGrids = dlg.m_bShowChordGrids.m_bValue ? 1 : 0;
  o.Save();
  if (o.m_bShowPedalEvents != oldPedals) PostToStaffViews(nullptr, WM_STAFF_PEDALS_CHANGED, o.m_bShowPedalEvents, 0, this);
  for (int n : tracks) {
    CTrack* t = seq->GetTrack(n);
    CTrackTuning* tu = t ? t->m_pTuning : nullptr;
    // A generated tablature whose m_nGenerateValue is 0 is left as it is; other tablature tracks
    // are regenerated.
    if (tu && tu->m_bTablature && (!tu->m_bGenerated || tu->m_nGenerateValue)) RegenerateTrackTabUndoable(seq, n, 0);
  }
  if (CFretControlBar* b = GetFretBar()) b->Invalidate();
  RebuildStaffViews(seq);
  if (doc) doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, -1);
  return 1;
}
