#include "CCmdCutOrDelete.h"

CCmdCutOrDelete::CCmdCutOrDelete(BOOL bCut) : m_bCut(bCut), m_nHoleFrom(0), m_nHoleLength(0), m_nRemoved(0) {}
