/*
 * Describes pan to the shared property command with one static record, whose captureless lambda
 * writes the value to a track.
 */
#include "CCmdTrackPan.h"

#include <climits>

#include "CTrack.h"

CCmdTrackPan::CCmdTrackPan() : CCmdSetTrackProperty(0) {}

const TrackPropDef& CCmdTrackPan::Def() const {
  static const TrackPropDef def = {"TrackPan", TrackPropDef::Int, "Track Pan", "Pan:", 536, -1, 127, -1, 0, 10,
                                     [](CTrack* t, int v) { t->SetPan(v); }};
  return def;
}
