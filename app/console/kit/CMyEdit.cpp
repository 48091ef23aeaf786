/*
 * Posts a Tab notice to the parent window, then passes every key to the base editor.
 */
#include "CMyEdit.h"

#include "CBaseConsoleStrip.h"

void CMyEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_TAB)
    if (CWnd* parent = GetParent())
      parent->PostMessage(WM_COMMAND, MAKEWPARAM(CBaseConsoleStrip::IDC_STRIP_NAME, 1), (LPARAM)m_hWnd);
  CCellPropEditCtrl::OnKeyDown(ch, repeat, flags);
}
