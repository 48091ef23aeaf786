/*
 * Reverberates one channel of 16-bit or float audio in place and, once the input has ended, hands
 * out the decaying tail piece by piece. Changing a parameter that the chain is built from rebuilds
 * the affected part under the lock; Process and GetTail take the same lock, so no block runs
 * through a half-built chain. The stream format and the user's setting choose between a float and
 * an integer route, which also decides the form of the filter coefficients. StartStreaming clears
 * the history, Process then takes the blocks, and GetTail is called until it returns FALSE.
 */
#include "CReverbEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PlugInFactories.h"
#include "ReverbRes.h"
#include "com/ObjBase.h"
#include "win32/Win32Profile.h"

const CLSID CLSID_Reverb = {0x1F9B6B43, 0x4CB0, 0x11D2, {0x8C, 0xE5, 0x00, 0xC0, 0x4F, 0xF6, 0x54, 0x9D}};
const CLSID CLSID_ReverbPage = {0x8A75E32D, 0xEC31, 0x11D2, {0xB2, 0xE5, 0x00, 0x60, 0x97, 0x79, 0x70, 0xE3}};

// Echo types: 0 none, 1 sparse, 2 dense.
const ReverbState CReverbEffect::kPresetTable[kPresets] = {
    //  room echo wet   dry   LPF    HPF delay decay
    {0, 0, 0.61, 0.95, 8000, -1, 17, 0.3},  {1, 2, 0.63, 0.93, 8075, -1, 17, 0.35},
    {2, 1, 0.65, 0.92, 8075, -1, 19, 0.42}, {3, 1, 0.5, 0.9, 10000, -1, 23, 0.57},
    {4, 2, 0.75, 0.87, 12000, -1, 40, 0.82}, {5, 1, 0.88, 0.8, 10000, -1, 53, 0.97},
    {6, 2, 0.95, 0.78, 10000, -1, 21, 1.85}, {7, 2, 0.99, 0.05, 10000, -1, 24, 5.0},
};
const int32_t CReverbEffect::kSparseWeights[6] = {130, 104, 81, 92, 34, 30};
// Used when the early line reports 18 taps; with any other count the six sparse weights apply, so
// the table lengths must follow the tap counts.
const int32_t CReverbEffect::kDenseWeights[18] = {107, 64, 62, 48, 48, 44, 36, 34, 24, 24, 27, 23, 23, 23, 22, 18, 21, 17};

namespace {

// Only exactly 1 is sparse: a value of 0.5 passes the range check of put_EchoType and gives the
// dense kind.
EarlyKind KindOf(double echo) {
  if (echo == 0) return EarlyKind::kNone;
  return echo == 1 ? EarlyKind::kSparse : EarlyKind::kDense;
}

// Takes 64 bits so that a sum of two 32-bit terms can be limited before it wraps; 40000 becomes
// 32767.
int16_t Clamp16(int64_t v) { return (int16_t)std::clamp<int64_t>(v, -32768, 32767); }

// Copies by field because the struct may have padding after the 4-byte RoomType while the block
// has none: 4 + 7 * 8 = 60 bytes. The order in d is the stored layout, and Deserialize must read
// it back in the same order.
void Serialize(const ReverbState& s, unsigned char* b) {
  std::memcpy(b, &s.RoomType, 4);
  const double d[7] = {s.EchoType, s.WetMix, s.DryMix, s.FreqLPF, s.FreqHPF, s.Delay, s.Decay};
  std::memcpy(b + 4, d, sizeof d);
}

ReverbState Deserialize(const unsigned char* b) {
  ReverbState s{};
  std::memcpy(&s.RoomType, b, 4);
  double d[7];
  std::memcpy(d, b + 4, sizeof d);
  s.EchoType = d[0];
  s.WetMix = d[1];
  s.DryMix = d[2];
  s.FreqLPF = d[3];
  s.FreqHPF = d[4];
  s.Delay = d[5];
  s.Decay = d[6];
  return s;
}

}  // namespace

CReverbEffect::CReverbEffect() {
  // The user's choice of the implementation for 16-bit audio, in the
  // settings folder (absent: the float path).
  m_bFloatChoice = GetPrivateProfileInt("Reverb", "FloatingPoint", 1, "QOVEX.INI") != 0;
  std::lock_guard<std::mutex> lock(m_lock);
  m_s = kPresetTable[0];
  RebuildAll();
  // Half a second up front, 22050 frames at the initial 44100 Hz, so that blocks up to that size
  // need no allocation while streaming.
  GrowBuffers(m_nRate / 2);
}

// The three casts hand over a separate pointer for each base; a caller must get the one that
// belongs to the interface it asked for.
HRESULT CReverbEffect::QueryInterface(REFIID iid, void** out) {
  return PlugInQueryInterface(iid, out, static_cast<IInPlaceFilter*>(this), static_cast<IReverbParams*>(this), IID_IReverbParams,
                              static_cast<IStaticFilterPreset*>(this));
}

ULONG CReverbEffect::Release() {
  const int n = --m_refs;
  if (n == 0) delete this;
  return (ULONG)n;
}

HRESULT CReverbEffect::GetPages(CAUUID* pages) { return PlugInOnePage(pages, CLSID_ReverbPage); }

// --- building ---

HRESULT CReverbEffect::BuildFilter() {
  // The old sections go first, so a failed design leaves no filter rather than one made for
  // another rate or corner.
  m_chain.SetFilter(nullptr, 0);
  IirSection s[CReverbChain::kMaxFilter];
  int n = 0;
  // A corner that is negative or above half the rate counts as off. The 12000 Hz low-pass of
  // preset 4 is therefore left out at 22050 Hz, where half the rate is 11025.
  const HRESULT hr = DesignReverbFilter(m_nRate, CornerInUse(m_s.FreqHPF), (int)m_s.FreqHPF,
                                        CornerInUse(m_s.FreqLPF), (int)m_s.FreqLPF, s, &n);
  if (FAILED(hr)) return hr;
  // The integer path keeps the 16.16 coefficients, the float path floats.
  if (!RunsIntegerPath()) SectionsToFloat(s, n);
  m_chain.SetFilter(s, n);
  return S_OK;
}

HRESULT CReverbEffect::BuildEarly() { return m_chain.BuildEarly(m_nRate, KindOf(m_s.EchoType), false); }

// Expects m_lock to be held, as do BuildFilter and BuildEarly; std::mutex is not recursive, so
// they must not take it themselves. The first failure skips the remaining steps and leaves
// m_bBuilt false, which makes Process and GetTail refuse to run the chain.
HRESULT CReverbEffect::RebuildAll() {
  HRESULT hr = BuildFilter();
  if (SUCCEEDED(hr)) hr = BuildEarly();
  if (SUCCEEDED(hr)) hr = m_chain.BuildAllPasses(m_nRate);
  if (SUCCEEDED(hr)) hr = m_chain.BuildCombs(m_nRate, m_s.Decay);
  m_bBuilt = SUCCEEDED(hr);
  return hr;
}

bool CReverbEffect::GrowBuffers(int frames) {
  if (frames <= m_nCapacity) return true;
  try {
    // Growing refills the buffers with zeros, so nothing that has to last from one block to the
    // next may be kept in them.
    for (auto* v : {&m_fa, &m_fb, &m_fx}) v->assign((size_t)frames, 0.0f);
    for (auto* v : {&m_ia, &m_ib, &m_ix}) v->assign((size_t)frames, 0);
  } catch (const std::bad_alloc&) {
    // Some vectors may have grown before the allocation failed. Emptying them all and setting the
    // capacity to 0 keeps the rule that each holds at least m_nCapacity elements.
    for (auto* v : {&m_fa, &m_fb, &m_fx}) v->clear();
    for (auto* v : {&m_ia, &m_ib, &m_ix}) v->clear();
    m_nCapacity = 0;
    return false;
  }
  m_nCapacity = frames;
  return true;
}

// --- the plug-in contract ---

bool CReverbEffect::StateOk(const ReverbState& s) {
  // The two corners and Delay have no range test below, so this is the check that keeps infinities
  // and NaN out of them.
  for (double v : {s.EchoType, s.WetMix, s.DryMix, s.FreqLPF, s.FreqHPF, s.Delay, s.Decay})
    if (!std::isfinite(v)) return false;
  return s.RoomType >= 0 && s.RoomType < kPresets && ReverbDecayOk(s.Decay) &&
         s.EchoType >= 0 && s.EchoType <= 2 && GainOk(s.WetMix) && GainOk(s.DryMix);
}

BOOL CReverbEffect::GetState(void* buffer, int size) {
  if (!buffer || size != kReverbStateSize) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  Serialize(m_s, static_cast<unsigned char*>(buffer));
  return TRUE;
}

BOOL CReverbEffect::SetState(const void* buffer, int size) {
  if (!buffer || size != kReverbStateSize) return FALSE;
  const ReverbState s = Deserialize(static_cast<const unsigned char*>(buffer));
  if (!StateOk(s)) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  const ReverbState old = m_s;
  m_s = s;
  if (FAILED(RebuildAll())) {
    m_s = old;
    // The failed attempt may already have replaced parts of the chain, so the old parameters are
    // built again and not merely put back.
    RebuildAll();
    return FALSE;
  }
  return TRUE;
}

BOOL CReverbEffect::IsFormatSupported(const WAVEFORMATEX* f) {
  if (!f || f->nChannels != 1) return FALSE;
  // Tag 1 is integer PCM and tag 3 is IEEE float.
  return (f->wFormatTag == 1 && f->wBitsPerSample == 16) || (f->wFormatTag == 3 && f->wBitsPerSample == 32);
}

BOOL CReverbEffect::SetFormat(const WAVEFORMATEX* f) {
  if (!IsFormatSupported(f) || f->nSamplesPerSec < 1000 || f->nSamplesPerSec > 1000000) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  const int rate = (int)f->nSamplesPerSec;
  const bool isFloat = f->wFormatTag == 3;
  // A change of sample type needs a rebuild even at the same rate: it can switch the route, and
  // the filter coefficients are stored in the form that route reads.
  if (rate == m_nRate && isFloat == m_bFloat) return TRUE;
  m_nRate = rate;
  m_bFloat = isFloat;
  return SUCCEEDED(RebuildAll());
}

BOOL CReverbEffect::StartStreaming() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_chain.Reset();
  for (auto* v : {&m_fa, &m_fb}) std::fill(v->begin(), v->end(), 0.0f);
  for (auto* v : {&m_ia, &m_ib}) std::fill(v->begin(), v->end(), 0);
  return TRUE;
}

// --- the float path ---

void CReverbEffect::MixFloat(void* buffer, const float* x, const float* y, int frames) {
  const double wet = m_s.WetMix, dry = m_s.DryMix;
  if (m_bFloat) {
    float* out = static_cast<float*>(buffer);
    // With dry at 0 the input is not read at all, and a wet gain of 1 lets the reverberated signal
    // be copied unchanged.
    if (dry != 0)
      for (int i = 0; i < frames; i++) out[i] = (float)(x[i] * dry + y[i] * wet);
    else if (wet == 1)
      std::memcpy(out, y, sizeof(float) * (size_t)frames);
    else
      for (int i = 0; i < frames; i++) out[i] = (float)(y[i] * wet);
    return;
  }
  // 16-bit: the reverberated signal back at 32767, the dry one as it came.
  int16_t* out = static_cast<int16_t*>(buffer);
  // Here x is in sample units and y is around 1 at full scale, so only y is multiplied up. With x
  // 1000, dry 0.95, y 0.01 and wet 0.61 the sum is 950 + 199.88, stored as 1149.
  if (dry != 0)
    for (int i = 0; i < frames; i++) out[i] = Clamp16((int64_t)std::trunc(y[i] * wet * 32767 + x[i] * dry));
  else if (wet == 1)
    for (int i = 0; i < frames; i++) out[i] = Clamp16((int64_t)std::trunc(y[i] * 32767.0));
  else
    for (int i = 0; i < frames; i++) out[i] = Clamp16((int64_t)std::trunc(y[i] * wet * 32767));
}

// --- the integer path ---

void CReverbEffect::FilterInt(int32_t* a, int count) {
  // The stages before may leave values beyond 16 bits; they are limited before the filter sees
  // them, and also when there are no filter sections.
  for (int i = 0; i < count; i++) a[i] = Clamp16(a[i]);
  Q16Cascade32(m_chain.filter, m_chain.filterCount, a, count);
}

void CReverbEffect::MixInt(int16_t* io, const int32_t* x, const int32_t* y, int frames) {
  // The gains become 16.16 with the rest cut off: 0.61 gives 39976 and 0.95 gives 62259. A dry
  // gain below 1/65536 ends up as 0 and takes the branches without a dry part.
  const int32_t dry16 = (int32_t)(m_s.DryMix * 65536), wet16 = (int32_t)(m_s.WetMix * 65536);
  if (dry16 != 0)
    for (int i = 0; i < frames; i++) io[i] = Clamp16((int64_t)MulQ16(x[i], dry16) + MulQ16(y[i], wet16));
  else if (wet16 == 65536)
    for (int i = 0; i < frames; i++) io[i] = Clamp16(y[i]);
  else
    for (int i = 0; i < frames; i++) io[i] = Clamp16(MulQ16(y[i], wet16));
}

// x keeps the dry input for the final mix, while a and b trade places as input and output from
// stage to stage. The result has to end in a, which FilterInt and MixInt read.
void CReverbEffect::RunInt(int16_t* io, int frames) {
  int32_t* x = m_ix.data();
  int32_t* a = m_ia.data();
  int32_t* b = m_ib.data();
  for (int i = 0; i < frames; i++) x[i] = io[i];
  if (m_chain.early) {
    const bool dense = m_chain.early->GetTapCount() == 18;
    m_chain.early->ProcessInt(dense ? kDenseWeights : kSparseWeights, x, b, frames);
  } else {
    // Without early reflections the combs are fed the input itself.
    std::memcpy(b, x, sizeof(int32_t) * (size_t)frames);
  }
  CombBankInt(m_chain.combs, b, a, frames);
  m_chain.allPass[0]->ProcessInt(a, b, frames);
  m_chain.allPass[1]->ProcessInt(b, a, frames);
  FilterInt(a, frames);
  MixInt(io, x, a, frames);
}

// Puts up to count wet samples into a, with b as scratch, and returns how many; 0 means the tail
// is over. The stages run dry in signal order: the early line, then the combs, then the two
// all-passes. A call serves one stage, and the chain's combsDone and allPassIndex remember the
// place for the next.
int CReverbEffect::TailStepInt(int32_t* a, int32_t* b, int count) {
  CReverbChain& c = m_chain;
  if (c.early && c.early->GetTailLeft() > 0) {
    const bool dense = c.early->GetTapCount() == 18;
    const int m = c.early->TailInt(dense ? kDenseWeights : kSparseWeights, b, count);
    CombBankInt(c.combs, b, a, m);
    c.allPass[0]->ProcessInt(a, b, m);
    c.allPass[1]->ProcessInt(b, a, m);
    FilterInt(a, m);
    return m;
  }
  if (!c.combsDone) {
    // The combs share a and their outputs gather there, so it must start at zero. The longest
    // answer sets m, and the sum is then divided by 6: 600 becomes 100.
    std::fill(a, a + count, 0);
    int m = 0;
    for (CComb& k : c.combs) m = std::max(m, k.TailInt(a, count));
    if (m > 0) {
      for (int i = 0; i < m; i++) a[i] /= 6;
      c.allPass[0]->ProcessInt(a, b, m);
      c.allPass[1]->ProcessInt(b, a, m);
      FilterInt(a, m);
      return m;
    }
    c.combsDone = true;
  }
  while (c.allPassIndex < 2) {
    const int m = c.allPass[c.allPassIndex]->TailInt(a, count);
    if (m > 0) {
      // What the first all-pass still holds has to go through the second; at index 1 the samples
      // come from the second itself and go straight to the filter.
      if (c.allPassIndex == 0) c.allPass[1]->ProcessInt(a, a, m);
      FilterInt(a, m);
      return m;
    }
    c.allPassIndex++;
  }
  return 0;
}

BOOL CReverbEffect::Process(void* buffer, int frames) {
  std::lock_guard<std::mutex> lock(m_lock);
  // This mix would return the input unchanged, so the buffer is left alone. The test comes before
  // the check of the chain, so such a setting succeeds even when a build has failed.
  if (m_s.WetMix == 0 && m_s.DryMix == 1) return TRUE;
  if (frames <= 0 || !buffer) return TRUE;
  if (!m_bBuilt || !m_chain.IsReady()) return FALSE;
  if (!GrowBuffers(frames)) return FALSE;
  if (RunsIntegerPath()) {
    RunInt(static_cast<int16_t*>(buffer), frames);
    return TRUE;
  }
  float* x = m_fx.data();
  if (m_bFloat) {
    std::memcpy(x, buffer, sizeof(float) * (size_t)frames);
    m_chain.Run(x, m_fa.data(), m_fb.data(), frames);
  } else {
    // The line takes the 16-bit input at 2^-15; the dry part mixes the
    // samples as they came.
    const int16_t* in = static_cast<const int16_t*>(buffer);
    for (int i = 0; i < frames; i++) x[i] = in[i] * (1.0f / 32768.0f);
    m_chain.Run(x, m_fa.data(), m_fb.data(), frames);
    // The chain has had its scaled input by now, so x is refilled in sample units for the mix:
    // 16384 went in as 0.5 and is mixed as 16384.
    for (int i = 0; i < frames; i++) x[i] = in[i];
  }
  MixFloat(buffer, x, m_fa.data(), frames);
  return TRUE;
}

BOOL CReverbEffect::GetTail(void* buffer, int room, int* written) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Set before the checks, so that a FALSE return leaves a count of 0.
  if (written) *written = 0;
  if (m_s.WetMix == 0 && m_s.DryMix == 1) return FALSE;
  if (!buffer || room <= 0 || !m_bBuilt || !m_chain.IsReady() || !GrowBuffers(room)) return FALSE;
  int m;
  if (RunsIntegerPath()) {
    // The input has ended, so the dry part is silence; a zeroed x lets the tail go through the
    // same mix as Process.
    std::fill(m_ix.begin(), m_ix.begin() + room, 0);
    m = TailStepInt(m_ia.data(), m_ib.data(), room);
    if (m > 0) MixInt(static_cast<int16_t*>(buffer), m_ix.data(), m_ia.data(), m);
  } else {
    std::fill(m_fx.begin(), m_fx.begin() + room, 0.0f);
    m = m_chain.TailStep(m_fa.data(), m_fb.data(), room);
    if (m > 0) MixFloat(buffer, m_fx.data(), m_fa.data(), m);
  }
  if (m <= 0) return FALSE;
  if (written) *written = m;
  return TRUE;
}

// --- parameters ---

HRESULT CReverbEffect::get_RoomType(LONG* v) { return GetParam(m_lock, m_s, &ReverbState::RoomType, v); }

// For values that no part of the chain is built from: nothing is rebuilt, and a new gain takes
// effect with the next block.
HRESULT CReverbEffect::PutPlain(double v, double ReverbState::*field) {
  if (!GainOk(v)) return E_INVALIDARG;
  return PutParam(m_lock, m_s, field, v);
}

HRESULT CReverbEffect::PutCorner(double v, double ReverbState::*field) {
  std::lock_guard<std::mutex> lock(m_lock);
  // The limit depends on the sample rate, so the lock is taken before the test. Negative values
  // pass, since they turn the corner off.
  if (!std::isfinite(v) || v > m_nRate / 2.0) return E_INVALIDARG;
  m_s.*field = v;
  return BuildFilter();
}

HRESULT CReverbEffect::put_Decay(double v) {
  // Outside 0.2 .. 5 s the combs' gain is unstable or undefined.
  if (!ReverbDecayOk(v)) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  m_s.Decay = v;
  // Only the combs are built from the decay, so the other stages stay as they are.
  return m_chain.BuildCombs(m_nRate, v);
}

HRESULT CReverbEffect::put_EchoType(double v) {
  // Written as a negated range so that NaN, for which both comparisons are false, is refused.
  if (!(v >= 0 && v <= 2)) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  m_s.EchoType = v;
  return BuildEarly();
}

HRESULT CReverbEffect::put_RoomType(LONG v) {
  if (v < 0 || v >= kPresets) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  // The whole set is replaced, so values put one by one before this call are lost.
  m_s = kPresetTable[v];
  return RebuildAll();
}

HRESULT CReverbEffect::GetCount(int* count) {
  if (!count) return E_INVALIDARG;
  *count = kPresets;
  return S_OK;
}

HRESULT CReverbEffect::GetName(int index, WCHAR* buffer, int chars) {
  if (index < 0 || index >= kPresets || !buffer || chars <= 0) return E_INVALIDARG;
  // The preset names must be consecutive string resources in the order of kPresetTable, or a name
  // would go with another row's values.
  LoadWideInto(IDS_PRESET_FIRST + (UINT)index, buffer, chars);
  return S_OK;
}
