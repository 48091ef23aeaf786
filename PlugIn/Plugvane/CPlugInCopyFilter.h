// The part the two copying wrappers share ("Plug-In Filter" of the
// buffer-to-buffer and the asynchronous kinds): the output side negotiated
// with the plug-in (its output check, the transform check, the output
// format), the output buffers sized through GetOutputSize, and the sixteen
// output candidates the plug-in is offered.
#pragma once

#include "CPlugInFilterBase.h"
#include "PlugInRegistration.h"
#include "dshow/CTransformFilter.h"

// Bridges the base filter's pin negotiation to the plug-in interface given as Kind. The type
// checks ask the plug-in first, SetMediaType then hands it the accepted format, and
// DecideBufferSize turns the input buffer size into an output size using the two block alignments
// those steps stored. Stops and flushes reach the plug-in through the shared start and stop calls.
// A derived wrapper must set m_pKind before a pin is negotiated, because the checks call through
// it without a null test.
template <class Kind>
class CPlugInCopyFilter : public CTransformFilter, public CPlugInFilterBase, public IAMovieSetup {
 public:
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (SUCCEEDED(CommonQueryInterface(iid, out))) return S_OK;
    if (iid == IID_IAMovieSetup) return GetInterface(static_cast<IAMovieSetup*>(this), out);
    HRESULT hr = CTransformFilter::NonDelegatingQueryInterface(iid, out);
    // The plug-in is asked last, so it answers only for interfaces the filter itself refuses. It
    // is null when construction failed before it was obtained.
    if (SUCCEEDED(hr) || !m_pPlugIn) return hr;
    return m_pPlugIn->QueryInterface(iid, out);
  }
  HRESULT GetClassID(CLSID* clsid) override { return CPlugInFilterBase::GetClassID(clsid); }
  HRESULT Register() override {
    return RegisterPlugInSetup(*m_pFactory->GetClassID(), m_pFactory->GetName());
  }
  HRESULT Unregister() override { return UnregisterPlugInSetup(*m_pFactory->GetClassID()); }

  // Candidate i as a wave format: rate {11025, 22050, 44100, 48000}[i % 4],
  // stereo for 0-3 and 8-11, mono for 4-7 and 12-15, 16-bit PCM for 0-7 and
  // 32-bit float for 8-15.
  static WAVEFORMATEX Candidate(int i) {
    static const DWORD kRates[4] = {11025, 22050, 44100, 48000};
    WAVEFORMATEX f{};
    const bool flt = i >= 8;
    f.wFormatTag = flt ? 3 : 1;
    f.nChannels = (WORD)((i % 8) < 4 ? 2 : 1);
    f.nSamplesPerSec = kRates[i % 4];
    f.wBitsPerSample = flt ? 32 : 16;
    // Candidate 6, for example, is 44100 Hz mono 16-bit: 1 * 16 / 8 = 2 bytes per frame, hence
    // 88200 bytes per second.
    f.nBlockAlign = (WORD)(f.nChannels * f.wBitsPerSample / 8);
    f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
    f.cbSize = 0;
    return f;
  }

 protected:
  // CTransformFilter is built first, so a failure it leaves in *hr keeps CPlugInFilterBase from
  // creating the plug-in.
  CPlugInCopyFilter(IPlugInFactory* factory, IUnknown* outer, HRESULT* hr)
      : CTransformFilter("Plug-In Filter", outer, *factory->GetClassID(), hr, u"Input", u"Output"),
        CPlugInFilterBase(factory, hr) {}

  HRESULT CheckInputType(const CMediaType* pmt) override { return CheckInputTypeCommon(pmt); }

  HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override {
    WAVEFORMATEX a, b;
    if (!in || !out || *in->Type() != MEDIATYPE_Audio || *out->Type() != MEDIATYPE_Audio || in->FormatLength() <= 15 ||
        out->FormatLength() <= 15 || !ReadWaveFormat(in, &a) || !ReadWaveFormat(out, &b))
      return E_INVALIDARG;
    if (!m_pKind->CheckTransform(&a, &b)) return E_INVALIDARG;
    // A successful check also stores both alignments for DecideBufferSize. Zero becomes 1 because
    // the input alignment is used there as a divisor.
    m_nInBlockAlign = a.nBlockAlign ? a.nBlockAlign : 1;
    m_nBlockAlign = b.nBlockAlign ? b.nBlockAlign : 1;
    return S_OK;
  }

  HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* pmt) override {
    // This sets m_nBlockAlign for either direction, so that field follows the format set last; the
    // input alignment therefore has a field of its own.
    HRESULT hr = SetMediaTypeCommon(direction, pmt);
    if (FAILED(hr)) return hr;
    if (direction == PINDIR_INPUT) {
      WAVEFORMATEX f;
      ReadWaveFormat(pmt, &f);
      m_nInBlockAlign = f.nBlockAlign ? f.nBlockAlign : 1;
      return S_OK;
    }
    WAVEFORMATEX f;
    // The result needs no test: SetMediaTypeCommon has already refused a block that cannot be
    // read.
    ReadWaveFormat(pmt, &f);
    CCall call(this, -1);
    return m_pKind->SetOutputFormat(&f) ? S_OK : E_INVALIDARG;
  }

  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
    IMemAllocator* in = m_input.PeekAllocator();
    if (!m_input.IsConnected() || !allocator || !request || !in) return E_UNEXPECTED;
    ALLOCATOR_PROPERTIES p{};
    HRESULT hr = in->GetProperties(&p);
    if (FAILED(hr)) return hr;
    int outFrames = 0;
    // The plug-in counts in frames, the allocator in bytes. An 8192-byte input buffer at 4 bytes
    // per frame asks about 2048 frames; an answer of 4096 frames at 2 bytes each makes an
    // 8192-byte output buffer.
    if (!m_pKind->GetOutputSize(p.cbBuffer / m_nInBlockAlign, &outFrames) || outFrames <= 0) return E_FAIL;
    ALLOCATOR_PROPERTIES want = *request, got{};
    want.cBuffers = m_nBuffers;
    want.cbBuffer = outFrames * m_nBlockAlign;
    if (want.cbAlign < 1) want.cbAlign = 1;
    hr = allocator->SetProperties(&want, &got);
    if (FAILED(hr)) return hr;
    // An allocator may succeed and still grant less than was asked, so the granted values decide.
    return got.cbBuffer >= want.cbBuffer && got.cBuffers >= want.cBuffers ? S_OK : E_INVALIDARG;
  }

  HRESULT GetMediaType(int position, CMediaType* pmt) override {
    if (position < 0) return E_INVALIDARG;
    if (!m_bCandidates) {
      // Offered once, in order; the accepted ones packed from the front.
      int n = 0;
      for (int i = 0; i < 16; i++) {
        WAVEFORMATEX f = Candidate(i);
        m_candidates[i] = -1;
        // n never exceeds i, so clearing slot i above cannot wipe an accepted entry. If only 2 and
        // 10 are accepted, positions 0 and 1 offer them and position 2 ends the list.
        if (m_pKind->IsOutputFormatSupported(&f)) m_candidates[n++] = i;
      }
      for (int i = n; i < 16; i++) m_candidates[i] = -1;
      m_bCandidates = TRUE;
    }
    if (position >= 16 || m_candidates[position] < 0) return VFW_S_NO_MORE_ITEMS;
    const WAVEFORMATEX f = Candidate(m_candidates[position]);
    CMediaType mt(&MEDIATYPE_Audio);
    mt.SetSubtype(&GUID_NULL);
    mt.SetFormatType(&FORMAT_WaveFormatEx);
    mt.SetTemporalCompression(FALSE);
    if (!mt.SetFormat(reinterpret_cast<const BYTE*>(&f), sizeof f)) return E_OUTOFMEMORY;
    *pmt = mt;
    return S_OK;
  }

  HRESULT StopStreaming() override {
    HRESULT hr = StopStreamingCommon();
    return FAILED(hr) ? Abort(hr) : hr;
  }
  // The plug-in sees a flush as a stop here and a start in EndFlush. Both take the filter lock
  // before the receive lock and drop them before the base class continues; if the plug-in fails,
  // the flush goes no further.
  HRESULT BeginFlush() override {
    {
      CAutoLock lock(&m_csFilter);
      CAutoLock receive(&m_csReceive);
      HRESULT hr = StopStreamingCommon();
      if (FAILED(hr)) return Abort(hr);
    }
    return CTransformFilter::BeginFlush();
  }
  HRESULT EndFlush() override {
    {
      CAutoLock lock(&m_csFilter);
      CAutoLock receive(&m_csReceive);
      HRESULT hr = StartStreamingCommon();
      if (FAILED(hr)) return Abort(hr);
    }
    return CTransformFilter::EndFlush();
  }

  // Tells the filter graph that streaming cannot go on, and returns hr so that callers can report
  // and return in one step.
  HRESULT Abort(HRESULT hr) {
    NotifyEvent(EC_ERRORABORT, hr, 0);
    return hr;
  }

  Kind* m_pKind = nullptr;   // the plug-in again, no reference of its own
  int m_nInBlockAlign = 1;
  int m_nBuffers = 1;
  int m_candidates[16];
  BOOL m_bCandidates = FALSE;
};
