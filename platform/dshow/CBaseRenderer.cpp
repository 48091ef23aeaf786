/*
 * Takes samples from one input pin, holds each until it is due and hands it to the derived
 * filter's DoRenderSample. The pin does its base-class work and forwards to the renderer. Receive
 * waits in WaitForRenderTime without the filter lock, so Stop and BeginFlush can reach it from
 * another thread by moving m_nWaitEpoch and signalling m_stateChanged. Where the locks nest here,
 * the order is m_InterfaceLock, m_RendererLock, m_waitLock. End of stream is latched in m_bEOS and
 * reported once, until a stop or the end of a flush clears it.
 */
#include "CBaseRenderer.h"

#include <chrono>
#include <new>

#include "CPosPassThru.h"

CRendererInputPin::CRendererInputPin(CBaseRenderer* renderer, CCritSec* lock, HRESULT* hr, LPCWSTR name)
    : CBaseInputPin("Renderer pin", renderer, lock, hr, name), m_pRenderer(renderer) {}

HRESULT CRendererInputPin::Receive(IMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  // A success code other than S_OK also stops the sample here, so the test is not FAILED(hr).
  if (hr != S_OK) return hr;
  return m_pRenderer->Receive(sample);
}

HRESULT CRendererInputPin::EndOfStream() {
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  return m_pRenderer->EndOfStream();
}

HRESULT CRendererInputPin::BeginFlush() {
  CBaseInputPin::BeginFlush();
  return m_pRenderer->BeginFlush();
}

// The reverse order of BeginFlush: the renderer drops its end-of-stream marks before the base pin
// ends its own flush.
HRESULT CRendererInputPin::EndFlush() {
  HRESULT hr = m_pRenderer->EndFlush();
  CBaseInputPin::EndFlush();
  return hr;
}

HRESULT CRendererInputPin::CheckMediaType(const CMediaType* pmt) { return m_pRenderer->CheckMediaType(pmt); }

HRESULT CRendererInputPin::SetMediaType(const CMediaType* pmt) {
  HRESULT hr = CBaseInputPin::SetMediaType(pmt);
  if (FAILED(hr)) return hr;
  return m_pRenderer->SetMediaType(pmt);
}

// The renderer is asked first, so that it can refuse the peer before the base pin completes the
// connection.
HRESULT CRendererInputPin::CompleteConnect(IPin* receivePin) {
  HRESULT hr = m_pRenderer->CompleteConnect(receivePin);
  if (FAILED(hr)) return hr;
  return CBaseInputPin::CompleteConnect(receivePin);
}

HRESULT CRendererInputPin::BreakConnect() {
  m_pRenderer->BreakConnect();
  return CBaseInputPin::BreakConnect();
}

HRESULT CRendererInputPin::Active() { return m_pRenderer->Active(); }

HRESULT CRendererInputPin::Inactive() {
  CBaseInputPin::Inactive();
  return m_pRenderer->Inactive();
}

HRESULT CRendererInputPin::GetMediaType(int position, CMediaType* pmt) {
  if (position < 0) return E_INVALIDARG;
  return m_pRenderer->GetMediaType(position, pmt);
}

CBaseRenderer::CBaseRenderer(REFCLSID clsid, const char* name, IUnknown* outer, HRESULT* hr)
    : CBaseFilter(name, outer, &m_InterfaceLock, clsid, hr), m_Pin(this, &m_InterfaceLock, hr, u"In") {}

CBaseRenderer::~CBaseRenderer() {
  // The object was made with this filter's owner as its outer unknown, so a plain Release would
  // count on the owner instead.
  if (m_pPosition) m_pPosition->NonDelegatingRelease();
}

HRESULT CBaseRenderer::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IMediaSeeking || iid == IID_IMediaPosition) {
    CAutoLock lock(&m_InterfaceLock);
    return CPosPassThru::AnswerFor(&m_pPosition, "Renderer position", GetOwner(), &m_Pin, iid, out);
  }
  return CBaseFilter::NonDelegatingQueryInterface(iid, out);
}

CBasePin* CBaseRenderer::GetPin(int n) { return n == 0 ? &m_Pin : nullptr; }

HRESULT CBaseRenderer::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_waitLock);
    m_nWaitEpoch++;   // a sample waiting for its time gives up before the filter lock is taken
  }
  m_stateChanged.notify_all();
  CAutoLock lock(&m_InterfaceLock);
  HRESULT hr;
  {
    CAutoLock render(&m_RendererLock);
    // m_waitLock is not recursive: nothing that CBaseFilter::Stop calls may take it.
    // m_RendererLock has already waited for a sample in DoRenderSample to finish.
    std::lock_guard<std::mutex> wait(m_waitLock);   // the state is read under it by waiting samples
    hr = CBaseFilter::Stop();
  }
  // Pause leaves m_bStreaming set, so OnStartStreaming and OnStopStreaming bracket the whole span
  // from the first Run to Stop, whatever pauses lie between.
  if (m_bStreaming) {
    m_bStreaming = FALSE;
    OnStopStreaming();
  }
  m_bEOS = m_bEOSDelivered = FALSE;
  m_bFirstSample = TRUE;
  return hr;
}

HRESULT CBaseRenderer::Pause() {
  CAutoLock lock(&m_InterfaceLock);
  if (m_State == State_Paused) return S_OK;
  HRESULT hr;
  {
    std::lock_guard<std::mutex> wait(m_waitLock);
    hr = CBaseFilter::Pause();
  }
  m_stateChanged.notify_all();
  return hr;
}

HRESULT CBaseRenderer::Run(REFERENCE_TIME start) {
  CAutoLock lock(&m_InterfaceLock);
  if (m_State == State_Running) return S_OK;
  HRESULT hr;
  {
    std::lock_guard<std::mutex> wait(m_waitLock);
    hr = CBaseFilter::Run(start);
  }
  if (FAILED(hr)) return hr;
  if (!m_bStreaming) {
    m_bStreaming = TRUE;
    OnStartStreaming();
  }
  m_stateChanged.notify_all();
  // An end of stream that came while paused is reported now: the graph's
  // owner waits for it.
  if (m_bEOS) SendEndOfStream();
  return S_OK;
}

HRESULT CBaseRenderer::WaitForRenderTime(IMediaSample* sample) {
  std::unique_lock<std::mutex> lock(m_waitLock);
  unsigned epoch = m_nWaitEpoch;
  m_stateChanged.wait(lock, [&] { return m_State != State_Paused || m_nWaitEpoch != epoch; });
  if (m_State != State_Running || m_nWaitEpoch != epoch) return S_FALSE;
  REFERENCE_TIME start = 0, end = 0;
  IReferenceClock* clock = m_pClock;
  if (!clock || FAILED(sample->GetTime(&start, &end))) return S_OK;
  // Keeps the clock alive through the waits below; both ways out of the loop release it.
  clock->AddRef();
  for (;;) {
    REFERENCE_TIME now = 0;
    if (FAILED(clock->GetTime(&now)) || now >= m_tStart + start) break;
    REFERENCE_TIME wait = m_tStart + start - now;
    // Rounded up, so that a short remainder never becomes a zero wait that spins: 3.5 MILLISECONDS
    // gives 4, and 50 gives 51, cut to 20 before the clock is read again.
    long long ms = wait / MILLISECONDS + 1;
    if (ms > 20) ms = 20;   // the clock may be driven by something other than real time
    m_stateChanged.wait_for(lock, std::chrono::milliseconds(ms));
    if (m_State != State_Running || m_nWaitEpoch != epoch) {
      clock->Release();
      return S_FALSE;
    }
  }
  clock->Release();
  return S_OK;
}

HRESULT CBaseRenderer::Receive(IMediaSample* sample) {
  if (m_bEOS) return VFW_E_SAMPLE_REJECTED_EOS;
  if (m_bFirstSample) {
    m_bFirstSample = FALSE;
    OnReceiveFirstSample(sample);
  }
  HRESULT hr = WaitForRenderTime(sample);
  if (hr != S_OK) return S_OK;   // dropped by a stop or a flush
  CAutoLock render(&m_RendererLock);
  {
    std::lock_guard<std::mutex> wait(m_waitLock);
    // A stop may have come between the end of the wait and the taking of m_RendererLock. Stop
    // changes the state under that lock, so from here on the filter cannot stop until the sample
    // is done.
    if (m_State == State_Stopped) return VFW_E_WRONG_STATE;
  }
  return DoRenderSample(sample);
}

void CBaseRenderer::SendEndOfStream() {
  // Both callers hold m_InterfaceLock, so the test and the set cannot interleave and one stream
  // gives one EC_COMPLETE.
  if (m_bEOSDelivered) return;
  m_bEOSDelivered = TRUE;
  NotifyEvent(EC_COMPLETE, S_OK, 0);
}

HRESULT CBaseRenderer::EndOfStream() {
  CAutoLock lock(&m_InterfaceLock);
  if (m_State == State_Stopped) return S_OK;
  m_bEOS = TRUE;
  if (m_State == State_Running) SendEndOfStream();
  return S_OK;
}

HRESULT CBaseRenderer::BeginFlush() {
  {
    std::lock_guard<std::mutex> lock(m_waitLock);
    // The state does not change in a flush, so the moved epoch is what tells a waiting sample to
    // give up.
    m_nWaitEpoch++;
  }
  m_stateChanged.notify_all();
  return S_OK;
}

HRESULT CBaseRenderer::EndFlush() {
  CAutoLock lock(&m_InterfaceLock);
  m_bEOS = m_bEOSDelivered = FALSE;
  return S_OK;
}
