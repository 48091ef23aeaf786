#include "CCmdTrackPan.h"

CCmdTrackPan::CCmdTrackPan() : CCmdSetTrackProperty(0) {}
