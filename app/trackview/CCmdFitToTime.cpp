#include "CCmdFitToTime.h"

CCmdFitToTime::CCmdFitToTime() : m_newThru(0, 0, INT_MAX), m_bChangeEventTimes(FALSE), m_bStretchAudio(FALSE) {}
