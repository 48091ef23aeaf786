#include "CCmdTrackKeyPlus.h"

CCmdTrackKeyPlus::CCmdTrackKeyPlus() : CCmdSetTrackProperty(0) {}
