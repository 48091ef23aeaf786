/*
 * Describes the port property; the full int range is let through because audio outputs are
 * numbered below 0.
 */
#include "CCmdTrackPort.h"

#include <climits>

#include "CTrack.h"

CCmdTrackPort::CCmdTrackPort() : CCmdSetTrackProperty(0) {}

const TrackPropDef& CCmdTrackPort::Def() const {
  static const TrackPropDef def = {"TrackPort", TrackPropDef::Port, nullptr, nullptr, 0, INT_MIN, INT_MAX, 0, 0, 7,
                                     [](CTrack* t, int v) { t->SetPort(v); }};
  return def;
}
