#include "CCmdTrackBank.h"

CCmdTrackBank::CCmdTrackBank() : CCmdSetTrackProperty(-1) {}
