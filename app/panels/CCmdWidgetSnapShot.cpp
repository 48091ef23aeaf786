/*
 * Writes the panel's present widget values into the song: Prepare snapshots the tracks of the
 * bound widgets, and Body has the root cluster write into the sequence it is given.
 */
#include "CCmdWidgetSnapShot.h"

#include <algorithm>
#include <vector>

#include "CCmdWidgetRecord.h"
#include "CPanel.h"
#include "CSeq.h"
#include "CTrkEvtSelection.h"
#include "CWCluster.h"
#include "CWidget.h"

BOOL CCmdWidgetSnapShot::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  if (!m_pPanel) return FALSE;
  std::vector<int> tracks;
  // Widgets that play directly to a port or have no track are left out.
  for (CWidget* w : m_pPanel->GetWidgets())
    if (!w->IsDirectToPort() && w->GetTrackIndex() >= 0) tracks.push_back(w->GetTrackIndex());
  std::sort(tracks.begin(), tracks.end());
  tracks.erase(std::unique(tracks.begin(), tracks.end()), tracks.end());
  return CCmdWidgetRecord::DeclareTracks(tracks, pSel, pSnapshot);
}

BOOL CCmdWidgetSnapShot::Body(CTrkEvtSelection* pDupSel) {
  CSeq* shadow = pDupSel ? pDupSel->GetSeq() : nullptr;
  CSeq* live = m_pPanel ? m_pPanel->GetSeq() : nullptr;
  if (!shadow || !live || !m_pPanel->GetRoot()) return FALSE;
  // The time comes from the panel's live song, while the events go into the sequence handed to the
  // command.
  m_pPanel->GetRoot()->WriteToTrack(shadow, (long)live->GetNow());
  return TRUE;
}
