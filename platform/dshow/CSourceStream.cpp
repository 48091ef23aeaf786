#include "CSourceStream.h"

#include "CSource.h"

CSourceStream::CSourceStream(const char* objectName, HRESULT* hr, CSource* filter, LPCWSTR pinName, BOOL ownThread)
    : CBaseOutputPin(objectName, filter, filter->pStateLock(), hr, pinName), m_pFilter(filter), m_bOwnThread(ownThread) {
  filter->AddPin(this);
}

CSourceStream::~CSourceStream() {
  m_bStop = true;
  if (m_thread.joinable()) m_thread.join();
  m_pFilter->RemovePin(this);
}

HRESULT CSourceStream::GetMediaType(int position, CMediaType* pmt) {
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  return GetMediaType(pmt);
}

HRESULT CSourceStream::CheckMediaType(const CMediaType* pmt) {
  CMediaType mine;
  if (FAILED(GetMediaType(&mine))) return E_FAIL;
  return mine == *pmt ? S_OK : E_FAIL;
}

HRESULT CSourceStream::Active() {
  HRESULT hr = CBaseOutputPin::Active();
  if (FAILED(hr) || !m_bOwnThread) return hr;
  if (m_thread.joinable()) return S_OK;
  m_bStop = false;
  hr = OnThreadCreate();
  if (FAILED(hr)) return hr;
  m_thread = std::thread([this] { ThreadProc(); });
  return S_OK;
}

HRESULT CSourceStream::Inactive() {
  m_bStop = true;
  // Decommitting first wakes a thread waiting for a free buffer.
  HRESULT hr = CBaseOutputPin::Inactive();
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
  return hr;
}

HRESULT CSourceStream::DoBufferProcessingOnce() {
  IMediaSample* sample = nullptr;
  HRESULT hr = GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  hr = FillBuffer(sample);
  if (hr == S_OK) {
    hr = Deliver(sample);
    sample->Release();
    return FAILED(hr) ? hr : S_OK;
  }
  sample->Release();
  if (hr == S_FALSE) {
    DeliverEndOfStream();
    return S_FALSE;
  }
  m_pFilter->NotifyEvent(EC_ERRORABORT, hr, 0);
  DeliverEndOfStream();
  return hr;
}

void CSourceStream::ThreadProc() {
  OnThreadStartPlay();
  while (!m_bStop) {
    HRESULT hr = DoBufferProcessingOnce();
    if (hr != S_OK) break;   // end of data, a stop (decommitted allocator) or a failure
  }
  OnThreadDestroy();
}
