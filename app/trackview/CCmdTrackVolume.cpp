/*
 * Describes the volume property in a static record built on the first call, so the reference Def
 * returns stays valid afterwards.
 */
#include "CCmdTrackVolume.h"

#include <climits>

#include "CTrack.h"

CCmdTrackVolume::CCmdTrackVolume() : CCmdSetTrackProperty(0) {}

const TrackPropDef& CCmdTrackVolume::Def() const {
  static const TrackPropDef def = {"TrackVolume", TrackPropDef::Int,
                                     "Track Volume", "Volume:", 535, -1, 127, -1, 0, 10,
                                     [](CTrack* t, int v) { t->SetVolume(v); }};
  return def;
}
