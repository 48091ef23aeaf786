// The audio engine's progress sinks: the program's single display of a long
// audio operation, and the nested display that runs several of them (one
// per audio event) as one. The single sink is the engine's from start-up;
// the nested one stands in for it only inside an advise scope or a
// crossfade. Both answer FALSE once the user cancelled.
#pragma once

#include "IAudAdvise.h"
#include "win32/Win32Types.h"

class CWnd;

// The percent-done display both sinks report to (ShowPercentDone; a test
// installs its own, null puts the real one back).
typedef BOOL (*AudProgressDisplay)(CWnd* pParent, DWORD nDone, DWORD nTotal, LPCSTR pszText, UINT nId);
void SetAudProgressDisplay(AudProgressDisplay pfn);
AudProgressDisplay GetAudProgressDisplay();

class CSingleAudAdvise : public CAudProgressAdvise {
 public:
  // A call with total below 1 (the engine's end of an operation) closes the
  // display and forgets its parent.
  BOOL OnProgress(LONG done, LONG total, LPCSTR text, DWORD id) override;

 private:
  CWnd* m_pParent = nullptr;
};

// The program's one single sink.
CSingleAudAdvise* GetSingleAudAdvise();
