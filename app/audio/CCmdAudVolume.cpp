#include "CCmdAudVolume.h"

CCmdAudVolume::CCmdAudVolume(int nStockFade) : m_nStockFade(nStockFade) {}
