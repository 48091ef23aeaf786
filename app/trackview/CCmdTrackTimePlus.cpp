#include "CCmdTrackTimePlus.h"

CCmdTrackTimePlus::CCmdTrackTimePlus() : CCmdSetTrackProperty(0) {}
