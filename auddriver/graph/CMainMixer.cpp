/*
 * Mixes mono tracks and stereo aux returns into one float output, with gains that follow
 * automation envelopes. SetupPins creates the pins, arrays and envelopes that the other methods
 * index. Mix needs a block from each required input, cuts the time at envelope changes and, for
 * each piece, reduces volume, pan, main volume and track gain to gain curves for an adding kernel.
 * The automation methods work on the same envelopes, and those that write hold m_csMix. Input i
 * has parameters 2i and 2i + 1; the two main volumes follow the last input.
 */
#include "CMainMixer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "AudError.h"
#include "CParamEnvelopes.h"
#include "AudGainLaws.h"
#include "AudMediaTypes.h"
#include "AudSampleFormats.h"
#include "CAudDocument.h"
#include "CAudMediaSample.h"
#include "CAudTrack.h"
#include "CFilterGraph.h"
#include "DriverGraphIds.h"
#include "GraphStringIds.h"
#include "IGraphDevices.h"
#include "MixKernels.h"
#include "com/ObjBase.h"

namespace sonadrive {

namespace {

// The value an envelope has at s, within the stretch between two of its
// points in which the mixer's segment lies.
double ValueAt(const CAutomationTrack* e, LONG s) {
  const int i = e->GetPlayIndex();
  if (e->IsOverrideActive() || i < 0 || i >= e->GetSize() - 1) return e->GetCurrentValue();
  double v, d1, d2;
  (*e)[i].ComputeDeltas(s, (*e)[i + 1], &v, &d1, &d2);
  return v;
}

// Whether the envelope moves between its current point and the next.
bool Moves(const CAutomationTrack* e) {
  const int i = e->GetPlayIndex();
  if (e->IsOverrideActive() || i < 0 || i >= e->GetSize() - 1) return false;
  return (*e)[i].nShape != AUTOSHAPE_HOLD && (*e)[i].lSample != (*e)[i + 1].lSample &&
         (*e)[i].fValue != (*e)[i + 1].fValue;
}

// The pan law's gain of one side at s: between two pan points the gains of
// the points themselves follow the pan envelope's shape.
double PanGainAt(const CAutomationTrack* e, LONG s, bool bRight) {
  float l, r;
  const int i = e->GetPlayIndex();
  if (!Moves(e)) {
    AudPanToStereoVolume(e->GetCurrentValue(), &l, &r);
    return bRight ? r : l;
  }
  // Works on copies of the points, so putting gains in place of pan values leaves the envelope
  // itself unchanged.
  AutomationPoint p0 = (*e)[i], p1 = (*e)[i + 1];
  AudPanToStereoVolume(p0.fValue, &l, &r);
  p0.fValue = bRight ? r : l;
  AudPanToStereoVolume(p1.fValue, &l, &r);
  p1.fValue = bRight ? r : l;
  double v, d1, d2;
  p0.ComputeDeltas(s, p1, &v, &d1, &d2);
  return v;
}

// Start gain and increments of the quadratic through g(0), g(m), g(L): exact
// for the linear and curved envelope shapes when one factor moves.
void Fit(double g0, double gm, double gl, int m, int len, double* pGain, double* pInc, double* pInc2) {
  *pGain = g0;
  // A single frame has no middle point: m would be 0 and the divisions below would divide by it.
  if (len < 2) {
    *pInc = *pInc2 = 0.0;
    return;
  }
  // With len 4, m 2 and gains 0, 1 and 4, c = (4/4 - 1/2) / 2 = 0.25 and b = 0. The first
  // increment is then 0.25 and grows by 0.5 a frame, which gives 0, 0.25, 1, 2.25, 4.
  const double c = ((gl - g0) / len - (gm - g0) / m) / (len - m);
  const double b = (gm - g0) / m - c * m;
  *pInc = b + c;
  *pInc2 = 2.0 * c;
}

}  // namespace

// The base class gets tracks and returns as one row of inputs: an index below m_nTracks is a
// track, the rest are returns.
CMainMixer::CMainMixer(CFilterGraph* pGraph, int nTracks, int nAuxReturns, HRESULT* phr)
    : CBaseAudioMixer("CMainMixer", nullptr, CLSID_MainMixer, phr, nTracks + nAuxReturns),
      m_nTracks(nTracks),
      m_nAux(nAuxReturns) {
  m_pOwner = pGraph;
}

CMainMixer::~CMainMixer() { delete m_pColl; }

HRESULT CMainMixer::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IFilterAutomation) return GetInterface(static_cast<IFilterAutomation*>(this), out);
  return CBaseAudioMixer::NonDelegatingQueryInterface(iid, out);
}

// SetupPins sizes the array, so before it has run every index is refused.
HRESULT CMainMixer::SetInputTrack(int nIndex, int nTrackId) {
  if (nIndex < 0 || nIndex >= (int)m_aTrackId.size()) return AudFail(E_INVALIDARG);
  m_aTrackId[(size_t)nIndex] = nTrackId;
  return S_OK;
}

// The flag decides both the type that CheckInputType accepts and the sample size that Mix reads,
// so it has to be set before the pin's type is agreed and then stay.
HRESULT CMainMixer::SetInputFloat(int nIndex, int nFlag) {
  if (nIndex < 0 || nIndex >= (int)m_aFloat.size()) return AudFail(E_INVALIDARG);
  m_aFloat[(size_t)nIndex] = nFlag;
  return S_OK;
}

int CMainMixer::GetOutputChannels() const {
  IGraphDevices* dev = GetGraphDevices();
  return dev && dev->GetGraphConfig().nFs >= 5 ? 1 : 2;
}

HRESULT CMainMixer::SetupPins() {
  HRESULT hr = CreatePins(u"MainMixer");
  if (FAILED(hr)) return hr;
  const int n = GetInputCount();
  try {
    m_aTrackId.assign((size_t)n, -1);
    m_aFloat.assign((size_t)n, 0);
    m_aContrib.resize((size_t)n);
    m_aTrackGain.assign((size_t)n, 0.0f);
    // Volumes and main volumes start at full level, pans in the centre.
    std::vector<float> defaults((size_t)ParamCount(), 1.0f);
    // Odd slots below 2n are the pans. Slots 2n and 2n + 1 are the main volumes and keep 1.0.
    for (int i = 0; i < n; i++) defaults[(size_t)(2 * i + 1)] = 0.5f;
    m_pColl = new CAutomationColl((int)ParamCount(), defaults.data());
    m_pColl->Seek(0, FALSE);
  } catch (const std::bad_alloc&) {
    m_aTrackId.clear();
    m_aFloat.clear();
    m_aContrib.clear();
    return AudFail(E_OUTOFMEMORY);
  }
  return S_OK;
}

// Cleans up the envelopes under both locks, m_csFilter before m_csMix, and gives both back before
// the base class pauses.
HRESULT CMainMixer::Pause() {
  {
    CAutoLock lock(&m_csFilter);
    if (m_pColl) {
      CAutoLock mix(&m_csMix);
      m_pColl->Cleanup();
    }
  }
  return CBaseAudioMixer::Pause();
}

HRESULT CMainMixer::CheckInputType(int nIndex, const CMediaType* pmt) {
  if (nIndex < 0 || nIndex >= GetInputCount()) return E_INVALIDARG;
  if (nIndex < m_nTracks) {
    const int bFloat = nIndex < (int)m_aFloat.size() && m_aFloat[(size_t)nIndex] > 0;
    return IsValidMediaType(pmt, bFloat ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM, 1);
  }
  return IsValidMediaType(pmt, WAVE_FORMAT_IEEE_FLOAT, 2);
}

HRESULT CMainMixer::CheckOutputType(const CMediaType* pmt) {
  return IsValidMediaType(pmt, WAVE_FORMAT_IEEE_FLOAT, GetOutputChannels());
}

HRESULT CMainMixer::Mix(IMediaSample* pOut) {
  const int C = GetOutputChannels();
  const int N = GetInputCount();
  const LONG R = GetSampleRate();
  CAudioMixerIPin* first = nullptr;
  // Every required input must have a block at its head before anything is mixed, since all are
  // added over the same frames. A missing block rejects the call; with no required input the
  // result is S_FALSE.
  for (int i = 0; i < N; i++) {
    CAudioMixerIPin* p = m_ppInputs[i];
    if (!p->IsRequired()) continue;
    if (p->IsEmpty()) return VFW_E_SAMPLE_REJECTED;
    if (!first) first = p;
  }
  if (!first) return S_FALSE;

  // Returns carry stereo whatever the output (mono operation included).
  const int nBytesPerFrame = m_nTracks >= 1 ? (m_aFloat[0] ? 4 : 2) : 8;
  const LONG F = first->Head()->GetActualDataLength() / nBytesPerFrame;
  HRESULT hr = pOut->SetActualDataLength(F * C * 4);
  if (FAILED(hr)) return hr;
  // Block bounds as sample positions, S1 exclusive: 5,000,000 units of 100 ns at 48000 Hz give S0
  // = 24000.
  const LONG S0 = (LONG)(GetNextOutputTime() * R / UNITS);
  const LONG S1 = S0 + F;

  CAudDocument* doc = m_pOwner ? m_pOwner->GetDocument() : nullptr;
  int nContrib = 0;
  for (int i = 0; i < N; i++) {
    CAudioMixerIPin* p = m_ppInputs[i];
    // Deferred silence adds nothing and is left out. When no input remains, the output is marked
    // the same way and its buffer is not written.
    if (!p->IsRequired() || IsDeferredZerofill(p->Head())) continue;
    BYTE* data = nullptr;
    hr = p->Head()->GetPointer(&data);
    if (FAILED(hr)) return hr;
    m_aContrib[(size_t)nContrib++] = Contrib{data, i};
    // Mute and solo, and the track's own automation volume, hold for the block.
    float f = 1.0f;
    if (i < m_nTracks && doc) {
      CAudTrack* t = nullptr;
      if (doc->GetTracks().Lookup(m_aTrackId[(size_t)i], t) && t)
        f = t->IsMuteOrNotSolo() ? 0.0f : t->GetAutomationVolume();
    }
    m_aTrackGain[(size_t)i] = f;
  }
  if (nContrib == 0) {
    DeferZeroFill(pOut);
    return S_OK;
  }
  BYTE* pb = nullptr;
  hr = pOut->GetPointer(&pb);
  if (FAILED(hr)) return hr;
  float* out = reinterpret_cast<float*>(pb);
  // The kernels add to what the buffer holds, so it has to start at zero.
  ZeroFillFloatBuf(out, (int)(F * C));
  // Each block seeks to an absolute position, so the envelopes are right even after a block that
  // returned early without moving them.
  m_pColl->Seek(S0, FALSE);

  for (LONG P = S0; P < S1;) {
    LONG lNext = m_pColl->GetNextChangePosition();
    // A change past the block is cut to its end, and one at or before P is ignored, as it would
    // give an empty piece and an endless loop. A block from 1000 to 2000 with a change at 1300 is
    // mixed as 300 and then 700 frames.
    if (lNext > S1 || lNext <= P) lNext = S1;
    const int L = (int)(lNext - P);
    const int m = L / 2;
    const double mainL = m_pColl->GetAt(2 * N)->GetCurrentValue();
    const double mainR = m_pColl->GetAt(2 * N + 1)->GetCurrentValue();
    for (int c = 0; c < nContrib; c++) {
      const int i = m_aContrib[(size_t)c].nIndex;
      const bool bTrack = i < m_nTracks;
      const bool b16 = bTrack && !m_aFloat[(size_t)i];
      // Brings 16-bit samples to the float range: 16384 with a track gain of 0.5 becomes 0.25
      // before the other gains apply.
      const double k = (b16 ? 1.0 / 32768.0 : 1.0) * (bTrack ? m_aTrackGain[(size_t)i] : 1.0);
      const CAutomationTrack* vol = m_pColl->GetAt(2 * i);
      const CAutomationTrack* pan = m_pColl->GetAt(2 * i + 1);
      MixKernelParams kp{};
      const bool bVolMoves = Moves(vol);
      // A mono output uses the left gain and left main volume alone; pan plays no part.
      if (C == 1) {
        if (bVolMoves) {
          Fit(ValueAt(vol, P) * mainL * k, ValueAt(vol, P + m) * mainL * k, ValueAt(vol, P + L) * mainL * k, m, L,
              &kp.dGainL, &kp.dIncL, &kp.dInc2L);
        } else {
          kp.dGainL = vol->GetCurrentValue() * mainL * k;
        }
      } else if (bVolMoves || Moves(pan)) {
        auto g = [&](LONG s, bool bRight) {
          return ValueAt(vol, s) * PanGainAt(pan, s, bRight) * (bRight ? mainR : mainL) * k;
        };
        // When volume and pan both move, the curve meets their product at the start, middle and
        // end of the piece and is a quadratic in between.
        Fit(g(P, false), g(P + m, false), g(P + L, false), m, L, &kp.dGainL, &kp.dIncL, &kp.dInc2L);
        Fit(g(P, true), g(P + m, true), g(P + L, true), m, L, &kp.dGainR, &kp.dIncR, &kp.dInc2R);
      } else {
        float l, r;
        AudPanToStereoVolume(pan->GetCurrentValue(), &l, &r);
        const double v = vol->GetCurrentValue() * k;
        kp.dGainL = l * v * mainL;
        kp.dGainR = r * v * mainR;
      }
      const bool bRamp = kp.dIncL != 0.0 || kp.dInc2L != 0.0 || kp.dIncR != 0.0 || kp.dInc2R != 0.0;
      // A muted track ends here even while its envelopes move: k is 0, so all its gains and
      // increments are 0.
      if (!bRamp && kp.dGainL == 0.0 && kp.dGainR == 0.0) continue;
      const LONG off = P - S0;
      kp.pDst = out + off * C;
      kp.nCount = L;
      MixKernel kernel;
      if (b16) {
        kp.pSrc = m_aContrib[(size_t)c].pData + off * 2;
        kernel = C == 2 ? (bRamp ? AddInt16MonoToStereoRamp : AddInt16MonoToStereo)
                        : (bRamp ? AddInt16MonoRamp : AddInt16Mono);
      } else if (bTrack) {
        kp.pSrc = m_aContrib[(size_t)c].pData + off * 4;
        kernel = C == 2 ? (bRamp ? AddFloatMonoToStereoRamp : AddFloatMonoToStereo)
                        : (bRamp ? AddFloatMonoRamp : AddFloatMono);
      } else {
        // A stereo return into a mono output adds (L + R) / 2, frame for frame.
        kp.pSrc = m_aContrib[(size_t)c].pData + off * 8;
        kernel = C == 2 ? (bRamp ? AddFloatStereoRamp : AddFloatStereo)
                        : (bRamp ? AddFloatStereoToMonoRamp : AddFloatStereoToMono);
      }
      kernel(&kp);
    }
    // Moves on only after all inputs are done, because they read the envelopes' current values and
    // play indexes for this piece.
    m_pColl->Seek(L, TRUE);
    P += L;
  }
  return S_OK;
}

// ---- IFilterAutomation ----------------------------------------------------------

HRESULT CMainMixer::GetParamCount(ULONG* pCount) {
  if (!pCount) return AudFail(E_INVALIDARG);
  *pCount = ParamCount();
  return S_OK;
}

// With 2 tracks and 1 return, indexes 0 to 3 are the tracks' volumes and pans, 4 and 5 the
// return's volume and balance, 6 and 7 the main volumes left and right. Names show track ids and
// the port counted from 1.
BOOL CMainMixer::FormatParamName(ULONG nIndex, char* pszName, int cb) const {
  if (nIndex >= ParamCount()) return FALSE;
  const int N = GetInputCount();
  const int i = (int)nIndex / 2;
  const bool bSecond = nIndex & 1;
  if (i == N)
    CParamEnvelopes::FormatName(bSecond ? IDS_DX_PARAM_MAINVOLR : IDS_DX_PARAM_MAINVOLL, pszName, cb, m_nOutputPort + 1);
  else if (i < m_nTracks)
    CParamEnvelopes::FormatName(bSecond ? IDS_DX_PARAM_TRACKPAN : IDS_DX_PARAM_TRACKVOL, pszName, cb,
                                m_aTrackId[(size_t)i] + 1);
  else
    CParamEnvelopes::FormatName(bSecond ? IDS_DX_PARAM_AUXRETBAL : IDS_DX_PARAM_AUXRETVOL, pszName, cb,
                                m_aTrackId[(size_t)i] + 1);
  return TRUE;
}

HRESULT CMainMixer::GetParamInfo(ULONG nIndex, FILTERPARAMINFO* pInfo) {
  char name[64];
  if (!pInfo || !FormatParamName(nIndex, name, (int)sizeof name)) return AudFail(E_INVALIDARG);
  CParamEnvelopes::FillInfo(pInfo, name);
  return S_OK;
}

HRESULT CMainMixer::GetParamName(ULONG nIndex, WCHAR** ppName, ULONG* pLength) {
  char name[64];
  if (!ppName || !pLength || !FormatParamName(nIndex, name, (int)sizeof name)) return AudFail(E_INVALIDARG);
  return CParamEnvelopes::CopyName(name, ppName, pLength);
}

HRESULT CMainMixer::GetParamValue(ULONG nIndex, float* pValue) {
  if (!pValue || nIndex >= ParamCount() || !m_pColl) return AudFail(E_INVALIDARG);
  *pValue = m_pColl->GetAt((int)nIndex)->GetCurrentValue();
  return S_OK;
}

HRESULT CMainMixer::SetParamValue(ULONG nIndex, float fValue) {
  CAutoLock mix(&m_csMix);
  if (nIndex >= ParamCount() || !m_pColl) return AudFail(E_INVALIDARG);
  CAutomationTrack* e = m_pColl->GetAt((int)nIndex);
  e->SetOverrideValue(fValue);
  IGraphDevices* dev = GetGraphDevices();
  // The override stays active only while the filter runs or the device scrubs. As long as it does,
  // ValueAt and Moves disregard the envelope points and the gain holds the current value.
  if (m_State != State_Running && !(dev && dev->IsScrubbing())) e->StopOverride();
  return S_OK;
}

HRESULT CMainMixer::GetParamValues(const ULONG* pIndexes, ULONG nCount, float* pValues) {
  if (!pIndexes || !pValues) return AudFail(E_INVALIDARG);
  for (ULONG i = 0; i < nCount; i++) {
    HRESULT hr = GetParamValue(pIndexes[i], &pValues[i]);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// One hold of m_csMix covers the whole set, so no other automation write falls in between;
// SetParamValue takes the same lock again on this thread. The first bad index ends the loop, and
// values set before it stay.
HRESULT CMainMixer::SetParamValues(const ULONG* pIndexes, ULONG nCount, const float* pValues) {
  CAutoLock mix(&m_csMix);
  if (!pIndexes || !pValues) return AudFail(E_INVALIDARG);
  for (ULONG i = 0; i < nCount; i++) {
    HRESULT hr = SetParamValue(pIndexes[i], pValues[i]);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CMainMixer::AddEnvelopePoints(const ULONG* pIndexes, ULONG nCount, const AUTOMATIONPOINTREC* pPoints) {
  CAutoLock mix(&m_csMix);
  return CParamEnvelopes::AddPointsTo(m_pColl, pIndexes, nCount, pPoints, GetSampleRate());
}

HRESULT CMainMixer::ClearEnvelopes(const ULONG*, ULONG) {
  CAutoLock mix(&m_csMix);
  CParamEnvelopes::ClearColl(m_pColl);
  return S_OK;
}

HRESULT CMainMixer::SetEnvelopeMode(const ULONG* pIndexes, ULONG nCount, BOOL bFollow) {
  CAutoLock mix(&m_csMix);
  return CParamEnvelopes::SetModeOf(m_pColl, pIndexes, nCount, bFollow);
}

}  // namespace sonadrive
