/*
 * Describes the Key+ property, a pitch offset from -127 to 127 that starts at 0, and supplies its
 * track setter.
 */
#include "CCmdTrackKeyPlus.h"

#include <climits>

#include "CTrack.h"

CCmdTrackKeyPlus::CCmdTrackKeyPlus() : CCmdSetTrackProperty(0) {}

const TrackPropDef& CCmdTrackKeyPlus::Def() const {
  static const TrackPropDef def = {"TrackKey+", TrackPropDef::PitchOfs,
                                     "Track Key+", "Amount:", 529, -127, 127, 0, 0, 11,
                                     [](CTrack* t, int v) { t->SetKeyPlus(v); }};
  return def;
}
