/*
 * Sets or toggles a track's mute and archive flags. Each OnTrack passes m_nValue and the track's
 * present flag to FlagFromValue and applies the result itself, which is why the definitions carry
 * a null setter.
 */
#include "CCmdTrackMute.h"

#include <cstdio>

#include "CTrack.h"

namespace {
// 0: on, 1: off, -1: the other of the current state; else no change.
int FlagFromValue(int nValue, BOOL bNow) {
  switch (nValue) {
    case 0: return TRUE;
    case 1: return FALSE;
    case -1: return !bNow;
    default: return -1;
  }
}
}  // namespace

CCmdTrackMute::CCmdTrackMute() : CCmdSetTrackProperty(-1) {}

const TrackPropDef& CCmdTrackMute::Def() const {
  static const TrackPropDef def = {"TrackActive", TrackPropDef::Toggle, nullptr, nullptr, 0, -1, 1, -1, 0, 0,
                                     nullptr};
  return def;
}

// Records the toggle form with the target track's number, whatever m_nValue holds.
std::string CCmdTrackMute::RecordedText(CTrkEvtSelection* pSel) const {
  char line[48];
  std::snprintf(line, sizeof line, "(TrackActive -1 %d)", TargetTrack(pSel));
  return line;
}

int CCmdTrackMute::OnTrack(CTrkEvtSelection*, CTrack* pTrack) {
  // The toggle works from each track's own flag: -1 unmutes a muted track and mutes an unmuted one
  // in the same run.
  const int b = FlagFromValue(m_nValue, pTrack->m_bMute);
  if (b < 0) return FOREACH_STOP;
  pTrack->SetMute(b);
  return FOREACH_NEXT;
}

CCmdTrackArchive::CCmdTrackArchive() : CCmdSetTrackProperty(-1) {}

const TrackPropDef& CCmdTrackArchive::Def() const {
  static const TrackPropDef def = {"TrackArchive", TrackPropDef::Toggle, nullptr, nullptr, 0, -1, 1, -1, 0, 0,
                                     nullptr};
  return def;
}

std::string CCmdTrackArchive::RecordedText(CTrkEvtSelection*) const { return "(TrackArchive -1 -1)"; }

int CCmdTrackArchive::OnTrack(CTrkEvtSelection*, CTrack* pTrack) {
  const int b = FlagFromValue(m_nValue, pTrack->m_bArchive);
  // An unknown value stops the run before this track is changed.
  if (b < 0) return FOREACH_STOP;
  pTrack->SetArchive(b);
  return FOREACH_NEXT;
}
