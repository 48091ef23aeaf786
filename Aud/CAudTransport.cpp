#include "CAudTransport.h"

CAudDocument* CAudTransport::m_pPlayDoc = nullptr;

BOOL CAudTransport::GetPlayTrackState(int nTrack, BOOL* pbSilenced) {
  if (pbSilenced) *pbSilenced = FALSE;
  // Songs carry no audio tracks yet, so no document ever plays: every voice
  // is a sub-mix voice.
  return FALSE;
}
