#include "CCmdVelocityScale.h"

CCmdVelocityScale::CCmdVelocityScale() : m_begin(100), m_end(100), m_bPercent(FALSE) {}
