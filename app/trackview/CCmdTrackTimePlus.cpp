/*
 * Describes the time offset property; INT_MIN to INT_MAX sets no limit of its own, so tracks can
 * shift earlier or later.
 */
#include "CCmdTrackTimePlus.h"

#include <climits>

#include "CTrack.h"

CCmdTrackTimePlus::CCmdTrackTimePlus() : CCmdSetTrackProperty(0) {}

const TrackPropDef& CCmdTrackTimePlus::Def() const {
  static const TrackPropDef def = {"TrackTime+", TrackPropDef::TimeOfs,
                                     "Track Time+", "Amount:", 531, INT_MIN, INT_MAX, 0, 0, 0,
                                     [](CTrack* t, int v) { t->SetTimePlus(v); }};
  return def;
}
