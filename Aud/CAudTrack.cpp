/*
 * Keeps a track's clips and the sample where the last one ends, and passes solo and archive
 * changes to the document and the driver.
 */
#include "CAudTrack.h"

#include <algorithm>

#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudEvent.h"

CAudTrack::CAudTrack() = default;

CAudTrack::~CAudTrack() = default;

void CAudTrack::AddEvent(LONG lStart, CAudEvent* pEvent) {
  if (!pEvent) return;
  m_aEvent.push_back(Node{lStart, pEvent});
  // Only ever grows here: a clip at 1000 lasting 500 makes it at least 1500.
  m_lDuration = std::max(m_lDuration, lStart + pEvent->GetDuration());
}

void CAudTrack::RemoveAll() {
  m_aEvent.clear();
  m_lDuration = 0;
}

// Starts again from 0, so the duration can also shrink after a clip has changed.
LONG CAudTrack::RecalcDuration() {
  m_lDuration = 0;
  for (const Node& n : m_aEvent) m_lDuration = std::max(m_lDuration, n.lStart + n.pEvent->GetDuration());
  return m_lDuration;
}

void CAudTrack::SetSolo(BOOL b) {
  m_bSolo = b;
  if (m_pDoc) m_pDoc->ScanForSoloTracks();
}

void CAudTrack::SetArchive(BOOL b) {
  if (IAudTrackAdvise* a = AudGetTrackAdvise()) a->OnArchiveChanged(this, b);
  m_bArchive = b;
}

BOOL CAudTrack::IsMuteOrNotSolo() const {
  if (m_pDoc && m_pDoc->HasSoloTracks()) return !m_bSolo;
  return m_bMute;
}
