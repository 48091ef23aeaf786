#include "CCmdAudSofter.h"

// Stock fade 1: a constant gain of 0.7071 (-3 dB).
CCmdAudSofter::CCmdAudSofter() : CCmdAudVolume(AudGetStockFade(1)) {}
