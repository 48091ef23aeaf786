#include "CCmdTranspose.h"

CCmdTranspose::CCmdTranspose() : m_amount(0, -127, 127), m_bDiatonic(FALSE), m_bTransposeAudio(FALSE) {}
