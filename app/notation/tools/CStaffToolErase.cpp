#include "AfxCursor.h"
#include "AfxMsg.h"
#include "AfxRes.h"
#include "CRemoveEvent.h"
#include "CStaffTool.h"
#include "CStaffToolHost.h"

CStaffToolErase::CStaffToolErase() : CStaffTool(STAFF_TOOL_ERASE) {
  SetToolCursor(LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_STAFF_ERASER)));
}

void CStaffToolErase::OnButtonDown(CStaffToolHost* v, UINT nFlags, CPoint p) { OnMove(v, nFlags | MK_LBUTTON, p); }

void CStaffToolErase::OnMove(CStaffToolHost* v, UINT nFlags, CPoint p) {
  if (HCURSOR c = GetToolCursor()) ::SetCursor(c);
  CStaffHit hit;
  const int code = HitTestStaff(v, v->m_nFirstMeasure, p.x, p.y, &hit, TRUE, FALSE, v->m_bSnapping, FALSE);
  switch (code) {
    case HitNote: case HitTiedNote: case HitEmptyPosition: case HitTabNote: case HitTabString:
      v->ShowToolPosition(hit.Time(), hit.Key(), hit.nStaff, hit.pTrack);
      break;
    default: v->ShowToolPosition(hit.Time(), -1, -1, nullptr); break;
  }
  if (!(nFlags & MK_LBUTTON) || !hit.Clip()) return;
  switch (code) {
    case HitNote: case HitLyric: case HitChord: case HitExpression: case HitHairpin: case HitPedal: case HitTabNote:
      // No sender: this view is told too and lays its line out before the next hit.
      if (!CRemoveEvent::DoUndoable(hit.Clip(), hit.Index(), nullptr)) v->OnEditFailed();
      break;
    default: break;  // a tied note's second head goes with its first
  }
}
