#include "CTransformFilter.h"

CTransformFilter::CTransformFilter(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr, LPCWSTR inName,
                                   LPCWSTR outName)
    : CBaseFilter(name, outer, &m_csFilter, clsid, hr), m_input(this, hr, inName), m_output(this, hr, outName) {}

CTransformFilter::~CTransformFilter() = default;

CBasePin* CTransformFilter::GetPin(int n) {
  if (n == 0) return &m_input;
  if (n == 1) return &m_output;
  return nullptr;
}

HRESULT CTransformFilter::Pause() {
  CAutoLock lock(&m_csFilter);
  if (m_State == State_Stopped) {
    CAutoLock receive(&m_csReceive);
    HRESULT hr = StartStreaming();
    if (FAILED(hr)) return hr;
  }
  return CBaseFilter::Pause();
}

HRESULT CTransformFilter::Stop() {
  CAutoLock lock(&m_csFilter);
  const bool wasStopped = m_State == State_Stopped;
  HRESULT hr = CBaseFilter::Stop();
  if (FAILED(hr) || wasStopped) return hr;
  CAutoLock receive(&m_csReceive);
  return StopStreaming();
}

HRESULT CTransformFilter::Receive(IMediaSample* sample) {
  if (!m_output.IsConnected()) return S_OK;
  IMediaSample* out = nullptr;
  HRESULT hr = m_output.GetDeliveryBuffer(&out, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  hr = Transform(sample, out);
  if (hr == S_OK) hr = m_output.Deliver(out);
  out->Release();
  return hr == S_FALSE ? S_OK : hr;   // S_FALSE: nothing to deliver for this one
}

HRESULT CTransformFilter::EndOfStream() { return m_output.IsConnected() ? m_output.DeliverEndOfStream() : S_OK; }
HRESULT CTransformFilter::BeginFlush() { return m_output.IsConnected() ? m_output.DeliverBeginFlush() : S_OK; }
HRESULT CTransformFilter::EndFlush() { return m_output.IsConnected() ? m_output.DeliverEndFlush() : S_OK; }

CTransformFilter::CInputPin::CInputPin(CTransformFilter* filter, HRESULT* hr, LPCWSTR name)
    : CBaseInputPin("Transform input", filter, &filter->m_csFilter, hr, name), m_pFilter(filter) {}

HRESULT CTransformFilter::CInputPin::CheckMediaType(const CMediaType* pmt) {
  HRESULT hr = m_pFilter->CheckInputType(pmt);
  if (hr != S_OK) return hr;
  if (m_pFilter->m_output.IsConnected())
    return m_pFilter->CheckTransform(pmt, &m_pFilter->m_output.CurrentMediaType());
  return S_OK;
}

HRESULT CTransformFilter::CInputPin::SetMediaType(const CMediaType* pmt) {
  HRESULT hr = CBaseInputPin::SetMediaType(pmt);
  if (FAILED(hr)) return hr;
  return m_pFilter->SetMediaType(PINDIR_INPUT, pmt);
}

HRESULT CTransformFilter::CInputPin::Receive(IMediaSample* sample) {
  CAutoLock lock(&m_pFilter->m_csReceive);
  HRESULT hr = CBaseInputPin::Receive(sample);
  if (hr != S_OK) return hr;
  return m_pFilter->Receive(sample);
}

HRESULT CTransformFilter::CInputPin::EndOfStream() {
  CAutoLock lock(&m_pFilter->m_csReceive);
  return m_pFilter->EndOfStream();
}

HRESULT CTransformFilter::CInputPin::BeginFlush() {
  HRESULT hr = CBaseInputPin::BeginFlush();
  if (FAILED(hr)) return hr;
  return m_pFilter->BeginFlush();
}

HRESULT CTransformFilter::CInputPin::EndFlush() {
  HRESULT hr = m_pFilter->EndFlush();
  if (FAILED(hr)) return hr;
  return CBaseInputPin::EndFlush();
}

HRESULT CTransformFilter::CInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  HRESULT hr = CBaseInputPin::NewSegment(start, stop, rate);
  if (FAILED(hr)) return hr;
  return m_pFilter->m_output.IsConnected() ? m_pFilter->m_output.DeliverNewSegment(start, stop, rate) : S_OK;
}

CTransformFilter::COutputPin::COutputPin(CTransformFilter* filter, HRESULT* hr, LPCWSTR name)
    : CBaseOutputPin("Transform output", filter, &filter->m_csFilter, hr, name), m_pFilter(filter) {}

HRESULT CTransformFilter::COutputPin::CheckMediaType(const CMediaType* pmt) {
  if (!m_pFilter->m_input.IsConnected()) return VFW_E_NOT_CONNECTED;
  return m_pFilter->CheckTransform(&m_pFilter->m_input.CurrentMediaType(), pmt);
}

HRESULT CTransformFilter::COutputPin::SetMediaType(const CMediaType* pmt) {
  HRESULT hr = CBaseOutputPin::SetMediaType(pmt);
  if (FAILED(hr)) return hr;
  return m_pFilter->SetMediaType(PINDIR_OUTPUT, pmt);
}

HRESULT CTransformFilter::COutputPin::GetMediaType(int position, CMediaType* pmt) {
  if (!m_pFilter->m_input.IsConnected()) return VFW_E_NOT_CONNECTED;
  return m_pFilter->GetMediaType(position, pmt);
}

HRESULT CTransformFilter::COutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  return m_pFilter->DecideBufferSize(allocator, request);
}
