#include "CCmdTrackWipe.h"

CCmdTrackWipe::CCmdTrackWipe() {}
