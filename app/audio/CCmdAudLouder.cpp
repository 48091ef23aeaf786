#include "CCmdAudLouder.h"

// Stock fade 0: a constant gain of 1.4142 (+3 dB).
CCmdAudLouder::CCmdAudLouder() : CCmdAudVolume(AudGetStockFade(0)) {}
