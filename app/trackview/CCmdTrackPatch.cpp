/*
 * Describes the patch property to the shared command and hands the base -1, no patch, as its
 * starting value.
 */
#include "CCmdTrackPatch.h"

#include <climits>

#include "CTrack.h"

CCmdTrackPatch::CCmdTrackPatch() : CCmdSetTrackProperty(-1) {}

const TrackPropDef& CCmdTrackPatch::Def() const {
  static const TrackPropDef def = {"TrackPatch", TrackPropDef::Int, "Track Patch", "Patch:", 534, -1, 127, -1, 0, 9,
                                     [](CTrack* t, int v) { t->SetPatch(v); }};
  return def;
}
