#include "CCmdTrackMute.h"

CCmdTrackMute::CCmdTrackMute() {}

BOOL CCmdTrackMute::Execute(CTrkEvtSelection* pSel) {
  m_nValue = -1;
  return Do(pSel);
}
