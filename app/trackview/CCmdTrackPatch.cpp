#include "CCmdTrackPatch.h"

CCmdTrackPatch::CCmdTrackPatch() : CCmdSetTrackProperty(-1) {}
