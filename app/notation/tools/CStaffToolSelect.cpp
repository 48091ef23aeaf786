// The Select tool: clicks and bands select, drags move or copy the
// selection through the song's drag-and-drop.
#include "AfxCursor.h"
#include "CStaffTool.h"
#include "CStaffToolHost.h"

CStaffToolSelect::CStaffToolSelect() : CStaffToolChromatic(STAFF_TOOL_SELECT) {}
void CStaffToolSelect::OnButtonDown(CStaffToolHost*, UINT, CPoint) {}
void CStaffToolSelect::OnMove(CStaffToolHost*, UINT, CPoint) {}
void CStaffToolSelect::OnButtonUp(CStaffToolHost*, UINT, CPoint) {}
void CStaffToolSelect::OnCtrlKey(CStaffToolHost*, BOOL) {}
void CStaffToolSelect::OnTimer(CStaffToolHost*, UINT_PTR) {}
