#include "CCmdTrackPort.h"

#include <climits>

#include "CTrack.h"

CCmdTrackPort::CCmdTrackPort() : CCmdSetTrackProperty(0) {}

const TrackPropSpec& CCmdTrackPort::Spec() const {
  static const TrackPropSpec spec = {"TrackPort", TrackPropSpec::Port, nullptr, nullptr, 0, INT_MIN, INT_MAX, 0, 0, 7,
                                     [](CTrack* t, int v) { t->SetPort(v); }};
  return spec;
}
