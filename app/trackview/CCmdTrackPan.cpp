#include "CCmdTrackPan.h"

#include <climits>

#include "CTrack.h"

CCmdTrackPan::CCmdTrackPan() : CCmdSetTrackProperty(0) {}

const TrackPropSpec& CCmdTrackPan::Spec() const {
  static const TrackPropSpec spec = {"TrackPan", TrackPropSpec::Int, "Track Pan", "Pan:", 536, -1, 127, -1, 0, 10,
                                     [](CTrack* t, int v) { t->SetPan(v); }};
  return spec;
}
