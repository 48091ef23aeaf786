/*
 * Describes the bank property, -1 to 16383, for CCmdSetTrackProperty, and supplies the setter that
 * writes it to a track.
 */
#include "CCmdTrackBank.h"

#include <climits>

#include "CTrack.h"

CCmdTrackBank::CCmdTrackBank() : CCmdSetTrackProperty(-1) {}

const TrackPropDef& CCmdTrackBank::Def() const {
  static const TrackPropDef def = {"TrackBank", TrackPropDef::Int, "Track Bank", "Bank:", 533, -1, 16383, -1, 0, 8,
                                     [](CTrack* t, int v) { t->SetBank(v); }};
  return def;
}
