/*
 * Queues blocks per input, mixes one output block once the inputs are ready, and sends it
 * downstream; the mixing itself is left to Mix in the derived class. An input's Receive pushes its
 * block and calls ProcessInputs, which has GetMixedSample fetch a buffer and mix into it, then
 * pops the used blocks and delivers the result. Locks nest in the order filter, receive, mix: the
 * first guards state and connections, the second admits one Receive at a time, the third guards
 * the queues. Pins are created when the filter joins a graph, and a Pause from stopped sets the
 * first block's time.
 */
#include "CBaseAudioMixer.h"

#include <cstdio>
#include <new>
#include <string>

#include "AudError.h"
#include "AudMediaTypes.h"
#include "CAudDocument.h"
#include "CAudMemAllocator.h"
#include "CFilterGraph.h"
#include "IGraphDevices.h"

namespace sonadrive {

namespace {

std::u16string Widen(const char* s) {
  std::u16string w;
  while (*s) w += (char16_t)(unsigned char)*s++;
  return w;
}

// "%.10ls" of the base name, then the rest.
std::u16string PinName(LPCWSTR base, const char* suffix) {
  std::u16string w;
  for (int i = 0; base && base[i] && i < 10; i++) w += base[i];
  return w + Widen(suffix);
}

}  // namespace

// ---- input pin ----------------------------------------------------------------

CAudioMixerIPin::CAudioMixerIPin(CBaseAudioMixer* pMixer, int nIndex, LPCWSTR pszName, HRESULT* phr)
    : CBaseInputPin("CAudioMixerIPin", pMixer, pMixer->GetFilterLock(), phr, pszName),
      m_nIndex(nIndex),
      m_pMixer(pMixer) {}

CAudioMixerIPin::~CAudioMixerIPin() { FlushQueue(); }

BOOL CAudioMixerIPin::Push(IMediaSample* pSample) {
  // A full queue refuses the block and takes no reference. In a ring of 4 with head 3 and 2
  // queued, the new block would go to (3 + 2) % 4 = 1.
  if (m_nQueued == kQueueSize) return FALSE;
  pSample->AddRef();
  m_aQueue[(m_nHead + m_nQueued) % kQueueSize] = pSample;
  m_nQueued++;
  return TRUE;
}

void CAudioMixerIPin::PopHead() {
  if (!m_nQueued) return;
  IMediaSample* s = m_aQueue[m_nHead];
  m_aQueue[m_nHead] = nullptr;
  m_nHead = (m_nHead + 1) % kQueueSize;
  m_nQueued--;
  s->Release();
}

void CAudioMixerIPin::FlushQueue() {
  while (m_nQueued) PopHead();
  m_nHead = 0;
}

HRESULT CAudioMixerIPin::GetAllocator(IMemAllocator** ppAllocator) { return GetPinAudMemAllocator(m_pLock, &m_pAllocator, ppAllocator); }

HRESULT CAudioMixerIPin::CheckMediaType(const CMediaType* pmt) {
  return AudFail(m_pMixer->CheckInputMediaType(m_nIndex, pmt));
}

HRESULT CAudioMixerIPin::SetMediaType(const CMediaType* pmt) {
  // A type that a sample brings while streaming comes under the receive lock;
  // taking the filter lock there would reverse the order Stop takes them in.
  // The graph's connections fix the types, so a sample brings the type the
  // pin has (nothing to change); the typed count, which the filter lock
  // guards, changes only when the pin gets its first type at connection.
  if (IsTyped() && pmt && *pmt == m_mt) return S_OK;
  CAutoLock lock(m_pMixer->GetFilterLock());
  const BOOL bWasTyped = IsTyped();
  HRESULT hr = CBasePin::SetMediaType(pmt);
  if (FAILED(hr)) return AudFail(hr);
  if (!bWasTyped && IsTyped()) m_pMixer->OnInputTyped(TRUE);
  return S_OK;
}

HRESULT CAudioMixerIPin::Disconnect() {
  CAutoLock lock(m_pMixer->GetFilterLock());
  return CBaseInputPin::Disconnect();
}

HRESULT CAudioMixerIPin::CheckConnect(IPin* pPin) {
  if (pPin == static_cast<IPin*>(m_pMixer->GetOutputPin())) return AudFail(E_FAIL);
  return CBaseInputPin::CheckConnect(pPin);
}

HRESULT CAudioMixerIPin::BreakConnect() {
  // The typed count follows the stored type, whichever way the connection ends.
  if (IsTyped()) m_pMixer->OnInputTyped(FALSE);
  m_mt.majortype = GUID_NULL;
  return CBaseInputPin::BreakConnect();
}

// Offers the types of the pin that feeds another input, the first connected one other than this;
// without one there is nothing to offer and the call fails.
HRESULT CAudioMixerIPin::EnumMediaTypes(IEnumMediaTypes** ppEnum) {
  if (!ppEnum) return E_POINTER;
  for (int i = 0; i < m_pMixer->GetInputCount(); i++) {
    CAudioMixerIPin* p = m_pMixer->GetInputPin(i);
    if (i == m_nIndex || !p || !p->GetConnected()) continue;
    return p->GetConnected()->EnumMediaTypes(ppEnum);
  }
  return E_UNEXPECTED;
}

HRESULT CAudioMixerIPin::Active() {
  m_bEndOfStream = FALSE;
  return S_OK;
}

HRESULT CAudioMixerIPin::Receive(IMediaSample* pSample) {
  CAutoLock lock(m_pMixer->GetReceiveLock());
  // Blocks that come after the end, in the stopped state or before every input has its type are
  // turned down with S_FALSE, which is no error.
  if (m_bEndOfStream || m_pMixer->IsStopped() || m_pMixer->m_nTypedInputs < m_pMixer->GetInputCount())
    return S_FALSE;
  HRESULT hr = CBaseInputPin::Receive(pSample);
  if (hr != S_OK) return AudFail(hr);
  {
    // Only the push needs the mix lock here; ProcessInputs takes it itself and delivers without
    // it, though still under the receive lock.
    CAutoLock mix(m_pMixer->GetMixLock());
    if (!Push(pSample)) return AudFail(VFW_E_BUFFER_OVERFLOW);
  }
  return m_pMixer->ProcessInputs();
}

HRESULT CAudioMixerIPin::EndOfStream() {
  CAutoLock lock(m_pMixer->GetReceiveLock());
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  m_bEndOfStream = TRUE;
  BOOL bEmpty;
  {
    CAutoLock mix(m_pMixer->GetMixLock());
    bEmpty = IsEmpty();
  }
  // With blocks still queued the end is not sent here: ProcessInputs sends it after it has popped
  // the last one.
  return bEmpty ? m_pMixer->DeliverEndOfStreamOnce(m_nIndex) : S_OK;
}

HRESULT CAudioMixerIPin::BeginFlush() {
  // The base goes first, so that the pin refuses new blocks before the queues are emptied.
  HRESULT hr = CBaseInputPin::BeginFlush();
  if (FAILED(hr)) return hr;
  return m_pMixer->BeginFlush();
}

HRESULT CAudioMixerIPin::EndFlush() {
  HRESULT hr = m_pMixer->EndFlush();
  m_bEndOfStream = FALSE;
  HRESULT hr2 = CBaseInputPin::EndFlush();
  return FAILED(hr) ? hr : hr2;
}

// ---- output pin ---------------------------------------------------------------

CAudioMixerOPin::CAudioMixerOPin(CBaseAudioMixer* pMixer, int nInputs, LPCWSTR pszName, HRESULT* phr)
    : CBaseOutputPin("CAudioMixerOPin", pMixer, pMixer->GetFilterLock(), phr, pszName),
      m_nInputs(nInputs),
      m_pMixer(pMixer) {}

HRESULT CAudioMixerOPin::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  return CBaseOutputPin::NonDelegatingQueryInterface(iid, out);
}

HRESULT CAudioMixerOPin::Disconnect() {
  CAutoLock lock(m_pMixer->GetFilterLock());
  return CBaseOutputPin::Disconnect();
}

HRESULT CAudioMixerOPin::CheckConnect(IPin* pPin) {
  for (int i = 0; i < m_nInputs; i++)
    if (pPin == static_cast<IPin*>(m_pMixer->GetInputPin(i))) return AudFail(E_FAIL);
  return CBaseOutputPin::CheckConnect(pPin);
}

HRESULT CAudioMixerOPin::BreakConnect() {
  // With a null major type, the next connection's first type is not taken for a change by
  // SetMediaType.
  m_mt.majortype = GUID_NULL;
  return CBaseOutputPin::BreakConnect();
}

HRESULT CAudioMixerOPin::GetMediaType(int nPosition, CMediaType* pmt) {
  if (!pmt) return E_POINTER;
  if (nPosition < 0) return E_INVALIDARG;
  if (nPosition > 1) return VFW_S_NO_MORE_ITEMS;
  IGraphDevices* dev = GetGraphDevices();
  const int nDevice = dev && dev->GetFormat().nChannels == 1 ? 1 : 2;
  // For a stereo device position 0 offers 2 channels, or 1 if the mixer refuses that; position 1
  // offers only 1. The count flips by 3 - n: 3 - 2 = 1 and 3 - 1 = 2.
  int nChannels = nPosition == 0 ? nDevice : 3 - nDevice;
  for (int attempt = 0; attempt < (nPosition == 0 ? 2 : 1); attempt++) {
    WAVEFORMATEX wf{};
    HRESULT hr = InitMediaType32Float((int)m_pMixer->GetSampleRate(), nChannels, pmt, &wf);
    if (FAILED(hr)) return AudFail(hr);
    if (SUCCEEDED(m_pMixer->CheckOutputType(pmt))) return S_OK;
    nChannels = 3 - nChannels;
  }
  return VFW_S_NO_MORE_ITEMS;
}

HRESULT CAudioMixerOPin::CheckMediaType(const CMediaType* pmt) { return m_pMixer->CheckOutputMediaType(pmt); }

HRESULT CAudioMixerOPin::SetMediaType(const CMediaType* pmt) {
  // Only a change of an established type reconnects: the first type is set
  // while the connection is being made.
  const BOOL bChanged = IsConnected() && m_mt.majortype != GUID_NULL && m_mt != *pmt;
  HRESULT hr = CBasePin::SetMediaType(pmt);
  if (FAILED(hr)) return AudFail(hr);
  return bChanged ? m_pMixer->OnOutputTypeSet(pmt) : S_OK;
}

HRESULT CAudioMixerOPin::DecideBufferSize(IMemAllocator* pAllocator, ALLOCATOR_PROPERTIES* pRequest) {
  if (!IsConnected()) return AudFail(VFW_E_NOT_CONNECTED);
  return m_pMixer->DecideBufferSize(pAllocator, pRequest);
}

HRESULT CAudioMixerOPin::InitAllocator(IMemAllocator** ppAllocator) {
  return AudFail(CreateAudMemAllocator(ppAllocator));
}

// ---- filter ---------------------------------------------------------------------

CBaseAudioMixer::CBaseAudioMixer(const char* pszName, IUnknown* pOuter, REFCLSID clsid, HRESULT* phr, int nInputs)
    : CBaseFilter(pszName, pOuter, &m_csFilter, clsid, phr), m_nInputs(nInputs > 0 ? nInputs : 0) {}

CBaseAudioMixer::~CBaseAudioMixer() {
  if (m_ppInputs) {
    for (int i = 0; i < m_nInputs; i++) delete m_ppInputs[i];
    delete[] m_ppInputs;
  }
  delete m_pOutput;
}

LONG CBaseAudioMixer::GetSampleRate() const {
  CAudDocument* doc = m_pOwner ? m_pOwner->GetDocument() : nullptr;
  // 44100 stands in while there is no document or it has no rate, so callers can divide by the
  // result.
  return doc && doc->GetSampleRate() > 0 ? doc->GetSampleRate() : 44100;
}

int CBaseAudioMixer::GetPinCount() { return m_pOutput ? m_nInputs + 1 : 0; }

CBasePin* CBaseAudioMixer::GetPin(int n) {
  // Inputs are pins 0 to n - 1 and the output is pin n; the result is null until the pins exist.
  if (n == m_nInputs) return m_pOutput;
  if (n < 0 || n > m_nInputs || !m_ppInputs) return nullptr;
  return m_ppInputs[n];
}

HRESULT CBaseAudioMixer::JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pszName) {
  HRESULT hr = CBaseFilter::JoinFilterGraph(pGraph, pszName);
  if (FAILED(hr)) return AudFail(hr);
  // SetupPins is virtual, so the base constructor could not reach a derived one; here the object
  // is complete. A later join finds the output pin and keeps the pins, and leaving with a null
  // graph creates none.
  if (!m_pOutput && pGraph) hr = SetupPins();
  return AudFail(hr);
}

HRESULT CBaseAudioMixer::CreatePins(LPCWSTR pszBaseName) {
  HRESULT hr = S_OK;
  std::u16string name = PinName(pszBaseName, "_OPin");
  m_pOutput = new (std::nothrow) CAudioMixerOPin(this, m_nInputs, name.c_str(), &hr);
  if (!m_pOutput) return AudFail(E_OUTOFMEMORY);
  // The () zeroes the entries, so after a failure halfway the destructor and FlushQueues find null
  // and not garbage; the extra entry stays null.
  m_ppInputs = new (std::nothrow) CAudioMixerIPin*[(size_t)m_nInputs + 1]();
  if (!m_ppInputs) return AudFail(E_OUTOFMEMORY);
  for (int i = 0; i < m_nInputs; i++) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_IPin%d", i);
    name = PinName(pszBaseName, suffix);
    m_ppInputs[i] = new (std::nothrow) CAudioMixerIPin(this, i, name.c_str(), &hr);
    if (!m_ppInputs[i]) return AudFail(E_OUTOFMEMORY);
    if (FAILED(hr)) return AudFail(hr);
  }
  return S_OK;
}

HRESULT CBaseAudioMixer::SetupPins() { return CreatePins(u"AudioMixer"); }

// Callers also rely on this as their null check: after S_OK the output pin exists.
HRESULT CBaseAudioMixer::AllPinsTyped() {
  if (!m_pOutput || !m_pOutput->CurrentMediaType().IsValid()) return E_FAIL;
  for (int i = 0; i < m_nInputs; i++)
    if (!m_ppInputs || !m_ppInputs[i] || !m_ppInputs[i]->IsTyped()) return E_FAIL;
  return S_OK;
}

HRESULT CBaseAudioMixer::GetMixedSample(IMediaSample** ppOut) {
  *ppOut = nullptr;
  for (int i = 0; i < m_nInputs; i++) {
    CAudioMixerIPin* p = m_ppInputs ? m_ppInputs[i] : nullptr;
    if (!p) return E_UNEXPECTED;
    // An input that has ended counts as ready although its queue is empty. If a required input has
    // no block and has not ended, 1 is returned before a buffer is taken, and ProcessInputs leaves
    // the queues as they are until the next block.
    const BOOL bReady = !p->IsEmpty() || p->HasEnded();
    if (!bReady && p->IsRequired()) return 1;
  }
  IMemAllocator* alloc = m_pOutput ? m_pOutput->GetAllocator() : nullptr;
  if (!alloc) return VFW_E_NO_ALLOCATOR;
  IMediaSample* out = nullptr;
  HRESULT hr = alloc->GetBuffer(&out, nullptr, nullptr, 0);
  if (FAILED(hr)) return hr;
  if (!out) return E_FAIL;
  REFERENCE_TIME t = m_tNextOutput;
  out->SetTime(&t, nullptr);
  out->SetSyncPoint(FALSE);
  out->SetDiscontinuity(FALSE);
  hr = Mix(out);
  if (FAILED(hr)) {
    out->Release();
    return hr;
  }
  *ppOut = out;
  return hr;
}

HRESULT CBaseAudioMixer::ProcessInputs() {
  IMediaSample* out = nullptr;
  BOOL bEnded = FALSE;
  HRESULT hr;
  {
    CAutoLock mix(&m_csMix);
    hr = GetMixedSample(&out);
    if (FAILED(hr)) return AudFail(hr);
    if (hr == 1) return S_OK;
    const BOOL bDeliver = hr == S_OK;
    if (bDeliver) {
      // The block carries the connection's type.
      const CMediaType& mt = m_pOutput->CurrentMediaType();
      const WAVEFORMATEX* wf = reinterpret_cast<const WAVEFORMATEX*>(mt.Format());
      if (wf && wf->nBlockAlign && wf->nSamplesPerSec) {
        const LONGLONG frames = out->GetActualDataLength() / wf->nBlockAlign;
        // 441 frames at 44100 Hz move the time on by 100,000 units of 100 ns, which is 10 ms. A
        // block that is not delivered does not move it.
        m_tNextOutput += frames * UNITS / (LONGLONG)wf->nSamplesPerSec;
      }
    }
    for (int i = 0; i < m_nInputs; i++) {
      CAudioMixerIPin* p = m_ppInputs[i];
      if (p->IsEmpty()) continue;
      p->PopHead();
      // The first input to run out after its end ends the whole output.
      if (p->HasEnded() && p->IsEmpty()) bEnded = TRUE;
    }
    if (!bDeliver) {
      out->Release();
      out = nullptr;
    }
  }
  hr = S_OK;
  if (out) {
    // Delivered after the mix lock is released, so work downstream does not hold up code that
    // needs the queues.
    hr = m_pOutput->Deliver(out);
    out->Release();
  }
  // The end goes after the last block it follows.
  if (bEnded) DeliverEndOfStreamOnce(0);
  return AudFail(hr);
}

// Several inputs may end, yet the stream downstream ends once; ResetPosition clears the flag for
// the next start. The index is not used.
HRESULT CBaseAudioMixer::DeliverEndOfStreamOnce(int) {
  if (m_bEndOfStreamDelivered) return S_OK;
  m_bEndOfStreamDelivered = TRUE;
  return m_pOutput ? m_pOutput->DeliverEndOfStream() : S_OK;
}

void CBaseAudioMixer::ResetPosition() {
  const LONG lStart = m_pOwner ? m_pOwner->GetStartPosition() : 0;
  // Sample 22050 at 44100 Hz becomes 5,000,000 units of 100 ns. The product is taken in 64 bits,
  // as 22050 * 10,000,000 is past the range of a LONG.
  m_tNextOutput = (LONGLONG)lStart * UNITS / GetSampleRate();
  m_bEndOfStreamDelivered = FALSE;
}

void CBaseAudioMixer::FlushQueues() {
  for (int i = 0; i < m_nInputs; i++)
    if (m_ppInputs && m_ppInputs[i]) m_ppInputs[i]->FlushQueue();
}

void CBaseAudioMixer::FlushQueuesLocked() {
  // Emptying under the mix lock keeps a mix in progress from losing the blocks it reads.
  CAutoLock mix(&m_csMix);
  FlushQueues();
}

HRESULT CBaseAudioMixer::CheckInputMediaType(int nIndex, const CMediaType* pmt) {
  return CheckInputType(nIndex, pmt);
}

HRESULT CBaseAudioMixer::CheckOutputMediaType(const CMediaType* pmt) {
  HRESULT hr = CheckOutputType(pmt);
  if (FAILED(hr)) return AudFail(hr);
  if (m_pOutput && m_pOutput->GetConnected()) {
    hr = m_pOutput->GetConnected()->QueryAccept(pmt);
    // QueryAccept refuses with S_FALSE, which is a success code, so it is turned into an error
    // here.
    if (hr != S_OK) return AudFail(FAILED(hr) ? hr : VFW_E_TYPE_NOT_ACCEPTED);
  }
  return S_OK;
}

HRESULT CBaseAudioMixer::OnOutputTypeSet(const CMediaType*) {
  if (!m_pOutput || !m_pOutput->IsConnected() || !m_pGraph) return S_OK;
  return AudFail(m_pGraph->Reconnect(m_pOutput));
}

HRESULT CBaseAudioMixer::BeginFlush() {
  HRESULT hr = AllPinsTyped();
  if (FAILED(hr)) return AudFail(hr);
  FlushQueuesLocked();
  return m_pOutput->DeliverBeginFlush();
}

HRESULT CBaseAudioMixer::EndFlush() {
  HRESULT hr = AllPinsTyped();
  if (FAILED(hr)) return AudFail(hr);
  m_tNextOutput = m_tRunStart;
  return m_pOutput->DeliverEndFlush();
}

HRESULT CBaseAudioMixer::DecideBufferSize(IMemAllocator* pAllocator, ALLOCATOR_PROPERTIES* pRequest) {
  CAudioMixerIPin* required = nullptr;
  for (int i = 0; i < m_nInputs && !required; i++)
    if (m_ppInputs[i] && m_ppInputs[i]->IsRequired()) required = m_ppInputs[i];
  HRESULT hr;
  // Count and size are copied from the allocator of the first required input. GetAllocator gives a
  // reference, which is released once the properties are read.
  if (required) {
    IMemAllocator* in = nullptr;
    hr = required->GetAllocator(&in);
    if (FAILED(hr)) return AudFail(hr);
    ALLOCATOR_PROPERTIES props{};
    hr = in->GetProperties(&props);
    in->Release();
    if (FAILED(hr)) return AudFail(hr);
    pRequest->cBuffers = props.cBuffers;
    pRequest->cbBuffer = props.cbBuffer;
    pRequest->cbAlign = 4096;
    pRequest->cbPrefix = 0;
  } else {
    IGraphDevices* dev = GetGraphDevices();
    const int align = dev && dev->GetFormat().nBlockAlign ? dev->GetFormat().nBlockAlign : 4;
    pRequest->cBuffers = 2;
    pRequest->cbBuffer = dev ? dev->GetOutputBufferBytes() / align : 0;
  }
  ALLOCATOR_PROPERTIES actual{};
  hr = pAllocator->SetProperties(pRequest, &actual);
  if (FAILED(hr)) return AudFail(hr);
  // SetProperties may succeed and still grant less than was asked; fewer or smaller buffers than
  // requested count as a failure.
  if (actual.cBuffers < pRequest->cBuffers || actual.cbBuffer < pRequest->cbBuffer) return AudFail(E_FAIL);
  return S_OK;
}

HRESULT CBaseAudioMixer::Pause() {
  CAutoLock lock(&m_csFilter);
  if (m_State == State_Paused) return S_OK;
  HRESULT hr = AllPinsTyped();
  if (FAILED(hr)) {
    // The output gets an end of stream, so that a sink downstream does not wait for blocks that
    // will not come.
    if (m_pOutput) m_pOutput->DeliverEndOfStream();
    return AudFail(hr);
  }
  // Only a start from stopped sets the time back; a pause while running goes on where it was.
  if (m_State == State_Stopped) ResetPosition();
  return AudFail(CBaseFilter::Pause());
}

HRESULT CBaseAudioMixer::Run(REFERENCE_TIME tStart) {
  CAutoLock lock(&m_csFilter);
  if (m_State == State_Running) return S_OK;
  HRESULT hr = AllPinsTyped();
  if (FAILED(hr)) return AudFail(hr);
  m_tRunStart = tStart;
  return AudFail(CBaseFilter::Run(tStart));
}

HRESULT CBaseAudioMixer::Stop() {
  CAutoLock lock(&m_csFilter);
  if (m_State == State_Stopped) return S_OK;
  BOOL bComplete = m_pOutput && m_pOutput->IsConnected() && m_ppInputs;
  for (int i = 0; bComplete && i < m_nInputs; i++)
    if (!m_ppInputs[i] || !m_ppInputs[i]->IsConnected()) bComplete = FALSE;
  // A mixer with an unconnected pin skips the shutdown of its pins and only changes its state.
  if (!bComplete) {
    m_State = State_Stopped;
    return S_OK;
  }
  HRESULT result = S_OK;
  // The inputs go inactive before the receive lock is asked for, since a Receive in progress holds
  // it until its delivery returns. A failure does not cut the stop short: the first one is kept
  // and returned, and the state still ends as stopped.
  for (int i = 0; i < m_nInputs; i++) {
    HRESULT hr = m_ppInputs[i]->Inactive();
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  {
    CAutoLock receive(&m_csReceive);
    HRESULT hr = m_pOutput->Inactive();
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    hr = AllPinsTyped();
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    FlushQueuesLocked();
    hr = CBaseFilter::Stop();
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  m_State = State_Stopped;
  return AudFail(result);
}

}  // namespace sonadrive
