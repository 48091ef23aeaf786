#include "CCmdTrackVelPlus.h"

CCmdTrackVelPlus::CCmdTrackVelPlus() : CCmdSetTrackProperty(0) {}
