#include "CCmdTrackChan.h"

#include <climits>

#include "CTrack.h"

CCmdTrackChan::CCmdTrackChan() : CCmdSetTrackProperty(-1) {}

const TrackPropSpec& CCmdTrackChan::Spec() const {
  static const TrackPropSpec spec = {"TrackChannel", TrackPropSpec::Int,
                                     "Track Channel", "Channel:", 532, -1, 15, 0, 1, 7,
                                     [](CTrack* t, int v) { t->SetChannel(v); }};
  return spec;
}
