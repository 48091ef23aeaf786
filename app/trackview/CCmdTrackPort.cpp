#include "CCmdTrackPort.h"

CCmdTrackPort::CCmdTrackPort() : CCmdSetTrackProperty(0) {}
