#include "CTransInPlaceFilter.h"

CTransInPlaceFilter::CTransInPlaceFilter(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr)
    : CBaseFilter(name, outer, &m_csFilter, clsid, hr), m_input(this, hr), m_output(this, hr) {}

CTransInPlaceFilter::~CTransInPlaceFilter() = default;

CBasePin* CTransInPlaceFilter::GetPin(int n) {
  if (n == 0) return &m_input;
  if (n == 1) return &m_output;
  return nullptr;
}

CTransInPlaceFilter::CInputPin::CInputPin(CTransInPlaceFilter* filter, HRESULT* hr)
    : CBaseInputPin("In-place input", filter, &filter->m_csFilter, hr, u"In"), m_pFilter(filter) {}

HRESULT CTransInPlaceFilter::CInputPin::CheckMediaType(const CMediaType* pmt) {
  HRESULT hr = m_pFilter->CheckInputType(pmt);
  if (hr != S_OK) return hr;
  // A new input type must suit what the output already feeds.
  if (m_pFilter->m_output.IsConnected()) return m_pFilter->m_output.GetConnected()->QueryAccept(pmt);
  return S_OK;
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
  return m_pFilter->m_output.IsConnected() ? m_pFilter->m_output.DeliverEndOfStream() : S_OK;
}

HRESULT CTransInPlaceFilter::CInputPin::BeginFlush() {
  HRESULT hr = CBaseInputPin::BeginFlush();
  if (FAILED(hr)) return hr;
  return m_pFilter->m_output.IsConnected() ? m_pFilter->m_output.DeliverBeginFlush() : S_OK;
}

HRESULT CTransInPlaceFilter::CInputPin::EndFlush() {
  HRESULT hr = m_pFilter->m_output.IsConnected() ? m_pFilter->m_output.DeliverEndFlush() : S_OK;
  if (FAILED(hr)) return hr;
  return CBaseInputPin::EndFlush();
}

HRESULT CTransInPlaceFilter::CInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  HRESULT hr = CBaseInputPin::NewSegment(start, stop, rate);
  if (FAILED(hr)) return hr;
  return m_pFilter->m_output.IsConnected() ? m_pFilter->m_output.DeliverNewSegment(start, stop, rate) : S_OK;
}

CTransInPlaceFilter::COutputPin::COutputPin(CTransInPlaceFilter* filter, HRESULT* hr)
    : CBaseOutputPin("In-place output", filter, &filter->m_csFilter, hr, u"Out"), m_pFilter(filter) {}

HRESULT CTransInPlaceFilter::COutputPin::CheckMediaType(const CMediaType* pmt) {
  if (!m_pFilter->m_input.IsConnected()) return VFW_E_NOT_CONNECTED;
  return *pmt == m_pFilter->m_input.CurrentMediaType() ? S_OK : S_FALSE;
}

HRESULT CTransInPlaceFilter::COutputPin::GetMediaType(int position, CMediaType* pmt) {
  if (position < 0) return E_INVALIDARG;
  if (!m_pFilter->m_input.IsConnected()) return VFW_E_NOT_CONNECTED;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  *pmt = m_pFilter->m_input.CurrentMediaType();
  return S_OK;
}

HRESULT CTransInPlaceFilter::COutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  // Asked for by the connection only; no buffer of it is ever filled.
  ALLOCATOR_PROPERTIES want = *request, got{};
  if (want.cBuffers < 1) want.cBuffers = 1;
  if (want.cbBuffer < 1) want.cbBuffer = 1;
  if (want.cbAlign < 1) want.cbAlign = 1;
  return allocator->SetProperties(&want, &got);
}
