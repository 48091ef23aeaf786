#include "CCmdTrackChan.h"

CCmdTrackChan::CCmdTrackChan() : CCmdSetTrackProperty(-1) {}
