/*
 * Accepts samples pushed by the upstream pin: Receive checks the streaming state, then adopts a
 * media type the sample may carry, and reads no sample data itself. A refused type sets the
 * run-time error flag, which blocks later samples until EndFlush, Inactive or BreakConnect clears
 * it.
 */
#include "CBaseInputPin.h"

#include "CMemAllocator.h"

CBaseInputPin::CBaseInputPin(const char* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* hr, LPCWSTR name)
    : CBasePin(objectName, filter, lock, hr, name, PINDIR_INPUT) {}

CBaseInputPin::~CBaseInputPin() {
  if (m_pAllocator) m_pAllocator->Release();
}

HRESULT CBaseInputPin::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IMemInputPin) return GetInterface(static_cast<IMemInputPin*>(this), out);
  return CBasePin::NonDelegatingQueryInterface(iid, out);
}

HRESULT CBaseInputPin::GetAllocator(IMemAllocator** allocator) {
  if (!allocator) return E_POINTER;
  CAutoLock lock(m_pLock);
  if (!m_pAllocator) {
    HRESULT hr = CMemAllocator::CreateInstance(&m_pAllocator);
    if (FAILED(hr)) return hr;
  }
  // One reference stays with the pin and this one goes to the caller. Later calls return the same
  // allocator.
  m_pAllocator->AddRef();
  *allocator = m_pAllocator;
  return S_OK;
}

HRESULT CBaseInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) {
  if (!allocator) return E_POINTER;
  CAutoLock lock(m_pLock);
  // CBaseOutputPin::DecideAllocator may hand back the very allocator GetAllocator gave it, so the
  // new reference is taken before the old one is dropped.
  allocator->AddRef();
  if (m_pAllocator) m_pAllocator->Release();
  m_pAllocator = allocator;
  m_bReadOnly = readOnly;
  return S_OK;
}

HRESULT CBaseInputPin::BreakConnect() {
  if (m_pAllocator) {
    m_pAllocator->Decommit();
    m_pAllocator->Release();
    m_pAllocator = nullptr;
  }
  m_bRunTimeError = FALSE;
  return S_OK;
}

HRESULT CBaseInputPin::Inactive() {
  m_bRunTimeError = FALSE;
  m_bFlushing = FALSE;
  return S_OK;
}

HRESULT CBaseInputPin::CheckStreaming() {
  if (IsStopped()) return VFW_E_WRONG_STATE;
  if (m_bFlushing) return S_FALSE;
  if (m_bRunTimeError) return VFW_E_RUNTIME_ERROR;
  return S_OK;
}

HRESULT CBaseInputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  HRESULT hr = CheckStreaming();
  // Compared with S_OK, since the refusal while flushing is S_FALSE, which FAILED would let
  // through.
  if (hr != S_OK) return hr;
  AM_MEDIA_TYPE* mt = nullptr;
  if (sample->GetMediaType(&mt) == S_OK && mt) {
    CMediaType changed(*mt);
    // The type returned by the sample belongs to this method and is freed once copied.
    DeleteMediaType(mt);
    hr = CheckMediaType(&changed);
    if (hr != S_OK) {
      m_bRunTimeError = TRUE;
      return VFW_E_INVALIDMEDIATYPE;
    }
    hr = SetMediaType(&changed);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CBaseInputPin::ReceiveMultiple(IMediaSample** samples, long count, long* processed) {
  if (!samples || !processed) return E_POINTER;
  HRESULT hr = S_OK;
  *processed = 0;
  while (count-- > 0) {
    // The count of accepted samples is also the index of the next. If the second of three gets
    // S_FALSE, processed is 1 and S_FALSE is returned.
    hr = Receive(samples[*processed]);
    if (hr != S_OK) break;
    (*processed)++;
  }
  return hr;
}

HRESULT CBaseInputPin::BeginFlush() {
  CAutoLock lock(m_pLock);
  m_bFlushing = TRUE;
  return S_OK;
}

HRESULT CBaseInputPin::EndFlush() {
  CAutoLock lock(m_pLock);
  m_bFlushing = FALSE;
  m_bRunTimeError = FALSE;
  return S_OK;
}
