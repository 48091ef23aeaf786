/*
 * Runs an in-place plug-in directly on the samples that pass through the filter.
 * CreateInPlaceWrapper builds the filter and discards it if any construction step failed. While
 * streaming, each sample goes to Process, and at the end of the input the plug-in's tail is
 * drained into further buffers before end-of-stream is passed on. Plug-in failures while starting,
 * stopping, flushing or processing go through Abort, which notifies the graph.
 */
#include "CPlugInInPlaceFilter.h"

#include <new>

#include "PlugInRegistration.h"

CPlugInInPlaceFilter::CPlugInInPlaceFilter(IInPlaceFactory* factory, IUnknown* outer, HRESULT* hr)
    : CTransInPlaceFilter("Plug-In Filter", outer, *factory->GetClassID(), hr, u"Input", u"Output"),
      CPlugInFilterBase(factory, hr) {
  // The base has already failed, so m_pPlugIn may be null and must not be queried.
  if (FAILED(*hr)) return;
  // Kept without a reference of its own: the one on ITarvelinPlugIn holds it.
  if (FAILED(m_pPlugIn->QueryInterface(IID_IInPlaceFilter, (void**)&m_pInPlace)) || !m_pInPlace) {
    m_pInPlace = nullptr;
    *hr = E_NOINTERFACE;
    return;
  }
  m_pInPlace->Release();
}

CPlugInInPlaceFilter::~CPlugInInPlaceFilter() = default;

HRESULT CPlugInInPlaceFilter::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (SUCCEEDED(CommonQueryInterface(iid, out))) return S_OK;
  if (iid == IID_IAMovieSetup) return GetInterface(static_cast<IAMovieSetup*>(this), out);
  HRESULT hr = CTransInPlaceFilter::NonDelegatingQueryInterface(iid, out);
  if (SUCCEEDED(hr) || !m_pPlugIn) return hr;
  return m_pPlugIn->QueryInterface(iid, out);
}

HRESULT CPlugInInPlaceFilter::Register() {
  return RegisterPlugInSetup(*m_pFactory->GetClassID(), m_pFactory->GetName());
}

HRESULT CPlugInInPlaceFilter::Unregister() { return UnregisterPlugInSetup(*m_pFactory->GetClassID()); }

HRESULT CPlugInInPlaceFilter::Abort(HRESULT hr) {
  NotifyEvent(EC_ERRORABORT, hr, 0);
  return hr;
}

HRESULT CPlugInInPlaceFilter::Transform(IMediaSample* sample) {
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data))) return Abort(E_FAIL);
  // Only whole frames count: 4098 bytes at 4 bytes per frame give 1024 frames, and the last 2
  // bytes are left untouched.
  const int frames = (int)(sample->GetActualDataLength() / m_nBlockAlign);
  BOOL ok;
  {
    // The inner scope ends the CCall right after Process, so the floating-point controls are
    // restored and the time is taken before Abort can run.
    CCall call(this, frames);
    ok = m_pInPlace->Process(data, frames);
  }
  return ok ? S_OK : Abort(E_FAIL);
}

HRESULT CPlugInInPlaceFilter::StartStreaming() {
  HRESULT hr = StartStreamingCommon();
  return FAILED(hr) ? Abort(hr) : hr;
}

HRESULT CPlugInInPlaceFilter::StopStreaming() {
  HRESULT hr = StopStreamingCommon();
  return FAILED(hr) ? Abort(hr) : hr;
}

HRESULT CPlugInInPlaceFilter::SetMediaType(PIN_DIRECTION direction, const CMediaType* pmt) {
  HRESULT hr = SetMediaTypeCommon(direction, pmt);
  if (FAILED(hr)) return hr;
  // The output runs on the input's buffers: an output type of its own needs
  // the input connected again with it.
  if (direction == PINDIR_OUTPUT && m_input.IsConnected() && m_output.IsConnected() &&
      !(*pmt == m_input.CurrentMediaType()))
    ReconnectInput();
  return S_OK;
}

HRESULT CPlugInInPlaceFilter::EndOfStream() {
  // Under the receive lock (the input pin holds it). A drain that cannot get
  // a buffer ends the tail early; end-of-stream follows either way.
  if (!m_output.IsConnected()) return S_OK;
  for (;;) {
    IMediaSample* out = nullptr;
    if (FAILED(GetOutputBuffer(&out)) || !out) break;
    BYTE* data = nullptr;
    const int room = out->GetSize() / m_nBlockAlign;
    // Starts as the full room, so a plug-in that does not set it is taken to have filled the
    // buffer.
    int written = room;
    BOOL more = FALSE;
    if (SUCCEEDED(out->GetPointer(&data))) {
      CCall call(this, -1);
      // TRUE means this buffer holds tail data and another call follows; FALSE means the buffer is
      // dropped. A 2500-frame tail with room for 1024 can go out as 1024, 1024 and 452 frames,
      // with a fourth call returning FALSE.
      more = m_pInPlace->GetTail(data, room, &written);
    }
    if (more) {
      // The plug-in's count is clamped to the buffer before it becomes a byte length.
      if (written < 0) written = 0;
      if (written > room) written = room;
      out->SetActualDataLength(written * m_nBlockAlign);
      m_output.Deliver(out);
    }
    out->Release();
    if (!more) break;
  }
  return m_output.DeliverEndOfStream();
}

// Stops the plug-in under both locks, filter lock first, and releases them before the base class
// flushes. EndFlush starts it again the same way.
HRESULT CPlugInInPlaceFilter::BeginFlush() {
  {
    CAutoLock lock(&m_csFilter);
    CAutoLock receive(&m_csReceive);
    HRESULT hr = StopStreamingCommon();
    if (FAILED(hr)) return Abort(hr);
  }
  return CTransInPlaceFilter::BeginFlush();
}

HRESULT CPlugInInPlaceFilter::EndFlush() {
  {
    CAutoLock lock(&m_csFilter);
    CAutoLock receive(&m_csReceive);
    HRESULT hr = StartStreamingCommon();
    if (FAILED(hr)) return Abort(hr);
  }
  return CTransInPlaceFilter::EndFlush();
}

IUnknown* CreateInPlaceWrapper(IInPlaceFactory* factory, IUnknown* outer, HRESULT* hr) {
  *hr = S_OK;
  auto* w = new (std::nothrow) CPlugInInPlaceFilter(factory, outer, hr);
  if (!w) {
    *hr = E_OUTOFMEMORY;
    return nullptr;
  }
  // The constructors cannot return a failure, so it arrives in *hr and the half-built filter is
  // deleted here.
  if (FAILED(*hr)) {
    delete w;
    return nullptr;
  }
  // No reference is added here; the class factory takes its own on the returned unknown. The inner
  // unknown is returned because the filter's own IUnknown calls go to the outer object when
  // aggregated.
  return w->GetInner();
}
