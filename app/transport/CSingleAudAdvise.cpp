/*
 * Passes each progress call of the audio engine on to the installed display, keeping the main
 * frame as parent window until a call with a total below 1 ends the operation.
 */
#include "CSingleAudAdvise.h"

#include "CAppShell.h"
#include "COngoingProcessDlg.h"

namespace {
AudProgressDisplay g_pfnDisplay = nullptr;
}  // namespace

void SetAudProgressDisplay(AudProgressDisplay pfn) { g_pfnDisplay = pfn; }

AudProgressDisplay GetAudProgressDisplay() { return g_pfnDisplay ? g_pfnDisplay : ShowPercentDone; }

BOOL CSingleAudAdvise::OnProgress(LONG done, LONG total, LPCSTR text, DWORD id) {
  if (!m_pParent) m_pParent = GetMainFrameWnd();
  // A negative total goes out as 0, since the cast to DWORD would make it a huge count.
  const BOOL bGoOn = GetAudProgressDisplay()(m_pParent, (DWORD)done, total > 0 ? (DWORD)total : 0, text, id);
  if (total < 1) m_pParent = nullptr;
  return bGoOn;
}

CSingleAudAdvise* GetSingleAudAdvise() {
  static CSingleAudAdvise theSingle;
  return &theSingle;
}
