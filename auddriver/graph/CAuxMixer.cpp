/*
 * Sums the inputs that sound in a block into one stereo or mono output and applies volume and
 * balance gains that follow their envelopes. JoinFilterGraph in the base class calls SetupPins,
 * which creates the pins, sizes the work lists and creates the two envelopes; after that the base
 * calls Mix for a block under the mix lock. Mix gathers the inputs that sound, picks a compiled
 * loop when that set changes, and runs it over segments that end at envelope points. The parameter
 * methods pass on to the envelope object, which is built with the same mix lock.
 */
#include "CAuxMixer.h"

#include <cstdio>
#include <new>

#include "AudError.h"
#include "AudGainLaws.h"
#include "AudMediaTypes.h"
#include "CAudMediaSample.h"
#include "DriverGraphIds.h"
#include "GraphStringIds.h"
#include "IGraphDevices.h"

namespace sonadrive {

namespace {

// The frame loop for a fixed number of sources (N), or for any number
// (N = 0): one add per source and channel, in double; with N fixed the
// source loop unrolls and the frame holds no branch.
template <int N, bool Mono>
void SumFrames(const CAuxMixer::LoopArgs& a) {
  // At least one source is needed, as source 0 is read before the loop; Mix returns earlier when
  // there is none.
  const int n = N > 0 ? N : a.nSources;
  float gL = a.gL, gR = a.gR;
  float* out = a.pOut + (Mono ? a.nStart : 2 * a.nStart);
  const int i0 = 2 * a.nStart;
  for (int f = 0; f < a.nCount; f++) {
    const int i = i0 + 2 * f;
    double L = a.ppSrc[0][i], R = a.ppSrc[0][i + 1];
    for (int k = 1; k < n; k++) {
      L += a.ppSrc[k][i];
      R += a.ppSrc[k][i + 1];
    }
    if (Mono) {
      out[f] = (float)(L * gL + R * gR);
    } else {
      out[2 * f] = (float)(L * gL);
      out[2 * f + 1] = (float)(R * gR);
    }
    // Stepped after the frame is written, so the first frame has the start gain. The end gain
    // belongs to the first frame of the next segment, and Mix sets it afresh there, so rounding in
    // the steps does not build up from segment to segment.
    gL += a.dL;
    gR += a.dR;
  }
}

template <bool Mono>
CAuxMixer::SumLoop ChooseLoop(int nSources) {
  switch (nSources) {
    case 1: return SumFrames<1, Mono>;
    case 2: return SumFrames<2, Mono>;
    case 3: return SumFrames<3, Mono>;
    case 4: return SumFrames<4, Mono>;
    case 5: return SumFrames<5, Mono>;
    case 6: return SumFrames<6, Mono>;
    case 7: return SumFrames<7, Mono>;
    case 8: return SumFrames<8, Mono>;
    // Nine or more sources share the variant that reads its count at run time.
    default: return SumFrames<0, Mono>;
  }
}

// In parameter order: the defaults in SetupPins and the envelopes read in GainsNow use the same
// indexes.
const UINT kNames[2] = {IDS_DX_PARAM_AUXMASTERVOL, IDS_DX_PARAM_AUXMASTERBAL};

}  // namespace

CAuxMixer::CAuxMixer(CFilterGraph* pGraph, int nInputs, int nOutputPort, int nBus, HRESULT* phr)
    : CBaseAudioMixer("CAuxMixer", nullptr, CLSID_AuxMixer, phr, nInputs), m_nOutputPort(nOutputPort), m_nBus(nBus) {
  m_pOwner = pGraph;
  try {
    // -1 stands for an input with no track set.
    m_aSourceTrack.assign((size_t)nInputs, -1);
  } catch (const std::bad_alloc&) {
    if (phr) *phr = E_OUTOFMEMORY;
  }
}

CAuxMixer::~CAuxMixer() = default;

HRESULT CAuxMixer::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IFilterAutomation) return GetInterface(static_cast<IFilterAutomation*>(this), out);
  return CBaseAudioMixer::NonDelegatingQueryInterface(iid, out);
}

void CAuxMixer::SetInputSource(int nIndex, int nTrack) {
  if (nIndex >= 0 && nIndex < (int)m_aSourceTrack.size()) m_aSourceTrack[(size_t)nIndex] = nTrack;
}

// Asking for -1 finds the first input without a track, as that is the value they start with.
CAudioMixerIPin* CAuxMixer::GetInputPinForSource(int nTrack) const {
  for (size_t i = 0; i < m_aSourceTrack.size(); i++)
    if (m_aSourceTrack[i] == nTrack) return GetInputPin((int)i);
  return nullptr;
}

HRESULT CAuxMixer::SetupPins() {
  HRESULT hr = CreatePins(u"AuxMixer");
  if (FAILED(hr)) return hr;
  const int n = GetInputCount();
  try {
    // The active list is as long as the inputs: no fixed limit.
    m_aActive.assign((size_t)n, -1);
    m_aSources.assign((size_t)n, nullptr);
  } catch (const std::bad_alloc&) {
    m_aActive.clear();
    return AudFail(E_OUTOFMEMORY);
  }
  m_nActive = -1;
  const float defaults[2] = {1.0f, 0.5f};
  return m_params.Create(2, defaults);
}

HRESULT CAuxMixer::Pause() {
  {
    CAutoLock lock(&m_csFilter);
    m_params.Cleanup();
  }
  return CBaseAudioMixer::Pause();
}

HRESULT CAuxMixer::CheckInputType(int nIndex, const CMediaType* pmt) {
  if (nIndex < 0 || nIndex >= GetInputCount()) return E_INVALIDARG;
  return IsValidMediaType(pmt, WAVE_FORMAT_IEEE_FLOAT, 2);
}

HRESULT CAuxMixer::CheckOutputType(const CMediaType* pmt) {
  if (IsValidMediaType(pmt, WAVE_FORMAT_IEEE_FLOAT, 2) == S_OK) return S_OK;
  return IsValidMediaType(pmt, WAVE_FORMAT_IEEE_FLOAT, 1);
}

void CAuxMixer::GainsNow(float* pL, float* pR) const {
  CAutomationColl* c = m_params.GetColl();
  const float vol = c->GetAt(0)->GetCurrentValue();
  float l, r;
  AudPanToStereoVolume(c->GetAt(1)->GetCurrentValue(), &l, &r);
  *pL = l * vol;
  *pR = r * vol;
}

HRESULT CAuxMixer::Mix(IMediaSample* pOut) {
  const int N = GetInputCount();
  if (N == 0 || !m_params.GetColl()) return S_FALSE;
  // Checked for all inputs first, because the code below reads their queue heads.
  for (int i = 0; i < N; i++)
    if (m_ppInputs[i]->IsEmpty()) return VFW_E_SAMPLE_REJECTED;   // an input that ended

  // 8 bytes are one stereo float frame, and the output takes 4 bytes a sample: 4096 bytes in are
  // 512 frames, which make 2048 bytes out in mono.
  const LONG F = m_ppInputs[0]->Head()->GetActualDataLength() / 8;
  const CMediaType& mt = m_pOutput->CurrentMediaType();
  const WAVEFORMATEX* wf = reinterpret_cast<const WAVEFORMATEX*>(mt.Format());
  const int C = wf && wf->nChannels == 1 ? 1 : 2;
  HRESULT hr = pOut->SetActualDataLength(F * C * 4);
  if (FAILED(hr)) return hr;
  pOut->SetMediaType(const_cast<CMediaType*>(&mt));
  bool bChanged = C != m_nLastChannels;
  m_nLastChannels = C;

  const LONG R = GetSampleRate();
  // Reference time in 100 ns units to samples: 5,000,000 at 44100 Hz is sample 22050.
  const LONG S0 = (LONG)(GetNextOutputTime() * R / UNITS);
  const LONG S1 = S0 + F;

  int n = 0;
  for (int i = 0; i < N; i++) {
    IMediaSample* s = m_ppInputs[i]->Head();
    // An input marked silent is left out of the sum, so its data is not read.
    if (IsDeferredZerofill(s)) continue;
    BYTE* p = nullptr;
    hr = s->GetPointer(&p);
    if (FAILED(hr)) return hr;
    // The comparison is with the last block's list, entry by entry: inputs 0 and 2 after 0 and 1
    // have the same count, yet they are a change.
    if (n >= m_nActive || m_aActive[(size_t)n] != i) bChanged = true;
    m_aActive[(size_t)n] = i;
    m_aSources[(size_t)n] = reinterpret_cast<const float*>(p);
    n++;
  }
  if (n == 0) {
    m_nActive = 0;
    DeferZeroFill(pOut);
    return S_OK;
  }
  if (bChanged || n != m_nActive || !m_pfnLoop) {
    m_pfnLoop = C == 1 ? ChooseLoop<true>(n) : ChooseLoop<false>(n);
    m_nLoopChoices++;
  }
  m_nActive = n;

  BYTE* pb = nullptr;
  hr = pOut->GetPointer(&pb);
  if (FAILED(hr)) return hr;
  CAutomationColl* coll = m_params.GetColl();
  coll->Seek(S0, FALSE);
  float gL, gR;
  GainsNow(&gL, &gR);
  bool bAllZero = true;
  LoopArgs a{m_aSources.data(), n, reinterpret_cast<float*>(pb), 0, 0, 0, 0, 0, 0};
  // Example: S0 1000, S1 1512 and a point at 1200 give the segments 1000 to 1200 and 1200 to 1512.
  // With the left gain going from 0.5 to 1.0 in the first, dL is 0.5 / 200 = 0.0025. A next point
  // at or before P cannot end a segment, so the segment then runs to S1; otherwise L could be 0
  // and the gain steps would divide by zero.
  for (LONG P = S0; P < S1;) {
    const LONG lNext = coll->GetNextChangePosition();
    const bool bLast = lNext > S1;
    const LONG lEnd = lNext > S1 || lNext <= P ? S1 : lNext;
    const int L = (int)(lEnd - P);
    coll->Seek(L, TRUE);
    float eL, eR;
    GainsNow(&eL, &eR);
    if (gL != 0.0f || gR != 0.0f || eL != 0.0f || eR != 0.0f) bAllZero = false;
    // A block whose gains stay zero is only marked silent.
    if (bLast && bAllZero) {
      DeferZeroFill(pOut);
      return S_OK;
    }
    a.nStart = (int)(P - S0);
    a.nCount = L;
    a.gL = gL;
    a.gR = gR;
    a.dL = (eL - gL) / (float)L;
    a.dR = (eR - gR) / (float)L;
    m_pfnLoop(a);
    gL = eL;
    gR = eR;
    P = lEnd;
  }
  return S_OK;
}

// ---- IFilterAutomation ----------------------------------------------------------

BOOL CAuxMixer::IsLive() const {
  IGraphDevices* dev = GetGraphDevices();
  // Scrubbing counts as live even when the filter is not running.
  return m_State == State_Running || (dev && dev->IsScrubbing());
}

BOOL CAuxMixer::FormatParamName(ULONG nIndex, char* pszName, int cb) const {
  if (nIndex >= 2) return FALSE;
  // Names count the buses from 1: bus 0 is passed as 1.
  CParamEnvelopes::FormatName(kNames[nIndex], pszName, cb, m_nBus + 1);
  return TRUE;
}

HRESULT CAuxMixer::GetParamCount(ULONG* pCount) {
  if (!pCount) return AudFail(E_INVALIDARG);
  *pCount = 2;
  return S_OK;
}

HRESULT CAuxMixer::GetParamInfo(ULONG nIndex, FILTERPARAMINFO* pInfo) {
  char name[64];
  if (!pInfo || !FormatParamName(nIndex, name, (int)sizeof name)) return AudFail(E_INVALIDARG);
  CParamEnvelopes::FillInfo(pInfo, name);
  return S_OK;
}

HRESULT CAuxMixer::GetParamName(ULONG nIndex, WCHAR** ppName, ULONG* pLength) {
  char name[64];
  if (!ppName || !pLength || !FormatParamName(nIndex, name, (int)sizeof name)) return AudFail(E_INVALIDARG);
  return CParamEnvelopes::CopyName(name, ppName, pLength);
}

HRESULT CAuxMixer::GetParamValue(ULONG nIndex, float* pValue) { return m_params.GetValue(nIndex, pValue); }
HRESULT CAuxMixer::SetParamValue(ULONG nIndex, float fValue) { return m_params.SetValue(nIndex, fValue, IsLive()); }
HRESULT CAuxMixer::GetParamValues(const ULONG* pIndexes, ULONG nCount, float* pValues) {
  return m_params.GetValues(pIndexes, nCount, pValues);
}
HRESULT CAuxMixer::SetParamValues(const ULONG* pIndexes, ULONG nCount, const float* pValues) {
  return m_params.SetValues(pIndexes, nCount, pValues, IsLive());
}
HRESULT CAuxMixer::AddEnvelopePoints(const ULONG* pIndexes, ULONG nCount, const AUTOMATIONPOINTREC* pPoints) {
  return m_params.AddPoints(pIndexes, nCount, pPoints, GetSampleRate());
}
// The index list is not used; Clear takes none.
HRESULT CAuxMixer::ClearEnvelopes(const ULONG*, ULONG) { return m_params.Clear(); }
HRESULT CAuxMixer::SetEnvelopeMode(const ULONG* pIndexes, ULONG nCount, BOOL bFollow) {
  return m_params.SetMode(pIndexes, nCount, bFollow);
}

}  // namespace sonadrive
