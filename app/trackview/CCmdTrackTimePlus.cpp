#include "CCmdTrackTimePlus.h"

#include <climits>

#include "CTrack.h"

CCmdTrackTimePlus::CCmdTrackTimePlus() : CCmdSetTrackProperty(0) {}

const TrackPropSpec& CCmdTrackTimePlus::Spec() const {
  static const TrackPropSpec spec = {"TrackTime+", TrackPropSpec::TimeOfs,
                                     "Track Time+", "Amount:", 531, INT_MIN, INT_MAX, 0, 0, 0,
                                     [](CTrack* t, int v) { t->SetTimePlus(v); }};
  return spec;
}
