/*
 * Passes the mouse, key and timer calls that arrive with a CView on to the staff tools' own
 * virtuals, which take a CStaffToolHost. A view that is not such a host is ignored. The capture
 * helpers work on the host's window, and holding the capture is what tells a drag from a plain
 * move.
 */
#include "CStaffTool.h"

#include "AfxCursor.h"
#include "AfxRes.h"
#include "CStaffToolHost.h"
#include "CView.h"
#include "CWnd.h"

namespace {
CStaffToolHost* HostOf(CView* pView) { return dynamic_cast<CStaffToolHost*>(pView); }
}  // namespace

void CStaffTool::OnLButtonDown(CView* pView, UINT nFlags, CPoint p) {
  if (CStaffToolHost* v = HostOf(pView)) OnButtonDown(v, nFlags, p);
}

void CStaffTool::OnMouseMove(CView* pView, UINT nFlags, CPoint p) {
  if (CStaffToolHost* v = HostOf(pView)) OnMove(v, nFlags, p);
}

void CStaffTool::OnLButtonUp(CView* pView, UINT nFlags, CPoint p) {
  if (CStaffToolHost* v = HostOf(pView)) OnButtonUp(v, nFlags, p);
}

void CStaffTool::OnCancelMode(CView* pView) {
  if (CStaffToolHost* v = HostOf(pView)) OnCancel(v);
}

void CStaffTool::OnCtrlKey(CView* pView, BOOL bDown) {
  if (CStaffToolHost* v = HostOf(pView)) OnCtrlKey(v, bDown);
}

void CStaffTool::OnTimer(CView* pView, UINT_PTR nId) {
  if (CStaffToolHost* v = HostOf(pView)) OnTimer(v, nId);
}

// Builds the move from the live pointer and key state. MK_LBUTTON is set without asking, because
// the capture already stands for a held button.
void CStaffTool::Activate(CStaffToolHost* pView) {
  if (!HasCapture(pView)) return;
  CPoint p;
  GetCursorPos(&p);
  pView->ToolWindow()->ScreenToClient(&p);
  const UINT flags = (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0) | (GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0) |
                     MK_LBUTTON;
  OnMove(pView, flags, p);
}

BOOL CStaffTool::HasCapture(CStaffToolHost* pView) {
  CWnd* w = pView->ToolWindow();
  return w && CWnd::GetCapture() == w;
}

void CStaffTool::Capture(CStaffToolHost* pView) {
  if (CWnd* w = pView->ToolWindow()) w->SetCapture();
}

// Leaves the capture alone when another window holds it.
void CStaffTool::Release(CStaffToolHost* pView) {
  if (HasCapture(pView)) ReleaseCapture();
}

void CStaffTool::PutPointer(CStaffToolHost* pView, CPoint p) {
  CWnd* w = pView->ToolWindow();
  if (!w) return;
  w->ClientToScreen(&p);
  SetCursorPos(p.x, p.y);
}

// The caller owns the tool; an unknown kind gives the Draw tool.
CStaffTool* CreateStaffTool(int nKind) {
  switch (nKind) {
    case STAFF_TOOL_SELECT: return new CStaffToolSelect;
    case STAFF_TOOL_ERASE: return new CStaffToolErase;
    case STAFF_TOOL_SCRUB: return new CStaffToolScrub;
    default: return new CStaffToolDraw;
  }
}
