// What the insert, loop and master objects share: a reference count (1 at
// creation), the chain they embed (its owner is the object) and an option
// value that the graph reads when it builds.
#pragma once

#include <atomic>

#include "CFxChain.h"

namespace sonadrive {

// The effect and automation objects alive: the engine's documents may hold
// them past the driver object, and the driver's library must stay loaded
// until the last is gone.
std::atomic<int>& FxObjectsAlive();

template <class I>
class CFxChainOwner : public I {
 public:
  explicit CFxChainOwner(REFIID iid) : m_iid(iid), m_chain(this) { ++FxObjectsAlive(); }
  virtual ~CFxChainOwner() { --FxObjectsAlive(); }
  CFxChainOwner(const CFxChainOwner&) = delete;
  CFxChainOwner& operator=(const CFxChainOwner&) = delete;

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == m_iid) {
      *out = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return (ULONG)++m_nRef; }
  // At zero the chain goes with the object, and its entries with it.
  STDMETHOD_(ULONG, Release)() override {
    const long n = --m_nRef;
    if (n == 0) delete this;
    return (ULONG)n;
  }
  STDMETHOD_(aud::IFxChain*, GetChain)() override { return &m_chain; }
  STDMETHOD_(void, SetOption)(int nOption) override { m_nOption = nOption; }
  STDMETHOD_(int, GetOption)() override { return m_nOption; }

  CFxChain* GetFxChain() { return &m_chain; }

 protected:
  const IID& m_iid;
  std::atomic<long> m_nRef{1};
  CFxChain m_chain;
  int m_nOption = 0;
};

// A bus reduced to the output ports in use; 0 when none is.
int ReduceOutputBus(int nBus);

}  // namespace sonadrive
