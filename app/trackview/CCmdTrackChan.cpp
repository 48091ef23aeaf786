/*
 * Describes the channel property, stored as -1 to 15, for CCmdSetTrackProperty, and supplies the
 * setter that writes it to a track.
 */
#include "CCmdTrackChan.h"

#include <climits>

#include "CTrack.h"

CCmdTrackChan::CCmdTrackChan() : CCmdSetTrackProperty(-1) {}

const TrackPropDef& CCmdTrackChan::Def() const {
  static const TrackPropDef def = {"TrackChannel", TrackPropDef::Int,
                                     "Track Channel", "Channel:", 532, -1, 15, 0, 1, 7,
                                     [](CTrack* t, int v) { t->SetChannel(v); }};
  return def;
}
