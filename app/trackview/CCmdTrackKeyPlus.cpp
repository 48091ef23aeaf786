#include "CCmdTrackKeyPlus.h"

#include <climits>

#include "CTrack.h"

CCmdTrackKeyPlus::CCmdTrackKeyPlus() : CCmdSetTrackProperty(0) {}

const TrackPropSpec& CCmdTrackKeyPlus::Spec() const {
  static const TrackPropSpec spec = {"TrackKey+", TrackPropSpec::PitchOfs,
                                     "Track Key+", "Amount:", 529, -127, 127, 0, 0, 11,
                                     [](CTrack* t, int v) { t->SetKeyPlus(v); }};
  return spec;
}
