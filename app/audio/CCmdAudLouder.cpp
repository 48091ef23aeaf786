#include "CCmdAudLouder.h"

CCmdAudLouder::CCmdAudLouder() : CCmdAudVolume(0) {}
