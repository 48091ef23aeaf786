#include "CCmdAudXFade.h"

#include <new>

CCmdAudXFade::CCmdAudXFade() : m_apParams{nullptr, nullptr} {}

CCmdAudXFade::~CCmdAudXFade() {
  ::operator delete(m_apParams[0]);
  ::operator delete(m_apParams[1]);
}
