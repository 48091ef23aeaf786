// The reference count of a test server's object: made with one reference,
// deleted at its last release. Base is the interface the object answers.
#pragma once

#include "com/ObjBase.h"

template <class Base>
class CTestRefCount : public Base {
public:
  virtual ~CTestRefCount() = default;
  ULONG AddRef() override { return ++m_cRef; }
  ULONG Release() override {
    ULONG n = --m_cRef;
    if (n == 0) delete this;
    return n;
  }

private:
  ULONG m_cRef = 1;
};
