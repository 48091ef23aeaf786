#include "CCmdConsoleSnapShot.h"

#include "CTarvConsoleView.h"

BOOL CCmdConsoleSnapShot::Prepare(CTrkEvtSelection*, CDuperSwapper* pSnapshot) {
  m_pSnapSwapper = pSnapshot;
  return TRUE;
}

BOOL CCmdConsoleSnapShot::Body(CTrkEvtSelection* pDupSel) {
  // A copy that cannot be made writes nothing; the step still stands.
  if (m_pConsole) m_pConsole->TakeSnapshot(m_pSnapSwapper, pDupSel);
  return TRUE;
}
