#include "CUnknown.h"

CUnknown::CUnknown(const char* name, IUnknown* outer) : m_name(name), m_owner(outer ? outer : &m_inner) {}

HRESULT CUnknown::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown) return GetInterface(&m_inner, out);
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CUnknown::NonDelegatingAddRef() { return (ULONG)++m_cRef; }

ULONG CUnknown::NonDelegatingRelease() {
  LONG n = --m_cRef;
  if (n == 0) {
    // A destructor that calls out may AddRef and Release again: keep the
    // count away from zero while it runs.
    m_cRef = 1;
    delete this;
  }
  return (ULONG)(n < 0 ? 0 : n);
}

HRESULT GetInterface(IUnknown* unk, void** out) {
  if (!out) return E_POINTER;
  *out = unk;
  unk->AddRef();
  return S_OK;
}
