#include "CCmdAudFade.h"

#include <new>

CCmdAudFade::CCmdAudFade() : m_pFadeParams(nullptr) {}

CCmdAudFade::~CCmdAudFade() {
  ::operator delete(m_pFadeParams);
}
