#include "CCmdAudSofter.h"

CCmdAudSofter::CCmdAudSofter() : CCmdAudVolume(1) {}
