#include "CCmdAudJoinEvents.h"

#include "CTrkEvtSelection.h"

CCmdAudJoinEvents::CCmdAudJoinEvents() : m_nTracks(0), m_nClips(0) {}

int CCmdAudJoinEvents::OnTrack(CTrkEvtSelection*, CTrack*) {
  m_nTracks++;
  return FOREACH_NEXT;
}

int CCmdAudJoinEvents::OnStream(CTrkEvtSelection*, CStream*) {
  m_nClips++;
  return FOREACH_NEXT;
}

BOOL CCmdAudJoinEvents::Body(CTrkEvtSelection* pDupSel) {
  m_nTracks = m_nClips = 0;
  if (!pDupSel->ForEachTrack(this)) return FALSE;
  return pDupSel->ForEachStream(this, TRUE);
}
