#include "CCmdTrackVolume.h"

CCmdTrackVolume::CCmdTrackVolume() : CCmdSetTrackProperty(0) {}
