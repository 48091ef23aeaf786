/*
 * A stereo or mono reverb that works on audio blocks in place. The settings live in one state
 * block, m_s, from which two CReverbChain objects are built in four stages: filter, early
 * reflections, all-passes and combs. Presets, state blocks and the put methods change m_s and
 * rebuild what depends on it, while Process picks up values written directly when ParamsChanged is
 * set. Process splits the interleaved block into channels, runs the chains and mixes wet with dry;
 * GetTail plays out what still rings afterwards. One mutex, m_lock, guards the settings, chains
 * and buffers between them.
 */
#include "CHallmere.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PlugInFactories.h"
#include "com/ObjBase.h"

const CLSID CLSID_Hallmere = {0xFEE47160, 0x4E50, 0x11D2, {0x8C, 0xE5, 0x00, 0xC0, 0x4F, 0xF6, 0x54, 0x9D}};
const CLSID CLSID_HallmerePage = {0x8A75E324, 0xEC31, 0x11D2, {0xB2, 0xE5, 0x00, 0x60, 0x97, 0x79, 0x70, 0xE3}};

// Early reflections: 0 sparse, 1 dense, 2 none.
const CHallmere::PresetRecord CHallmere::kPresetTable[kPresets] = {
    //  name  early decay value  wet   dry   high  low     bypass
    {4, 2, 0.3, 17, 0.61, 0.95, -1, 8000, 0},   {5, 1, 0.35, 17, 0.63, 0.93, -1, 8075, 0},
    {6, 0, 0.42, 19, 0.65, 0.92, -1, 8075, 0},  {7, 0, 0.57, 23, 0.5, 0.9, -1, 10000, 0},
    {8, 1, 0.82, 40, 0.75, 0.87, -1, 12000, 0}, {9, 0, 0.97, 53, 0.88, 0.8, -1, 10000, 0},
    {10, 1, 1.85, 21, 0.95, 0.78, -1, 10000, 0}, {11, 1, 5.0, 24, 0.99, 0.05, -1, 10000, 0},
};

namespace {

// The mode is stored as a double and may come from a state block, so every value has a result: 2
// is none, 0 is sparse, and anything else, 1 or 0.5 alike, is dense.
EarlyKind KindOf(double mode) {
  if (mode == 2) return EarlyKind::kNone;
  return mode == 0 ? EarlyKind::kSparse : EarlyKind::kDense;
}

}  // namespace

CHallmere::CHallmere() {
  std::lock_guard<std::mutex> lock(m_lock);
  ApplyPreset(0);
  // The defaults of a new object over preset 0's values; it is rebuilt from
  // them, so that what it plays is what its state says.
  m_s.LowPassFreq = 2000;
  // Both corners get a value here but are switched off below, so the new object filters nothing
  // until one is made active.
  m_s.HighPassFreq = 2000;
  m_s.WetMix = 0.5;
  m_s.DryMix = 0.5;
  m_s.Decay = 0.5;
  m_s.HighPassActive = m_s.LowPassActive = 0;
  m_s.Link = m_s.Bypass = m_s.ParamsChanged = m_s.LinkMirror = 0;
  RebuildAll();
  // The values the first flagged Process compares with. The early mode is recorded as -1, which no
  // preset uses, so if filter and decay still match, that first comparison rebuilds the early
  // reflections.
  m_rec = Recorded{0.5, 2000, 2000, 0, 0, 0.5, 0.5, -1, 0, 0};
  // Half a second of room up front, so that blocks up to that length don't allocate memory while
  // audio is playing.
  GrowBuffers(m_nRate / 2);
}

HRESULT CHallmere::QueryInterface(REFIID iid, void** out) {
  return PlugInQueryInterface(iid, out, static_cast<IInPlaceFilter*>(this), static_cast<IHallmereParams*>(this), IID_IHallmereParams,
                              static_cast<IStaticFilterPreset*>(this));
}

// The new count is kept in a local because m_refs can't be read once the object has deleted
// itself.
ULONG CHallmere::Release() {
  const int n = --m_refs;
  if (n == 0) delete this;
  return (ULONG)n;
}

HRESULT CHallmere::GetPages(CAUUID* pages) { return PlugInOnePage(pages, CLSID_HallmerePage); }

// --- building ---

void CHallmere::ApplyPreset(int index) {
  // Writes the settings alone; the caller has checked the index, holds the lock and rebuilds
  // afterwards.
  const PresetRecord& p = kPresetTable[index];
  m_s.Preset = index;
  m_s.EarlyReflections = p.early;
  m_s.Decay = p.decay;
  m_s.PresetValue = p.value;
  m_s.WetMix = p.wet;
  m_s.DryMix = p.dry;
  m_s.HighPassFreq = p.highPass;
  m_s.LowPassFreq = p.lowPass;
  m_s.Bypass = p.bypass;
  // A corner of -1 in the table means that filter is off. Preset 0 has -1 and 8000, so its
  // high-pass is inactive and its low-pass active.
  m_s.HighPassActive = p.highPass > 0 ? 1 : 0;
  m_s.LowPassActive = p.lowPass > 0 ? 1 : 0;
}

HRESULT CHallmere::BuildFilter() {
  // Both chains lose their filter first, so a design that fails leaves them without one instead of
  // with the old one.
  for (CReverbChain& c : m_chain) c.SetFilter(nullptr, 0);
  // A corner above half the rate (a preset's or a state block's) is
  // designed at half the rate.
  const double half = m_nRate / 2.0;
  IirSection s[CReverbChain::kMaxFilter];
  int n = 0;
  // The cap applies to the design alone; m_s keeps the corner as set. At a rate of 16000 a corner
  // of 10000 is designed at 8000, and once SetFormat raises the rate to 44100 it is designed at
  // 10000 again.
  const HRESULT hr = DesignReverbFilter(m_nRate, m_s.HighPassActive != 0, (int)std::min(half, m_s.HighPassFreq),
                                        m_s.LowPassActive != 0, (int)std::min(half, m_s.LowPassFreq), s, &n);
  if (FAILED(hr)) return hr;
  SectionsToFloat(s, n);
  for (CReverbChain& c : m_chain) c.SetFilter(s, n);
  return S_OK;
}

// The last argument marks the right channel, whose reflections differ from the left's.
HRESULT CHallmere::BuildEarly() {
  for (int ch = 0; ch < 2; ch++)
    if (HRESULT hr = m_chain[ch].BuildEarly(m_nRate, KindOf(m_s.EarlyReflections), ch == 1); FAILED(hr)) return hr;
  return S_OK;
}

// The all-passes depend on the rate and on no setting, so the put methods for single values never
// call this.
HRESULT CHallmere::BuildAllPasses() {
  for (CReverbChain& c : m_chain)
    if (HRESULT hr = c.BuildAllPasses(m_nRate); FAILED(hr)) return hr;
  return S_OK;
}

HRESULT CHallmere::BuildCombs() {
  for (CReverbChain& c : m_chain)
    if (HRESULT hr = c.BuildCombs(m_nRate, m_s.Decay); FAILED(hr)) return hr;
  return S_OK;
}

// Builds the four stages in order and stops at the first failure. m_bBuilt then stays false, and
// Process and GetTail refuse to run the chains until a later full rebuild succeeds.
HRESULT CHallmere::RebuildAll() {
  m_nRebuilds++;
  HRESULT hr = BuildFilter();
  if (SUCCEEDED(hr)) hr = BuildEarly();
  if (SUCCEEDED(hr)) hr = BuildAllPasses();
  if (SUCCEEDED(hr)) hr = BuildCombs();
  m_bBuilt = SUCCEEDED(hr);
  return hr;
}

void CHallmere::Record() {
  // The values are matched to the fields of Recorded by position, so the order here must follow
  // its declaration.
  m_rec = Recorded{m_s.Decay,  m_s.HighPassFreq, m_s.LowPassFreq,        m_s.HighPassActive, m_s.LowPassActive,
                   m_s.WetMix, m_s.DryMix,       m_s.EarlyReflections, m_s.Preset,         m_s.Bypass};
}

bool CHallmere::GrowBuffers(int frames) {
  // The buffers grow and never shrink. Growing fills them with zeros, so nothing may be kept in
  // them across this call.
  if (frames <= m_nCapacity) return true;
  try {
    for (int ch = 0; ch < 2; ch++) {
      m_a[ch].assign((size_t)frames, 0.0f);
      m_b[ch].assign((size_t)frames, 0.0f);
      m_x[ch].assign((size_t)frames, 0.0f);
    }
  } catch (const std::bad_alloc&) {
    // All six buffers are emptied and the capacity set to 0, so the channels stay alike and the
    // next call tries again.
    for (int ch = 0; ch < 2; ch++) m_a[ch].clear(), m_b[ch].clear(), m_x[ch].clear();
    m_nCapacity = 0;
    return false;
  }
  m_nCapacity = frames;
  return true;
}

// --- the plug-in contract ---

bool CHallmere::StateOk(const HallmereState& s) {
  for (double v : {s.EarlyReflections, s.PresetValue, s.LowPassFreq, s.HighPassFreq, s.WetMix, s.DryMix, s.Decay})
    if (!std::isfinite(v)) return false;
  // The corners and the early mode need only be finite: BuildFilter caps a high corner at half the
  // rate, and KindOf gives every number a kind. The preset index must be in the table, and decay
  // and gains in their ranges.
  return s.Preset >= 0 && s.Preset < kPresets && ReverbDecayOk(s.Decay) && GainOk(s.WetMix) &&
         GainOk(s.DryMix);
}

BOOL CHallmere::GetState(void* buffer, int size) {
  if (!buffer || size != (int)sizeof(HallmereState)) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  std::memcpy(buffer, &m_s, sizeof m_s);
  return TRUE;
}

BOOL CHallmere::SetState(const void* buffer, int size) {
  if (!buffer || size != (int)sizeof(HallmereState)) return FALSE;
  // Copied out first, so that the values checked are the values taken and the caller's buffer
  // needs no alignment.
  HallmereState s;
  std::memcpy(&s, buffer, sizeof s);
  // The whole block is checked before any of it is taken.
  if (!StateOk(s)) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  const HallmereState old = m_s;
  m_s = s;
  if (FAILED(RebuildAll())) {
    // The old settings come back and the chains are built from them again, as the failed attempt
    // may have replaced some stages.
    m_s = old;
    RebuildAll();
    return FALSE;
  }
  return TRUE;
}

BOOL CHallmere::IsFormatSupported(const WAVEFORMATEX* f) {
  if (!f || (f->nChannels != 1 && f->nChannels != 2)) return FALSE;
  // Tag 1 is integer PCM, taken at 16 bits; tag 3 is floating point, taken at 32 bits.
  return (f->wFormatTag == 1 && f->wBitsPerSample == 16) || (f->wFormatTag == 3 && f->wBitsPerSample == 32);
}

BOOL CHallmere::SetFormat(const WAVEFORMATEX* f) {
  if (!IsFormatSupported(f) || f->nSamplesPerSec < 1000 || f->nSamplesPerSec > 1000000) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  const int rate = (int)f->nSamplesPerSec, bits = f->wBitsPerSample;
  m_nChannels = f->nChannels;
  if (!GrowBuffers(rate / 2)) return FALSE;
  // A change between mono and stereo alone needs no rebuild, because both chains are always built.
  if (rate == m_nRate && bits == m_nBits) return TRUE;
  m_nRate = rate;
  m_nBits = bits;
  return SUCCEEDED(RebuildAll());
}

BOOL CHallmere::StartStreaming() {
  std::lock_guard<std::mutex> lock(m_lock);
  // Clears what the last play left ringing, so it isn't heard at the start of the next. m_x needs
  // no clearing: Split or GetTail fills it before it is read.
  for (CReverbChain& c : m_chain) c.Reset();
  for (int ch = 0; ch < 2; ch++) {
    std::fill(m_a[ch].begin(), m_a[ch].end(), 0.0f);
    std::fill(m_b[ch].begin(), m_b[ch].end(), 0.0f);
  }
  return TRUE;
}

void CHallmere::Split(const void* buffer, int frames) {
  // Frames are interleaved: in stereo, the right sample of frame 3 is in[7]. 16-bit samples keep
  // their own scale as floats, up to 32768, and Join writes them back without scaling.
  const int nc = m_nChannels;
  if (m_nBits == 16) {
    const int16_t* in = static_cast<const int16_t*>(buffer);
    for (int ch = 0; ch < nc; ch++)
      for (int i = 0; i < frames; i++) m_x[ch][i] = in[i * nc + ch];
  } else {
    const float* in = static_cast<const float*>(buffer);
    for (int ch = 0; ch < nc; ch++)
      for (int i = 0; i < frames; i++) m_x[ch][i] = in[i * nc + ch];
  }
}

void CHallmere::Join(void* buffer, int frames) const {
  const int nc = m_nChannels;
  if (m_nBits == 16) {
    int16_t* out = static_cast<int16_t*>(buffer);
    for (int ch = 0; ch < nc; ch++)
      for (int i = 0; i < frames; i++) {
        // Toward zero, then saturated (a loud reverb clips rather than wraps).
        const float v = std::trunc(m_x[ch][i]);
        // For example 40000.7 becomes 32767, and -1.9 becomes -1.
        out[i * nc + ch] = (int16_t)(v >= 32767.0f ? 32767 : v <= -32768.0f ? -32768 : (int)v);
      }
  } else {
    float* out = static_cast<float*>(buffer);
    for (int ch = 0; ch < nc; ch++)
      for (int i = 0; i < frames; i++) out[i * nc + ch] = m_x[ch][i];
  }
}

void CHallmere::MixJoin(void* buffer, int frames) const {
  // The mix of Mix and the conversion of Join in one pass per channel.
  const int nc = m_nChannels;
  const double wet = m_s.WetMix, dry = m_s.DryMix;
  // Mode 0 mixes in the dry signal, 1 scales the wet alone, 2 passes the reverb unchanged. With
  // both gains 0.5, a reverb sample of 1000 and a dry one of 3001 give 2000.5, stored as 2000 at
  // 16 bits. Changes here must be matched in Mix and Join, which GetTail uses.
  const int mode = dry != 0 ? 0 : wet != 1 ? 1 : 2;
  for (int ch = 0; ch < nc; ch++) {
    const float* x = m_x[ch].data();
    const float* r = m_a[ch].data();
    auto mixed = [&](int i) {
      return mode == 0 ? (float)(wet * r[i] + dry * x[i]) : mode == 1 ? (float)(wet * r[i]) : r[i];
    };
    if (m_nBits == 16) {
      int16_t* out = static_cast<int16_t*>(buffer);
      for (int i = 0; i < frames; i++) {
        const float v = std::trunc(mixed(i));
        out[i * nc + ch] = (int16_t)(v >= 32767.0f ? 32767 : v <= -32768.0f ? -32768 : (int)v);
      }
    } else {
      float* out = static_cast<float*>(buffer);
      for (int i = 0; i < frames; i++) out[i * nc + ch] = mixed(i);
    }
  }
}

void CHallmere::Mix(float* x, const float* r, int count) const {
  const double wet = m_s.WetMix, dry = m_s.DryMix;
  if (dry != 0) {
    for (int i = 0; i < count; i++) x[i] = (float)(wet * r[i] + dry * x[i]);
  } else if (wet != 1) {
    for (int i = 0; i < count; i++) x[i] = (float)(wet * r[i]);
  } else {
    std::memcpy(x, r, sizeof(float) * (size_t)count);
  }
}

BOOL CHallmere::Process(void* buffer, int frames) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Bypass leaves the buffer as it came. It returns before the ParamsChanged check, so values
  // written meanwhile are taken up by the first block after bypass ends.
  if (frames <= 0 || !buffer || m_s.Bypass) return TRUE;
  if (m_s.ParamsChanged) {
    // The page wrote values without the puts' rebuilds: the one that
    // matters is made now.
    if (m_s.HighPassActive != m_rec.highActive || m_s.LowPassActive != m_rec.lowActive ||
        m_s.HighPassFreq != m_rec.highPass || m_s.LowPassFreq != m_rec.lowPass)
      BuildFilter();
    else if (m_s.Decay != m_rec.decay)
      BuildCombs();
    else if (m_s.EarlyReflections != m_rec.early)
      BuildEarly();
    Record();
    m_s.ParamsChanged = 0;
  }
  // No reverb and the dry signal at full gain is the input itself, so the block is left alone.
  // This comes before the check below and so works without built chains.
  if (m_s.WetMix == 0 && m_s.DryMix == 1) return TRUE;
  if (!m_bBuilt || !m_chain[0].IsReady() || !m_chain[1].IsReady()) return FALSE;
  if (!GrowBuffers(frames)) return FALSE;
  Split(buffer, frames);
  // A mono chain applies its filter inside Run. In stereo Run is told to leave it out, and
  // FilterPair then filters both channels together.
  const bool stereo = m_nChannels == 2;
  for (int ch = 0; ch < m_nChannels; ch++)
    m_chain[ch].Run(m_x[ch].data(), m_a[ch].data(), m_b[ch].data(), frames, !stereo);
  if (stereo) CReverbChain::FilterPair(m_chain[0], m_chain[1], m_a[0].data(), m_a[1].data(), frames);
  MixJoin(buffer, frames);
  return TRUE;
}

BOOL CHallmere::GetTail(void* buffer, int room, int* written) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Set before any return, so a caller that gets FALSE also reads a length of 0.
  if (written) *written = 0;
  if (m_s.WetMix == 0 && m_s.DryMix == 1) return FALSE;
  if (!buffer || room <= 0 || !m_bBuilt || !m_chain[0].IsReady() || !m_chain[1].IsReady()) return FALSE;
  if (!GrowBuffers(room)) return FALSE;
  // Each channel plays its own progress (the right one's taps are longer);
  // the block is as long as the longer run, the shorter one padded with
  // silence.
  int produced = 0;
  for (int ch = 0; ch < m_nChannels; ch++) {
    // The whole room is silenced first, and Mix then writes just the m frames this channel
    // produced. If the left gives 300 frames and the right 512, the block has 512 and the left's
    // last 212 are silent.
    std::fill(m_x[ch].begin(), m_x[ch].begin() + room, 0.0f);
    const int m = m_chain[ch].TailStep(m_a[ch].data(), m_b[ch].data(), room);
    Mix(m_x[ch].data(), m_a[ch].data(), m);
    produced = std::max(produced, m);
  }
  if (produced == 0) return FALSE;
  Join(buffer, produced);
  if (written) *written = produced;
  return TRUE;
}

// --- parameters ---

HRESULT CHallmere::PutGain(double v, double HallmereState::*field) {
  // The gains are applied while mixing, so a new one needs no rebuild.
  if (!GainOk(v)) return E_INVALIDARG;
  return PutParam(m_lock, m_s, field, v);
}

HRESULT CHallmere::PutCorner(double v, double HallmereState::*field) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Checked under the lock because the rate may change. Unlike a preset's corner, one above half
  // the rate is refused: at 44100, 22050 is accepted and 22051 is not.
  if (!std::isfinite(v) || v > m_nRate / 2.0) return E_INVALIDARG;
  m_s.*field = v;
  return BuildFilter();
}

HRESULT CHallmere::put_Decay(double v) {
  // Outside 0.2 .. 5 s the combs' gain is unstable or undefined.
  if (!ReverbDecayOk(v)) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  m_s.Decay = v;
  return BuildCombs();
}

HRESULT CHallmere::put_PresetValue(double v) {
  if (!std::isfinite(v)) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  // Stored for the state block only; no stage is built from it.
  m_s.PresetValue = v;
  return S_OK;
}

HRESULT CHallmere::put_EarlyReflections(double v) {
  if (!std::isfinite(v)) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  m_s.EarlyReflections = v;
  return BuildEarly();
}

HRESULT CHallmere::put_Preset(LONG v) {
  if (v < 0 || v >= kPresets) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  // A preset also replaces the mix, the decay and the bypass switch, so every stage is built
  // again.
  ApplyPreset((int)v);
  return RebuildAll();
}

HRESULT CHallmere::GetCount(int* count) {
  if (!count) return E_INVALIDARG;
  *count = kPresets;
  return S_OK;
}

HRESULT CHallmere::GetName(int index, WCHAR* buffer, int chars) {
  if (index < 0 || index >= kPresets || !buffer || chars <= 0) return E_INVALIDARG;
  const WCHAR* name = LoadWideString(kPresetTable[index].nameId);
  // Room is kept for the closing zero: with chars = 4 at most three characters are copied, and
  // with 1 the result is an empty string.
  int n = 0;
  for (; n < chars - 1 && name[n]; n++) buffer[n] = name[n];
  buffer[n] = 0;
  return S_OK;
}
