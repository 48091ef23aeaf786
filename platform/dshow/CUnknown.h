// The reference-counting base of every object of the streaming layer, with
// aggregation: an object made with an outer IUnknown hands its reference
// counts and interface requests to the outer object, and answers the outer
// object through its non-delegating unknown (GetInner).
//
// A derived class lists its interfaces in NonDelegatingQueryInterface and
// puts DECLARE_IUNKNOWN in its body to route IUnknown to the owner.
#pragma once

#include <atomic>

#include "DShow.h"

class INonDelegatingUnknown {
 public:
  virtual HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG NonDelegatingAddRef() = 0;
  virtual ULONG NonDelegatingRelease() = 0;

 protected:
  ~INonDelegatingUnknown() = default;
};

class CUnknown : public INonDelegatingUnknown {
 public:
  // The count starts at 0: the creator's first QueryInterface or AddRef
  // takes the first reference.
  CUnknown(const char* name, IUnknown* outer);
  virtual ~CUnknown() = default;
  CUnknown(const CUnknown&) = delete;
  CUnknown& operator=(const CUnknown&) = delete;

  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;
  ULONG NonDelegatingAddRef() override;
  ULONG NonDelegatingRelease() override;

  IUnknown* GetOwner() const { return m_owner; }
  IUnknown* GetInner() { return &m_inner; }
  const char* GetObjectName() const { return m_name; }

 protected:
  std::atomic<LONG> m_cRef{0};

 private:
  // The IUnknown face of the non-delegating methods.
  class CInner final : public IUnknown {
   public:
    explicit CInner(CUnknown* self) : m_self(self) {}
    HRESULT QueryInterface(REFIID iid, void** out) override { return m_self->NonDelegatingQueryInterface(iid, out); }
    ULONG AddRef() override { return m_self->NonDelegatingAddRef(); }
    ULONG Release() override { return m_self->NonDelegatingRelease(); }

   private:
    CUnknown* m_self;
  };
  const char* m_name;
  CInner m_inner{this};
  IUnknown* m_owner;
};

// Stores an interface pointer with a reference: S_OK, or E_POINTER for no out.
HRESULT GetInterface(IUnknown* unk, void** out);

#define DECLARE_IUNKNOWN                                                                            \
  HRESULT QueryInterface(REFIID iid, void** out) override { return GetOwner()->QueryInterface(iid, out); } \
  ULONG AddRef() override { return GetOwner()->AddRef(); }                                       \
  ULONG Release() override { return GetOwner()->Release(); }
