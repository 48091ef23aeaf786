// The song template's base: the class library's multiple-document template
// whose frame and view classes can be exchanged for one open (a view of
// another kind on the same document).
#pragma once

#include <utility>

#include "CMultiDocTemplate.h"

class CBaseDocTemplate : public CMultiDocTemplate {
 public:
  using CMultiDocTemplate::CMultiDocTemplate;

  // Swaps in other frame and view classes; returns the previous ones through
  // the arguments (call again with them to restore).
  void ExchangeClasses(const CRuntimeClass*& pFrameClass, const CRuntimeClass*& pViewClass) {
    std::swap(m_pFrameClass, pFrameClass);
    std::swap(m_pViewClass, pViewClass);
  }
};
