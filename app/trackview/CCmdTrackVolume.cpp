#include "CCmdTrackVolume.h"

#include <climits>

#include "CTrack.h"

CCmdTrackVolume::CCmdTrackVolume() : CCmdSetTrackProperty(0) {}

const TrackPropSpec& CCmdTrackVolume::Spec() const {
  static const TrackPropSpec spec = {"TrackVolume", TrackPropSpec::Int,
                                     "Track Volume", "Volume:", 535, -1, 127, -1, 0, 10,
                                     [](CTrack* t, int v) { t->SetVolume(v); }};
  return spec;
}
