#include "CTransInPlaceFilter.h"

CTransInPlaceFilter::CTransInPlaceFilter(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr,
                                         LPCWSTR inName, LPCWSTR outName)
    : CBaseFilter(name, outer, &m_csFilter, clsid, hr), m_input(this, hr, inName), m_output(this, hr, outName) {}

CTransInPlaceFilter::~CTransInPlaceFilter() = default;

CBasePin* CTransInPlaceFilter::GetPin(int n) {
  if (n == 0) return &m_input;
  if (n == 1) return &m_output;
  return nullptr;
}

HRESULT CTransInPlaceFilter::Pause() {
  CAutoLock lock(&m_csFilter);
  if (m_State == State_Stopped) {
    CAutoLock receive(&m_csReceive);
    HRESULT hr = StartStreaming();
    if (FAILED(hr)) return hr;
  }
  return CBaseFilter::Pause();
}

HRESULT CTransInPlaceFilter::Stop() {
  CAutoLock lock(&m_csFilter);
  const bool wasStopped = m_State == State_Stopped;
  HRESULT hr = CBaseFilter::Stop();
  if (FAILED(hr) || wasStopped) return hr;
  CAutoLock receive(&m_csReceive);
  return StopStreaming();
}

HRESULT CTransInPlaceFilter::EndOfStream() {
  return m_output.IsConnected() ? m_output.DeliverEndOfStream() : S_OK;
}

HRESULT CTransInPlaceFilter::BeginFlush() {
  return m_output.IsConnected() ? m_output.DeliverBeginFlush() : S_OK;
}

HRESULT CTransInPlaceFilter::EndFlush() {
  return m_output.IsConnected() ? m_output.DeliverEndFlush() : S_OK;
}

HRESULT CTransInPlaceFilter::GetOutputBuffer(IMediaSample** sample) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  IMemAllocator* a = m_input.PeekAllocator();
  if (!a || !m_output.IsConnected()) return VFW_E_NOT_CONNECTED;
  return a->GetBuffer(sample, nullptr, nullptr, 0);
}

HRESULT CTransInPlaceFilter::ReconnectInput() {
  if (!m_pGraph) return E_UNEXPECTED;
  return m_pGraph->Reconnect(&m_input);
}

CTransInPlaceFilter::CInputPin::CInputPin(CTransInPlaceFilter* filter, HRESULT* hr, LPCWSTR name)
    : CBaseInputPin("In-place input", filter, &filter->m_csFilter, hr, name), m_pFilter(filter) {}

HRESULT CTransInPlaceFilter::CInputPin::CheckMediaType(const CMediaType* pmt) {
  HRESULT hr = m_pFilter->CheckInputType(pmt);
  if (hr != S_OK) return hr;
  // A new input type must suit what the output already feeds.
  if (m_pFilter->m_output.IsConnected()) return m_pFilter->m_output.GetConnected()->QueryAccept(pmt);
  return S_OK;
}

HRESULT CTransInPlaceFilter::CInputPin::SetMediaType(const CMediaType* pmt) {
  HRESULT hr = CBaseInputPin::SetMediaType(pmt);
  if (FAILED(hr)) return hr;
  return m_pFilter->SetMediaType(PINDIR_INPUT, pmt);
}

HRESULT CTransInPlaceFilter::CInputPin::Receive(IMediaSample* sample) {
  CAutoLock lock(&m_pFilter->m_csReceive);
  HRESULT hr = CBaseInputPin::Receive(sample);
  if (hr != S_OK) return hr;
  hr = m_pFilter->Transform(sample);
  if (FAILED(hr)) return hr;
  if (!m_pFilter->m_output.IsConnected()) return S_OK;
  return m_pFilter->m_output.Deliver(sample);
}

HRESULT CTransInPlaceFilter::CInputPin::EndOfStream() {
  CAutoLock lock(&m_pFilter->m_csReceive);
  return m_pFilter->EndOfStream();
}

HRESULT CTransInPlaceFilter::CInputPin::BeginFlush() {
  HRESULT hr = CBaseInputPin::BeginFlush();
  if (FAILED(hr)) return hr;
  return m_pFilter->BeginFlush();
}

HRESULT CTransInPlaceFilter::CInputPin::EndFlush() {
  HRESULT hr = m_pFilter->EndFlush();
  if (FAILED(hr)) return hr;
  return CBaseInputPin::EndFlush();
}

HRESULT CTransInPlaceFilter::CInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  HRESULT hr = CBaseInputPin::NewSegment(start, stop, rate);
  if (FAILED(hr)) return hr;
  return m_pFilter->m_output.IsConnected() ? m_pFilter->m_output.DeliverNewSegment(start, stop, rate) : S_OK;
}

CTransInPlaceFilter::COutputPin::COutputPin(CTransInPlaceFilter* filter, HRESULT* hr, LPCWSTR name)
    : CBaseOutputPin("In-place output", filter, &filter->m_csFilter, hr, name), m_pFilter(filter) {}

HRESULT CTransInPlaceFilter::COutputPin::CheckMediaType(const CMediaType* pmt) {
  if (!m_pFilter->m_input.IsConnected()) return VFW_E_NOT_CONNECTED;
  return *pmt == m_pFilter->m_input.CurrentMediaType() ? S_OK : S_FALSE;
}

HRESULT CTransInPlaceFilter::COutputPin::SetMediaType(const CMediaType* pmt) {
  HRESULT hr = CBaseOutputPin::SetMediaType(pmt);
  if (FAILED(hr)) return hr;
  return m_pFilter->SetMediaType(PINDIR_OUTPUT, pmt);
}

HRESULT CTransInPlaceFilter::COutputPin::GetMediaType(int position, CMediaType* pmt) {
  if (position < 0) return E_INVALIDARG;
  if (!m_pFilter->m_input.IsConnected()) return VFW_E_NOT_CONNECTED;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  *pmt = m_pFilter->m_input.CurrentMediaType();
  return S_OK;
}

HRESULT CTransInPlaceFilter::COutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  // The downstream pin sizes its own buffers by these: they are the input's,
  // since the input's samples are the ones passed on. No buffer of this
  // allocator is ever filled.
  ALLOCATOR_PROPERTIES want = *request, got{};
  if (IMemAllocator* in = m_pFilter->m_input.PeekAllocator()) {
    ALLOCATOR_PROPERTIES p{};
    if (SUCCEEDED(in->GetProperties(&p)) && p.cbBuffer > 0) {
      want.cBuffers = p.cBuffers;
      want.cbBuffer = p.cbBuffer;
      if (want.cbAlign < p.cbAlign) want.cbAlign = p.cbAlign;
    }
  }
  if (want.cBuffers < 1) want.cBuffers = 1;
  if (want.cbBuffer < 1) want.cbBuffer = 1;
  if (want.cbAlign < 1) want.cbAlign = 1;
  return allocator->SetProperties(&want, &got);
}
