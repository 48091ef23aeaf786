/*
 * Passes audio samples through untouched and stores a block size for whoever asks with
 * GetBlockSize; Transform does not use it.
 */
#include "CBufferMatcher.h"

#include <new>

const CLSID CLSID_BufferMatcher = {0xA3BBEF80, 0xC3FD, 0x11D1, {0x9A, 0x70, 0x00, 0xA0, 0xC9, 0x0D, 0xA1, 0xEF}};
const IID IID_IBufferMatcher = {0xA3BBEF81, 0xC3FD, 0x11D1, {0x9A, 0x70, 0x00, 0xA0, 0xC9, 0x0D, 0xA1, 0xEF}};

CBufferMatcher::CBufferMatcher(IUnknown* outer, HRESULT* hr)
    : CTransInPlaceFilter("Buffer matcher", outer, CLSID_BufferMatcher, hr) {}

HRESULT CBufferMatcher::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  HRESULT hr = S_OK;
  auto* f = new (std::nothrow) CBufferMatcher(outer, &hr);
  if (!f) return E_OUTOFMEMORY;
  // Holds the object during the query: if that fails, the release below destroys it, otherwise the
  // caller's reference remains.
  f->NonDelegatingAddRef();
  if (SUCCEEDED(hr)) hr = f->NonDelegatingQueryInterface(iid, out);
  f->NonDelegatingRelease();
  return hr;
}

HRESULT CBufferMatcher::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IBufferMatcher) return GetInterface(static_cast<IBufferMatcher*>(this), out);
  return CTransInPlaceFilter::NonDelegatingQueryInterface(iid, out);
}

HRESULT CBufferMatcher::SetBlockSize(LONG bytes) {
  if (bytes < 0) return E_INVALIDARG;
  m_lBlockBytes = bytes;
  return S_OK;
}

HRESULT CBufferMatcher::CheckInputType(const CMediaType* pmt) {
  // Only the major type is looked at. S_FALSE passes SUCCEEDED, so a caller has to compare with
  // S_OK.
  return *pmt->Type() == MEDIATYPE_Audio ? S_OK : S_FALSE;
}
