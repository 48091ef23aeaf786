/*
 * Splits one mono track stream into a direct output, which passes the buffers on unchanged, and
 * one stereo float output per bus with its own level and pan envelopes. Receive drives it on the
 * streaming thread under the filter lock: it delivers the sample to the direct pin, then for each
 * connected bus pin fetches a buffer, lets MixSend fill it and delivers that. The input has to be
 * connected first, because the outputs derive their formats and buffer sizes from it. Envelopes
 * have a separate lock per output, which MixSend takes inside the filter lock.
 */
#include "CSubmixSend.h"

#include <cstdio>
#include <new>
#include <string>

#include "AudError.h"
#include "AudGainLaws.h"
#include "AudMediaTypes.h"
#include "CAudDocument.h"
#include "CAudMediaSample.h"
#include "CAudMemAllocator.h"
#include "CAudTrack.h"
#include "CFilterGraph.h"
#include "CTrackSource.h"
#include "DriverGraphIds.h"
#include "GraphStringIds.h"
#include "IGraphDevices.h"
#include "MixKernels.h"

namespace sonadrive {

namespace {

// Indexed by the lowest bit of the parameter number, so parameters 0 and 2 share the volume name
// and 1 and 3 the pan name.
const UINT kNames[2] = {IDS_DX_PARAM_SENDVOL, IDS_DX_PARAM_SENDPAN};

// Yields null unless the format block is present, of the WAVEFORMATEX kind and large enough, so
// callers must test the result before reading fields.
const WAVEFORMATEX* WaveFormat(const AM_MEDIA_TYPE* pmt) {
  return pmt && pmt->formattype == FORMAT_WaveFormatEx && pmt->pbFormat && pmt->cbFormat >= sizeof(WAVEFORMATEX)
             ? reinterpret_cast<const WAVEFORMATEX*>(pmt->pbFormat)
             : nullptr;
}

// Copies what a buffer says of its place in the stream.
void CopyProperties(IMediaSample* pIn, IMediaSample* pOut) {
  REFERENCE_TIME t0 = 0, t1 = 0;
  // Only S_OK means that both start and stop are set. A buffer with a start time alone gets no
  // time copied, and MixSend then places it by its running position.
  if (pIn->GetTime(&t0, &t1) == S_OK) pOut->SetTime(&t0, &t1);
  LONGLONG m0 = 0, m1 = 0;
  if (pIn->GetMediaTime(&m0, &m1) == S_OK) pOut->SetMediaTime(&m0, &m1);
  pOut->SetSyncPoint(pIn->IsSyncPoint() == S_OK);
  pOut->SetDiscontinuity(pIn->IsDiscontinuity() == S_OK);
  pOut->SetPreroll(pIn->IsPreroll() == S_OK);
}

}  // namespace

// ---- the filter -----------------------------------------------------------------

CSubmixSend::CSubmixSend(CFilterGraph* pGraph, HRESULT* phr, int nTrack, const CWArray<int>& buses)
    : CBaseFilter("CSubmixSend", nullptr, &m_csFilter, CLSID_SubmixSend, phr),
      m_nTrack(nTrack),
      m_pGraph(pGraph),
      m_input(this, phr) {
  HRESULT hr = S_OK;
  try {
    m_outputs.reserve((size_t)buses.GetSize() + 1);
    // The direct pin has to be the first element: Receive takes index 0 as direct and mixes from
    // index 1 on. Its bus number is -1.
    m_outputs.push_back(std::make_unique<CSubmixSendOutputPin>(this, -1, u"SubmixSend_Direct", &hr));
    for (int i = 0; i < buses.GetSize() && SUCCEEDED(hr); i++) {
      char name[32];
      std::snprintf(name, sizeof name, "SubmixSend_OPin%d", i + 1);
      std::u16string w(name, name + std::char_traits<char>::length(name));
      m_outputs.push_back(std::make_unique<CSubmixSendOutputPin>(this, buses.GetAt(i), w.c_str(), &hr));
      // Level and pan at full and centre; the track's volume and pan follow it.
      const float defaults[4] = {1.0f, 0.5f, 1.0f, 0.5f};
      // Only bus pins get parameters. The direct pin's set is never created, which is why the
      // automation methods turn it away before touching m_params.
      if (SUCCEEDED(hr)) hr = m_outputs.back()->m_params.Create(4, defaults);
    }
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  }
  if (FAILED(hr)) {
    // After a failure no half-built set of outputs remains; GetPin then offers the input alone,
    // and the caller learns of the error through phr.
    m_outputs.clear();
    if (phr) *phr = AudFail(hr);
  }
}

// The pins keep pointers to this filter and its lock, so they are destroyed here in the body,
// while the filter's members still exist.
CSubmixSend::~CSubmixSend() { m_outputs.clear(); }

CBasePin* CSubmixSend::GetPin(int n) {
  if (n == 0) return &m_input;
  // Pin n is output n - 1, so pin 1 is the direct output and pin 2 the first bus. The upper bound
  // is inclusive because the input takes number 0.
  if (n < 0 || n > (int)m_outputs.size()) return nullptr;
  return m_outputs[(size_t)n - 1].get();
}

LONG CSubmixSend::GetSampleRate() const {
  CAudDocument* doc = m_pGraph ? m_pGraph->GetDocument() : nullptr;
  // Falls back to 44100 when there is no document or its rate is not positive, so the position
  // arithmetic and the media types have a usable rate.
  return doc && doc->GetSampleRate() > 0 ? doc->GetSampleRate() : 44100;
}

void CSubmixSend::SetNextPosition(LONG lSample) {
  for (auto& o : m_outputs) o->SetNextSample(lSample);
}

void CSubmixSend::EndIfUnconnected() {
  // With no source connected no data will arrive, and a downstream filter would wait for it. The
  // end of stream tells it to go on without this branch.
  if (m_input.IsConnected()) return;
  for (auto& o : m_outputs)
    if (o->IsConnected()) o->DeliverEndOfStream();
}

HRESULT CSubmixSend::Stop() { return CBaseFilter::Stop(); }

HRESULT CSubmixSend::Pause() {
  CAutoLock lock(&m_csFilter);
  HRESULT hr = CBaseFilter::Pause();
  if (FAILED(hr)) return hr;
  // Sent only after the base class has changed state, so that the pins are active when the end of
  // stream goes out. Run repeats it for the new run.
  EndIfUnconnected();
  return hr;
}

HRESULT CSubmixSend::Run(REFERENCE_TIME tStart) {
  CAutoLock lock(&m_csFilter);
  HRESULT hr = CBaseFilter::Run(tStart);
  if (FAILED(hr)) return hr;
  EndIfUnconnected();
  return hr;
}

// ---- the input ------------------------------------------------------------------

CSubmixSendInputPin::CSubmixSendInputPin(CSubmixSend* pFilter, HRESULT* phr)
    : CBaseInputPin("CSubmixSendInputPin", pFilter, &pFilter->m_csFilter, phr, u"SubmixSend_IPin"), m_pSend(pFilter) {}

BOOL CSubmixSendInputPin::IsPcm() const {
  // Reads the connected type. Anything other than PCM, including a missing format, gives FALSE,
  // and callers then treat the data as 32-bit float.
  const WAVEFORMATEX* wf = WaveFormat(&m_mt);
  return wf && wf->wFormatTag == WAVE_FORMAT_PCM;
}

HRESULT CSubmixSendInputPin::CheckMediaType(const CMediaType* pmt) {
  // The outputs' own checks ask back: answered at once.
  if (m_bChecking) return S_OK;
  // Accepts mono only, either float or PCM. This test comes first because the code below reads the
  // wave format without checking for null.
  if (IsValidMediaType(pmt, WAVE_FORMAT_IEEE_FLOAT, 1) != S_OK && IsValidMediaType(pmt, WAVE_FORMAT_PCM, 1) != S_OK)
    return AudFail(E_INVALIDARG);
  const WAVEFORMATEX* wf = WaveFormat(pmt);
  HRESULT hr = S_OK;
  m_bChecking = TRUE;
  for (auto& o : m_pSend->m_outputs) {
    // A new input format may change what the outputs carry, so each connected peer must accept the
    // type that would result. Unconnected outputs are checked when they connect.
    if (!o->IsConnected()) continue;
    CMediaType t;
    if (FAILED(o->MakeType(wf->wFormatTag, &t)) || o->GetConnected()->QueryAccept(&t) != S_OK) {
      hr = VFW_E_TYPE_NOT_ACCEPTED;
      // Leaves the loop rather than the method, so that m_bChecking is cleared. If it stayed set,
      // later checks would accept any type.
      break;
    }
  }
  m_bChecking = FALSE;
  return hr;
}

HRESULT CSubmixSendInputPin::SetMediaType(const CMediaType* pmt) {
  // Receive holds the same lock, so the format cannot change between its IsPcm call and the mixing
  // that relies on the answer.
  CAutoLock lock(&m_pSend->m_csFilter);
  return CBaseInputPin::SetMediaType(pmt);
}

HRESULT CSubmixSendInputPin::GetAllocator(IMemAllocator** ppAllocator) {
  if (!ppAllocator) return E_POINTER;
  // Created on first request and kept until BreakConnect. The pin holds one reference of its own,
  // and the AddRef below gives the caller another to release.
  if (!m_pOwnAllocator) {
    HRESULT hr = CreateAudMemAllocator(&m_pOwnAllocator);
    if (FAILED(hr) || !m_pOwnAllocator) return AudFail(FAILED(hr) ? hr : E_OUTOFMEMORY);
  }
  m_pOwnAllocator->AddRef();
  *ppAllocator = m_pOwnAllocator;
  return S_OK;
}

HRESULT CSubmixSendInputPin::NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) {
  if (!pAllocator) return E_FAIL;
  return CBaseInputPin::NotifyAllocator(pAllocator, bReadOnly);
}

HRESULT CSubmixSendInputPin::BreakConnect() {
  // Drops only the pin's own reference. Clearing the pointer makes the next connection create a
  // new allocator.
  if (m_pOwnAllocator) {
    m_pOwnAllocator->Release();
    m_pOwnAllocator = nullptr;
  }
  return CBaseInputPin::BreakConnect();
}

HRESULT CSubmixSendInputPin::EndOfStream() {
  CAutoLock lock(&m_pSend->m_csFilter);
  // Connected outputs are told in order, direct first. The first failure ends the loop, so later
  // outputs then do not get the call; the flush and segment methods below work the same way.
  for (auto& o : m_pSend->m_outputs) {
    if (!o->IsConnected()) continue;
    HRESULT hr = o->DeliverEndOfStream();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CSubmixSendInputPin::BeginFlush() {
  CAutoLock lock(&m_pSend->m_csFilter);
  for (auto& o : m_pSend->m_outputs) {
    if (!o->IsConnected()) continue;
    HRESULT hr = o->DeliverBeginFlush();
    if (FAILED(hr)) return hr;
  }
  return CBaseInputPin::BeginFlush();
}

HRESULT CSubmixSendInputPin::EndFlush() {
  CAutoLock lock(&m_pSend->m_csFilter);
  for (auto& o : m_pSend->m_outputs) {
    if (!o->IsConnected()) continue;
    HRESULT hr = o->DeliverEndFlush();
    if (FAILED(hr)) return hr;
  }
  return CBaseInputPin::EndFlush();
}

HRESULT CSubmixSendInputPin::NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) {
  CAutoLock lock(&m_pSend->m_csFilter);
  for (auto& o : m_pSend->m_outputs) {
    if (!o->IsConnected()) continue;
    HRESULT hr = o->DeliverNewSegment(tStart, tStop, dRate);
    if (FAILED(hr)) return hr;
  }
  return CBaseInputPin::NewSegment(tStart, tStop, dRate);
}

HRESULT CSubmixSendInputPin::Receive(IMediaSample* pSample) {
  CAutoLock lock(&m_pSend->m_csFilter);
  HRESULT hr = CBaseInputPin::Receive(pSample);
  // Anything but S_OK stops here, including S_FALSE, which the base class returns while the pin is
  // flushing.
  if (hr != S_OK) return AudFail(hr);
  CSubmixSendOutputPin* direct = m_pSend->m_outputs[0].get();
  if (direct->IsConnected()) {
    // The same sample goes out without a copy, and the bus loop afterwards reads its data again.
    hr = direct->Deliver(pSample);
    if (FAILED(hr)) return AudFail(hr);
  }
  const BOOL bPcm = IsPcm();
  for (size_t i = 1; i < m_pSend->m_outputs.size(); i++) {
    CSubmixSendOutputPin* o = m_pSend->m_outputs[i].get();
    if (!o->IsConnected()) continue;
    IMediaSample* out = nullptr;
    // Each bus needs a buffer of its own, since level and pan differ from bus to bus. The call may
    // block until downstream returns one.
    hr = o->GetDeliveryBuffer(&out, nullptr, nullptr, 0);
    if (FAILED(hr)) return AudFail(hr);
    hr = o->MixSend(pSample, out, bPcm);
    if (SUCCEEDED(hr)) hr = o->Deliver(out);
    // Gives back the reference from GetDeliveryBuffer whether or not mixing and delivery
    // succeeded; otherwise the allocator would run out of buffers.
    out->Release();
    if (FAILED(hr)) return AudFail(hr);
  }
  return S_OK;
}

// ---- the outputs ----------------------------------------------------------------

CSubmixSendOutputPin::CSubmixSendOutputPin(CSubmixSend* pFilter, int nAux, LPCWSTR pszName, HRESULT* phr)
    : CBaseOutputPin("CSubmixSendOutputPin", pFilter, &pFilter->m_csFilter, phr, pszName),
      m_pSend(pFilter),
      m_nAux(nAux) {}

HRESULT CSubmixSendOutputPin::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IFilterAutomation) return GetInterface(static_cast<IFilterAutomation*>(this), out);
  return CBaseOutputPin::NonDelegatingQueryInterface(iid, out);
}

HRESULT CSubmixSendOutputPin::MakeType(WORD wInputTag, CMediaType* pmt) const {
  // The direct output follows the input's sample format, while a bus is float whatever the input
  // is, because MixSend writes floats.
  const WORD tag = IsDirect() ? wInputTag : (WORD)WAVE_FORMAT_IEEE_FLOAT;
  WAVEFORMATEX wf{};
  const int rate = (int)m_pSend->GetSampleRate();
  return tag == WAVE_FORMAT_PCM ? InitMediaType16PCM(rate, GetChannels(), pmt, &wf)
                                : InitMediaType32Float(rate, GetChannels(), pmt, &wf);
}

HRESULT CSubmixSendOutputPin::CheckMediaType(const CMediaType* pmt) {
  if (m_bChecking) return S_OK;
  CSubmixSendInputPin* in = m_pSend->GetInputPin();
  if (!in->IsConnected()) return VFW_E_NOT_CONNECTED;
  WORD tag = WAVE_FORMAT_IEEE_FLOAT;
  if (IsDirect()) {
    CTrackSrcStream* s = m_pSend->GetOwnerGraph() ? m_pSend->GetOwnerGraph()->GetTrackStream(m_pSend->GetTrack()) : nullptr;
    // For the direct pin the track's stream decides between float and PCM; the input's present
    // format serves only when there is no such stream.
    const BOOL bFloat = s ? s->GetFloat() : !in->IsPcm();
    tag = bFloat ? (WORD)WAVE_FORMAT_IEEE_FLOAT : (WORD)WAVE_FORMAT_PCM;
  }
  if (IsValidMediaType(pmt, tag, GetChannels()) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  // The source's mono type must still suit the upstream pin.
  const bool bSrcPcm = IsDirect() ? tag == WAVE_FORMAT_PCM : in->IsPcm() != FALSE;
  CMediaType src;
  WAVEFORMATEX wf{};
  const int rate = (int)m_pSend->GetSampleRate();
  HRESULT hr = bSrcPcm ? InitMediaType16PCM(rate, 1, &src, &wf) : InitMediaType32Float(rate, 1, &src, &wf);
  if (FAILED(hr)) return hr;
  m_bChecking = TRUE;
  // Asks the upstream pin whether it can supply the matching mono type. The flag around the call
  // lets a check that comes back to this pin pass at once instead of recursing.
  hr = in->GetConnected()->QueryAccept(&src) == S_OK ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  m_bChecking = FALSE;
  return hr;
}

HRESULT CSubmixSendOutputPin::GetMediaType(int nPosition, CMediaType* pmt) {
  if (nPosition < 0) return E_INVALIDARG;
  // Exactly one type is offered, at position 0, built from the input's current format.
  if (nPosition > 0) return VFW_S_NO_MORE_ITEMS;
  CSubmixSendInputPin* in = m_pSend->GetInputPin();
  if (!in->IsConnected()) return VFW_E_NOT_CONNECTED;
  return MakeType(in->IsPcm() ? (WORD)WAVE_FORMAT_PCM : (WORD)WAVE_FORMAT_IEEE_FLOAT, pmt);
}

HRESULT CSubmixSendOutputPin::SetMediaType(const CMediaType* pmt) {
  if (!m_pSend->GetInputPin()->IsConnected()) return VFW_E_NOT_CONNECTED;
  CAutoLock lock(&m_pSend->m_csFilter);
  return CBaseOutputPin::SetMediaType(pmt);
}

HRESULT CSubmixSendOutputPin::InitAllocator(IMemAllocator** ppAllocator) { return CreateAudMemAllocator(ppAllocator); }

HRESULT CSubmixSendOutputPin::DecideBufferSize(IMemAllocator* pAllocator, ALLOCATOR_PROPERTIES* pRequest) {
  // The upstream allocator's buffers, scaled to this output's format.
  ALLOCATOR_PROPERTIES want{8, 65536, 1, 0};
  IMemAllocator* up = m_pSend->GetInputPin()->PeekAllocator();
  if (up) up->GetProperties(&want);
  // Mono frames of 2 bytes (PCM) or 4 bytes (float) become stereo float frames of 8 bytes. A
  // 4096-byte PCM buffer holds 2048 frames and needs 16384 bytes here, the same size MixSend sets
  // as the data length.
  if (!IsDirect()) want.cbBuffer *= m_pSend->GetInputPin()->IsPcm() ? 4 : 2;
  if (pRequest && pRequest->cbAlign > 0) want.cbAlign = pRequest->cbAlign;
  if (want.cbAlign < 1) want.cbAlign = 1;
  if (want.cBuffers < 1) want.cBuffers = 1;
  ALLOCATOR_PROPERTIES got{};
  HRESULT hr = pAllocator->SetProperties(&want, &got);
  if (FAILED(hr)) return hr;
  // The allocator may grant more than was asked, but fewer or smaller buffers fail the connection,
  // since a full input buffer would not fit.
  return got.cBuffers >= want.cBuffers && got.cbBuffer >= want.cbBuffer ? S_OK : E_FAIL;
}

HRESULT CSubmixSendOutputPin::Active() {
  if (!IsConnected()) return S_OK;
  m_params.Cleanup();
  return CBaseOutputPin::Active();
}

HRESULT CSubmixSendOutputPin::Notify(IBaseFilter*, Quality q) {
  // Only the direct path passes quality messages upstream. Buses answer S_OK and drop them, so
  // that a late bus does not make the shared source change its pace.
  if (!IsDirect()) return S_OK;
  IPin* up = m_pSend->GetInputPin()->GetConnected();
  IQualityControl* qc = nullptr;
  if (!up || FAILED(up->QueryInterface(IID_IQualityControl, (void**)&qc)) || !qc) return VFW_E_NOT_FOUND;
  HRESULT hr = qc->Notify(m_pSend, q);
  qc->Release();
  return hr;
}

BOOL CSubmixSendOutputPin::IsLive() const {
  IGraphDevices* dev = GetGraphDevices();
  // Scrubbing counts as live although the filter need not be running; the setters pass the result
  // on with each new value.
  return m_pSend->GetStateNow() == State_Running || (dev && dev->IsScrubbing());
}

// Fills pOut with pIn's frames at this bus's level and pan. The block is cut wherever an envelope
// changes, and each piece goes through one kernel with either fixed or ramped gains.
HRESULT CSubmixSendOutputPin::MixSend(IMediaSample* pIn, IMediaSample* pOut, BOOL bPcm) {
  const LONG n = pIn->GetActualDataLength() / (bPcm ? 2 : 4);
  CopyProperties(pIn, pOut);
  HRESULT hr = pOut->SetActualDataLength(8 * n);
  if (FAILED(hr)) return hr;
  pOut->SetMediaType(&m_mt);

  CAudDocument* doc = m_pSend->GetOwnerGraph() ? m_pSend->GetOwnerGraph()->GetDocument() : nullptr;
  CAudTrack* t = doc ? doc->GetTrack(m_pSend->GetTrack(), FALSE) : nullptr;
  // Silent input, or a track that is muted or not soloed, marks the output for zero filling
  // instead of mixing. The times are already copied, so the buffer keeps its place in the stream.
  if (IsDeferredZerofill(pIn) || (t && t->IsMuteOrNotSolo())) {
    DeferZeroFill(pOut);
    return S_OK;
  }
  CAutoLock lock(&m_csAutomation);
  CAutomationColl* coll = m_params.GetColl();
  if (!coll) return E_UNEXPECTED;
  const double scale = bPcm ? 1.0 / 32768.0 : 1.0;
  const LONG R = m_pSend->GetSampleRate();
  REFERENCE_TIME t0 = 0, t1 = 0;
  // Times are in 100 ns units: a start of 5,000,000 at 44100 Hz is sample 22050. Without a full
  // pair of times the block continues where the last mixed one ended.
  const LONG start = pIn->GetTime(&t0, &t1) == S_OK ? (LONG)(t0 * R / UNITS) : m_lNextSample;
  const LONG end = start + n;
  m_lNextSample = end;
  // An absolute seek, so the envelopes follow the stream after a jump. The seek at the end of the
  // loop is relative and moves by one piece.
  coll->Seek(start, FALSE);
  IGraphDevices* dev = GetGraphDevices();
  const bool bLink = dev && dev->GetGraphConfig().bLinkSendPan;
  const CAutomationTrack* level = coll->GetAt(0);
  // Index 1 is the send's own pan and 3 the track's; with the link on, the send follows the
  // track's pan.
  const CAutomationTrack* pan = coll->GetAt(bLink ? 3 : 1);
  BYTE* src = nullptr;
  BYTE* dst = nullptr;
  if (FAILED(hr = pIn->GetPointer(&src)) || FAILED(hr = pOut->GetPointer(&dst))) return hr;
  bool bSilent = true;
  for (LONG pos = start; pos < end;) {
    LONG next = coll->GetNextChangePosition();
    // Clamped to the block, and a change position not beyond pos also becomes the end, so each
    // pass advances. A block from 1000 to 1512 with a change at 1200 is mixed as 200 and then 312
    // frames.
    if (next > end || next <= pos) next = end;
    const LONG len = next - pos;
    double gain = level->GetCurrentValue();
    // Post-fader multiplies in the track volume: a send of 0.5 at a track volume of 0.8 gives 0.4.
    // The product is read once and holds for the whole piece.
    if (m_nPostFader) gain *= coll->GetAt(2)->GetCurrentValue();
    MixKernelParams kp{};
    const int i = pan->GetPlayIndex();
    // A ramp needs a point on both sides of the position and no override. Before the first point,
    // from the last one on, or under an override, the pan is constant for the piece.
    if (!pan->IsOverrideActive() && i >= 0 && i < pan->GetSize() - 1) {
      // The pan moves smoothly along its envelope: each side's gain follows
      // the point's shape between the two points' pan-law gains.
      AutomationPoint p0 = (*pan)[i], p1 = (*pan)[i + 1];
      float l0, r0, l1, r1;
      AudPanToStereoVolume(p0.fValue, &l0, &r0);
      AudPanToStereoVolume(p1.fValue, &l1, &r1);
      AutomationPoint a0 = p0, a1 = p1;
      a0.fValue = (float)(l0 * gain);
      a1.fValue = (float)(l1 * gain);
      // The pan law is applied at the two points and the gains are interpolated, separately for
      // left and right. Passing pos lets a piece that begins between the points start partway
      // along the curve.
      a0.ComputeDeltas(pos, a1, &kp.dGainL, &kp.dIncL, &kp.dInc2L);
      a0.fValue = (float)(r0 * gain);
      a1.fValue = (float)(r1 * gain);
      a0.ComputeDeltas(pos, a1, &kp.dGainR, &kp.dIncR, &kp.dInc2R);
    } else {
      float l, r;
      AudPanToStereoVolume(pan->GetCurrentValue(), &l, &r);
      kp.dGainL = l * gain;
      kp.dGainR = r * gain;
    }
    // A nonzero first or second increment on either side needs the ramp kernel, even if the
    // starting gain is zero.
    const bool bRamp = kp.dIncL != 0.0 || kp.dInc2L != 0.0 || kp.dIncR != 0.0 || kp.dInc2R != 0.0;
    const bool bZero = !bRamp && kp.dGainL == 0.0 && kp.dGainR == 0.0;
    // The buffer can be marked silent only if this is the last piece and no earlier one was
    // audible. Leaving without the relative seek is harmless, as the next block seeks absolutely.
    if (bZero && bSilent && next == end) {
      DeferZeroFill(pOut);
      return S_OK;
    }
    if (!bZero) bSilent = false;
    // For PCM this folds the conversion to float into the gain: a sample of 16384 at gain 1
    // becomes 0.5. The increments need the same factor, or the ramp would not fit its starting
    // gain.
    kp.dGainL *= scale;
    kp.dGainR *= scale;
    kp.dIncL *= scale;
    kp.dIncR *= scale;
    kp.dInc2L *= scale;
    kp.dInc2R *= scale;
    const LONG off = pos - start;
    // Offsets count frames: 200 frames in is 400 floats of output, and 400 bytes of PCM or 800
    // bytes of float input.
    kp.pDst = reinterpret_cast<float*>(dst) + 2 * off;
    kp.pSrc = src + off * (bPcm ? 2 : 4);
    kp.nCount = (int32_t)len;
    MixKernel k = bPcm ? (bRamp ? StoreInt16MonoToStereoRamp : StoreInt16MonoToStereo)
                       : (bRamp ? StoreFloatMonoToStereoRamp : StoreFloatMonoToStereo);
    if (len > 0) k(&kp);
    coll->Seek(len, TRUE);
    pos = next;
  }
  return S_OK;
}

// ---- IFilterAutomation ----------------------------------------------------------

BOOL CSubmixSendOutputPin::FormatParamName(ULONG nIndex, char* pszName, int cb) const {
  if (IsDirect() || nIndex >= 4) return FALSE;
  // Bus and track are shown counting from 1, so bus 0 of track 2 is named with 1 and 3.
  CParamEnvelopes::FormatName(kNames[nIndex & 1], pszName, cb, m_nAux + 1, m_pSend->GetTrack() + 1);
  return TRUE;
}

HRESULT CSubmixSendOutputPin::GetParamCount(ULONG* pCount) {
  if (!pCount) return AudFail(E_INVALIDARG);
  *pCount = IsDirect() ? 0 : 4;
  return S_OK;
}

HRESULT CSubmixSendOutputPin::GetParamInfo(ULONG nIndex, FILTERPARAMINFO* pInfo) {
  if (IsDirect()) return AudFail(E_NOTIMPL);
  char name[64];
  if (!pInfo || !FormatParamName(nIndex, name, (int)sizeof name)) return AudFail(E_INVALIDARG);
  CParamEnvelopes::FillInfo(pInfo, name);
  return S_OK;
}

HRESULT CSubmixSendOutputPin::GetParamName(ULONG nIndex, WCHAR** ppName, ULONG* pLength) {
  if (IsDirect()) return AudFail(E_NOTIMPL);
  char name[64];
  if (!ppName || !pLength || !FormatParamName(nIndex, name, (int)sizeof name)) return AudFail(E_INVALIDARG);
  return CParamEnvelopes::CopyName(name, ppName, pLength);
}

HRESULT CSubmixSendOutputPin::GetParamValue(ULONG nIndex, float* pValue) {
  if (IsDirect()) return AudFail(E_NOTIMPL);
  // MixSend moves the envelopes' play position under this lock, so a value is not read halfway
  // through a block.
  CAutoLock lock(&m_csAutomation);
  return m_params.GetValue(nIndex, pValue);
}

HRESULT CSubmixSendOutputPin::SetParamValue(ULONG nIndex, float fValue) {
  if (IsDirect()) return AudFail(E_NOTIMPL);
  return m_params.SetValue(nIndex, fValue, IsLive());
}

HRESULT CSubmixSendOutputPin::GetParamValues(const ULONG* pIndexes, ULONG nCount, float* pValues) {
  if (IsDirect()) return AudFail(E_NOTIMPL);
  CAutoLock lock(&m_csAutomation);
  return m_params.GetValues(pIndexes, nCount, pValues);
}

HRESULT CSubmixSendOutputPin::SetParamValues(const ULONG* pIndexes, ULONG nCount, const float* pValues) {
  if (IsDirect()) return AudFail(E_NOTIMPL);
  return m_params.SetValues(pIndexes, nCount, pValues, IsLive());
}

// Envelope changes take the automation lock too: the mixing reads the
// envelopes under it, and an insert may grow them.
HRESULT CSubmixSendOutputPin::AddEnvelopePoints(const ULONG* pIndexes, ULONG nCount, const AUTOMATIONPOINTREC* pPoints) {
  if (IsDirect()) return AudFail(E_NOTIMPL);
  return m_params.AddPoints(pIndexes, nCount, pPoints, m_pSend->GetSampleRate());
}

// The index list is ignored: the call acts on the output's parameter set as a whole.
HRESULT CSubmixSendOutputPin::ClearEnvelopes(const ULONG*, ULONG) {
  if (IsDirect()) return AudFail(E_NOTIMPL);
  return m_params.Clear();
}

HRESULT CSubmixSendOutputPin::SetEnvelopeMode(const ULONG* pIndexes, ULONG nCount, BOOL bFollow) {
  if (IsDirect()) return AudFail(E_NOTIMPL);
  return m_params.SetMode(pIndexes, nCount, bFollow);
}

}  // namespace sonadrive
