/*
 * Describes the velocity offset property; -127 to 127 suffices to move a velocity from one extreme
 * to the other.
 */
#include "CCmdTrackVelPlus.h"

#include <climits>

#include "CTrack.h"

CCmdTrackVelPlus::CCmdTrackVelPlus() : CCmdSetTrackProperty(0) {}

const TrackPropDef& CCmdTrackVelPlus::Def() const {
  static const TrackPropDef def = {"TrackVel+", TrackPropDef::Int, "Track Vel+", "Amount:", 530, -127, 127, 0, 0, 0,
                                     [](CTrack* t, int v) { t->SetVelPlus(v); }};
  return def;
}
