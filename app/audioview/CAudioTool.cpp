/*
 * Lets Delete cancel a captured gesture by default and sets the tool's cursor if loaded.
 */
#include "CAudioTool.h"

#include "AfxCursor.h"
#include "CWnd.h"

BOOL CAudioTool::OnKeyDown(UINT nKey, BOOL bDown, UINT, UINT) {
  if (nKey == VK_DELETE && bDown && CWnd::GetCapture()) {
    Cancel();
    return TRUE;
  }
  return FALSE;
}

void CAudioTool::SetToolCursor() {
  if (m_hCursor) SetCursor(m_hCursor);
}
