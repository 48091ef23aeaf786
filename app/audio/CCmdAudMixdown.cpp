#include "CCmdAudMixdown.h"

CCmdAudMixdown::CCmdAudMixdown() : m_nSource(0), m_nDestination(0) {}
