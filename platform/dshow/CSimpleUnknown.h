// Reference counting and QueryInterface for the layer's small helper
// objects that answer one interface (enumerators, monikers, property bags):
// made with new, freed by their last Release.
#pragma once

#include <atomic>

#include "DShow.h"

template <class I, const IID* Iid>
class CSimpleUnknown : public I {
 public:
  virtual ~CSimpleUnknown() = default;
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == *Iid) {
      *out = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return (ULONG)++m_ref; }
  ULONG Release() override {
    LONG n = --m_ref;
    if (n == 0) delete this;
    return (ULONG)n;
  }

 private:
  std::atomic<LONG> m_ref{0};
};

// A new helper with one reference in *out; E_OUTOFMEMORY when new failed.
template <class T, class I>
HRESULT HandOut(T* made, I** out) {
  if (!made) return E_OUTOFMEMORY;
  made->AddRef();
  *out = made;
  return S_OK;
}
