#include "CCmdCreateClips.h"

CCmdCreateClips::CCmdCreateClips() : m_pSnapshot(nullptr) {}
