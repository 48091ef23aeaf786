#include "CAudTransport.h"

#include "CAudDocument.h"
#include "CAudTrack.h"

CAudDocument* CAudTransport::m_pPlayDoc = nullptr;
CAudTimeMaster* CAudTransport::m_pTimeMaster = nullptr;

BOOL CAudTransport::GetPlayTrackState(int nTrack, BOOL* pbSilenced) {
  if (pbSilenced) *pbSilenced = FALSE;
  CAudTrack* pTrack = nullptr;
  if (!m_pPlayDoc || !m_pPlayDoc->GetTracks().Lookup(nTrack, &pTrack) || !pTrack) return FALSE;
  if (pbSilenced) *pbSilenced = pTrack->IsMuteOrNotSolo();
  return TRUE;
}
