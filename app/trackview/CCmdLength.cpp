#include "CCmdLength.h"

CCmdLength::CCmdLength() : m_percent(100, 1, INT_MAX), m_bStartTimes(TRUE), m_bDurations(TRUE), m_bStretchAudio(FALSE) {}
