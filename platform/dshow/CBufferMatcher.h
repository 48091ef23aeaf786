// The buffer-matching filter that the mixing graph puts behind an effect
// chain: it passes every sample on unchanged and takes the block size the
// graph gives it (its interface's first own operation).
#pragma once

#include "CTransInPlaceFilter.h"

extern const CLSID CLSID_BufferMatcher;   // {A3BBEF80-C3FD-11D1-9A70-00A0C90DA1EF}
extern const IID IID_IBufferMatcher;      // {A3BBEF81-C3FD-11D1-9A70-00A0C90DA1EF}

class IBufferMatcher : public IUnknown {
 public:
  STDMETHOD(SetBlockSize)(LONG bytes) = 0;

 protected:
  ~IBufferMatcher() = default;
};

class CBufferMatcher : public CTransInPlaceFilter, public IBufferMatcher {
 public:
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out);

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;
  HRESULT SetBlockSize(LONG bytes) override;
  LONG GetBlockSize() const { return m_lBlockBytes; }

 protected:
  HRESULT CheckInputType(const CMediaType* pmt) override;
  HRESULT Transform(IMediaSample*) override { return S_OK; }

 private:
  CBufferMatcher(IUnknown* outer, HRESULT* hr);
  LONG m_lBlockBytes = 0;
};
