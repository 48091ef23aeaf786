#include "CEchomere.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "EchomereRes.h"
#include "PlugInFactories.h"

const CLSID CLSID_EchomereDelay = {0xBC5658E1, 0x4CB6, 0x11D2, {0x89, 0xBC, 0x00, 0x60, 0x08, 0xC4, 0xF4, 0xC8}};
const CLSID CLSID_EchomereChorus = {0xCCBC0A41, 0x4CB6, 0x11D2, {0x89, 0xBC, 0x00, 0x60, 0x08, 0xC4, 0xF4, 0xC8}};
const CLSID CLSID_EchomereFlanger = {0xDD772EA1, 0x4CB6, 0x11D2, {0x89, 0xBC, 0x00, 0x60, 0x08, 0xC4, 0xF4, 0xC8}};
const CLSID CLSID_EchomereChorusPage = {0x8A75E325, 0xEC31, 0x11D2, {0xB2, 0xE5, 0x00, 0x60, 0x97, 0x79, 0x70, 0xE3}};
const CLSID CLSID_EchomereDelayPage = {0x8A75E326, 0xEC31, 0x11D2, {0xB2, 0xE5, 0x00, 0x60, 0x97, 0x79, 0x70, 0xE3}};
const CLSID CLSID_EchomereFlangerPage = {0x8A75E327, 0xEC31, 0x11D2, {0xB2, 0xE5, 0x00, 0x60, 0x97, 0x79, 0x70, 0xE3}};

namespace {

constexpr double kPi = 3.14159265358979323846;

// What a 16-bit sample takes back: toward zero, then saturated.
int16_t To16(float v) {
  v = std::trunc(v);
  return (int16_t)(v >= 32767.0f ? 32767 : v <= -32768.0f ? -32768 : (int)v);
}

}  // namespace

EchomereState CEchomere::Defaults(Kind kind) {
  EchomereState s{};
  s.LfoShape = kSine;
  s.DryMix = 100;
  s.WetMix = 50;
  switch (kind) {
    case kDelay:
      s.LeftDelay = s.RightDelay = 200;
      s.DelayMin = 0.01f, s.DelayMax = 5000;
      s.LeftFeedback = s.RightFeedback = 50;
      break;
    case kChorus:
      s.LeftDelay = s.RightDelay = 50;
      s.DelayMin = 20, s.DelayMax = 80;
      s.LeftFeedback = s.RightFeedback = 25;
      s.LfoDepth = 5, s.LfoRate = 0.6f;
      break;
    case kFlanger:
      s.LeftDelay = s.RightDelay = 10;
      s.DelayMin = 1, s.DelayMax = 20;
      s.LeftFeedback = s.RightFeedback = 25;
      s.LfoDepth = 0.39f, s.LfoRate = 6;
      break;
  }
  return s;
}

CEchomere::CEchomere(Kind kind) : m_kind(kind), m_s(Defaults(kind)) {
  m_ring1.reset(new (std::nothrow) float[kRing]());
  m_ring2.reset(new (std::nothrow) float[kRing]());
  for (int i = 0; i < kTable; i++) {
    m_S[i] = (float)std::sin(i * 2 * kPi / kTable);
    m_U[i] = i < 2048 ? (float)(i / 1024.0 - 1) : (float)(1 - (i - 2048) / 1024.0);
  }
  Derive();
}

HRESULT CEchomere::QueryInterface(REFIID iid, void** out) {
  return PlugInQueryInterface(iid, out, static_cast<IInPlaceFilter*>(this), static_cast<IEchomereParams*>(this),
                              IID_IEchomereParams, static_cast<IStaticFilterPreset*>(this));
}

ULONG CEchomere::Release() {
  const int n = --m_refs;
  if (n == 0) delete this;
  return (ULONG)n;
}

HRESULT CEchomere::GetPages(CAUUID* pages) {
  return PlugInOnePage(pages, m_kind == kChorus  ? CLSID_EchomereChorusPage
                              : m_kind == kDelay ? CLSID_EchomereDelayPage
                                                 : CLSID_EchomereFlangerPage);
}

// --- derived values ---

bool CEchomere::StateOk(const EchomereState& s) {
  for (float v : {s.DryMix, s.WetMix, s.LeftDelay, s.RightDelay, s.LfoDepth, s.LfoRate})
    if (!std::isfinite(v) || v < 0) return false;
  for (float v : {s.LeftFeedback, s.RightFeedback, s.CrossFeedback})
    if (!(v >= 0 && v <= 100)) return false;
  return std::isfinite(s.DelayMin) && std::isfinite(s.DelayMax);
}

void CEchomere::Derive() {
  const double rate = m_fRate;
  // Delays (with the depth) stay within the ring: at least one sample, at
  // most the ring less the two points a read takes.
  const double most = (kRing - 2) / rate;
  m_lfoRate = m_s.LfoRate;
  const double depth = std::min(m_s.LfoDepth * 0.001, most / 2);
  m_depth1 = m_depth2 = depth;
  m_fbL = m_s.LeftFeedback * 0.01;
  m_fbR = m_s.RightFeedback * 0.01;
  m_fbX = m_s.CrossFeedback * 0.01;
  m_delayL = std::min(m_s.LeftDelay * 0.001, most - depth);
  m_delayR = std::min(m_s.RightDelay * 0.001, most - depth);
  m_dry = m_s.DryMix * 0.01;
  m_wet = m_s.WetMix * 0.01;
  // The tail follows every change (of delay, feedback or mix alike). The
  // echoes fall by g per pass: 16 halvings of the longest delay's worth; a
  // wet line sounds at least its longest delay (and depth) even without
  // feedback, and a feedback near 100 % a minute at most.
  m_nLongest = (int)(std::max(m_delayL, m_delayR) * rate);
  const double g = std::max({m_fbL, m_fbR, m_fbX}) * m_wet;
  const double cap = kMaxTailSeconds * rate;
  double tail = 0;
  if (g > 1e-8 && g < 0.99)
    tail = std::trunc(-16.0 * m_nLongest / std::log2(g));
  else if (g >= 0.99)
    tail = cap;
  if (m_wet != 0) tail = std::max(tail, std::ceil((std::max(m_delayL, m_delayR) + depth) * rate) + 1);
  m_nTail = (int)std::min(tail, cap);
  m_nTailLeft = m_nTail;
  if (m_s.LfoShape != m_nLoadedShape) {
    m_nLoadedShape = m_s.LfoShape;
    const float* src = m_s.LfoShape == kSine ? m_S : m_U;
    std::memcpy(m_T, src, sizeof m_T);
    for (int k = 0; k < kTable; k++) m_R[k] = m_T[(k + 1024) % kTable];
    for (int k = 0; k < kTable; k++) m_RT[k] = Pair{m_R[k], m_T[k]};
  }
}

void CEchomere::ResetLines() {
  if (m_ring1) std::fill(m_ring1.get(), m_ring1.get() + kRing, 0.0f);
  if (m_ring2) std::fill(m_ring2.get(), m_ring2.get() + kRing, 0.0f);
  m_y1 = m_y2 = 0;
  m_w1 = m_w2 = 0;
  m_phase = 0;
}

// --- the kernel ---

double CEchomere::LfoAt(const float* table, double phase) const {
  // Linear between the two entries around the position (its floor and the
  // next), never beyond them.
  const double p = phase * kTable;
  const int k = (int)p;
  const double f = p - k;
  return table[k & (kTable - 1)] * (1 - f) + table[(k + 1) & (kTable - 1)] * f;
}

// x samples back, between the samples k = floor(x) and k + 1 back; inlined
// into the kernel's frame-by-frame loop, twice a frame.
[[gnu::always_inline]] inline float CEchomere::ReadLine(const float* ring, int w, double x) {
  const int k = (int)x;
  const double f = x - k;
  const float a = ring[(w - k) & (kRing - 1)], b = ring[(w - k - 1) & (kRing - 1)];
  return (float)(a * (1 - f) + b * f);
}

void CEchomere::PeekLfo(double* lfo1, double* lfo2) const {
  *lfo1 = LfoAt(m_R, m_phase);
  *lfo2 = LfoAt(m_T, m_phase);
}

// The two lines side by side in one pair of doubles (line 1, line 2): the
// same operations in the same order as on each alone, two at a time.
using Pair = CEchomere::Pair;

template <bool clamped, class Use>
void CEchomere::Sweep(int frames, Use use) {
  const double rate = m_fRate, step = m_lfoRate / rate;
  const Pair lo = {1.0, 1.0}, hi = {kRing - 2.0, kRing - 2.0};
  const Pair delay = {m_delayL, m_delayR}, depth = {m_depth1, m_depth2};
  double phase = m_phase;
  const Pair* table = m_RT;
  for (int i = 0; i < frames; i++) {
    // Both lines read one phase: line 1 its quarter-period rotated table.
    const double p = phase * kTable;
    const int k = (int)p;
    const double f = p - k;
    const Pair lfo = table[k & (kTable - 1)] * (1 - f) + table[(k + 1) & (kTable - 1)] * f;
    // The phase advances modulo its period, so that hours later the LFO
    // still moves in steps of the same size (below 1 the floor is 0).
    phase += step;
    if (phase >= 1) phase -= std::floor(phase);
    const Pair v = (delay + depth * lfo) * rate;
    if constexpr (clamped)
      use(i, v < lo ? lo : (hi < v ? hi : v));   // std::clamp's order
    else
      use(i, v);
  }
  m_phase = phase;
}

double CEchomere::NearestPosition() const {
  // The LFO's values lie within -1 and 1 (to a rounding): a margin far
  // beyond that rounding keeps the bound below every position computed.
  return (std::min(m_delayL - m_depth1, m_delayR - m_depth2)) * m_fRate - 1e-6;
}

double CEchomere::FarthestPosition() const {
  return (std::max(m_delayL + m_depth1, m_delayR + m_depth2)) * m_fRate + 1e-6;
}

void CEchomere::Kernel(float* lr, int frames) {
  float* r1 = m_ring1.get();
  float* r2 = m_ring2.get();
  float y1 = m_y1, y2 = m_y2;
  int w1 = m_w1, w2 = m_w2;
  const float cross = (float)m_fbX, fbL = (float)m_fbL, fbR = (float)m_fbR;
  const float wet = (float)m_wet, dry = (float)m_dry;
  // The lines' read positions a chunk at a time first, then the lines over
  // it.
  Pair x[kChunk];
  const double nearest = NearestPosition(), farthest = FarthestPosition();
  // Positions within the ring's bounds need no clamp (it would return them
  // as they are).
  const bool inside = nearest >= 1.0 && farthest <= kRing - 2.0;
  auto sweep = [&](int n, auto use) {
    if (inside)
      Sweep<false>(n, use);
    else
      Sweep<true>(n, use);
  };
  // A chunk's reads, after the previous frame's (o[0]).
  float o1[kChunk + 1], o2[kChunk + 1];
  for (int done = 0; done < frames; done += kChunk) {
    const int n = std::min(kChunk, frames - done);
    float* io = lr + 2 * (size_t)done;
    if (nearest >= n) {
      // Every read lies at least a chunk back: none sees a sample this chunk
      // writes, so the reads come first and the writes follow, each a loop
      // of its own. The same arithmetic in the same order as frame by frame.
      o1[0] = y1, o2[0] = y2;
      sweep(n, [&](int i, Pair v) { x[i] = v; });
      for (int i = 0; i < n; i++) {
        // Toward zero, as (int) does: the positions are at least 1.
        const Index k = __builtin_convertvector(x[i], Index);
        const int k1 = k[0], k2 = k[1];
        const Pair f = x[i] - __builtin_convertvector(k, Pair);
        const Pair a = {r1[(w1 + i - k1) & (kRing - 1)], r2[(w2 + i - k2) & (kRing - 1)]};
        const Pair b = {r1[(w1 + i - k1 - 1) & (kRing - 1)], r2[(w2 + i - k2 - 1) & (kRing - 1)]};
        const Pair o = a * (1 - f) + b * f;
        o1[i + 1] = (float)o[0];
        o2[i + 1] = (float)o[1];
      }
      for (int i = 0; i < n;) {
        // Up to the ring's end, the lines written in a straight run.
        const int run = std::min({n - i, kRing - w1, kRing - w2});
        float* p1 = r1 + w1;
        float* p2 = r2 + w2;
        const float* a = o1 + i;
        const float* b = o2 + i;
        float* v = io + 2 * i;
        for (int j = 0; j < run; j++) {
          p2[j] = a[j] * cross + b[j] * fbR + v[2 * j + 1];
          p1[j] = b[j + 1] * cross + a[j] * fbL + v[2 * j];
        }
        for (int j = 0; j < run; j++) {
          v[2 * j] = a[j + 1] * wet + v[2 * j] * dry;
          v[2 * j + 1] = b[j + 1] * wet + v[2 * j + 1] * dry;
        }
        i += run;
        w1 = (w1 + run) & (kRing - 1);
        w2 = (w2 + run) & (kRing - 1);
      }
      y1 = o1[n], y2 = o2[n];
      continue;
    }
    sweep(n, [&](int i, Pair v) { x[i] = v; });
    for (int i = 0; i < n; i++) {
      const float xL = io[2 * i], xR = io[2 * i + 1];
      const float read1 = ReadLine(r1, w1, x[i][0]);
      const float read2 = ReadLine(r2, w2, x[i][1]);
      r2[w2] = y1 * cross + y2 * fbR + xR;
      w2 = (w2 + 1) & (kRing - 1);
      y2 = read2;
      r1[w1] = y2 * cross + y1 * fbL + xL;
      w1 = (w1 + 1) & (kRing - 1);
      y1 = read1;
      io[2 * i] = y1 * wet + xL * dry;
      io[2 * i + 1] = y2 * wet + xR * dry;
    }
  }
  m_y1 = y1, m_y2 = y2;
  m_w1 = w1, m_w2 = w2;
}

// --- the filter ---

BOOL CEchomere::GetState(void* buffer, int size) {
  if (!buffer || size != (int)sizeof(EchomereState)) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  std::memcpy(buffer, &m_s, sizeof m_s);
  return TRUE;
}

BOOL CEchomere::SetState(const void* buffer, int size) {
  if (!buffer || size != (int)sizeof(EchomereState)) return FALSE;
  EchomereState s;
  std::memcpy(&s, buffer, sizeof s);
  // The whole block is checked before any of it is taken.
  if (!StateOk(s)) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  m_s = s;
  Derive();   // the lines play on: no reset
  return TRUE;
}

BOOL CEchomere::IsFormatSupported(const WAVEFORMATEX* f) {
  if (!f || (f->nChannels != 1 && f->nChannels != 2)) return FALSE;
  return (f->wFormatTag == 1 && f->wBitsPerSample == 16) || (f->wFormatTag == 3 && f->wBitsPerSample == 32);
}

BOOL CEchomere::SetFormat(const WAVEFORMATEX* f) {
  if (!IsFormatSupported(f) || f->nSamplesPerSec < 1000 || f->nSamplesPerSec > 1000000) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  m_fRate = f->nSamplesPerSec;
  m_nChannels = f->nChannels;
  m_nBits = f->wBitsPerSample;
  m_nWorkFrames = (int)f->nSamplesPerSec;
  m_work.reset(new (std::nothrow) float[2 * (size_t)m_nWorkFrames]());
  Derive();
  return TRUE;
}

BOOL CEchomere::StartStreaming() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_work) {
    m_nWorkFrames = (int)m_fRate;
    m_work.reset(new (std::nothrow) float[2 * (size_t)m_nWorkFrames]());
    if (!m_work) return FALSE;
  }
  if (!m_ring1 || !m_ring2) return FALSE;
  ResetLines();
  Derive();
  return TRUE;
}

BOOL CEchomere::StopStreaming() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_work.reset();
  return TRUE;
}

BOOL CEchomere::Process(void* buffer, int frames) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (frames <= 0 || m_s.Bypass) return TRUE;
  if (!buffer || !m_ring1 || !m_ring2) return FALSE;
  if (m_s.ParamsChanged) {
    Derive();
    m_s.ParamsChanged = 0;
  }
  const int nc = m_nChannels;
  if (nc == 2 && m_nBits == 32) {
    Kernel(static_cast<float*>(buffer), frames);
    return TRUE;
  }
  if (!m_work) return FALSE;
  float* w = m_work.get();
  // Through the work buffer, a second of frames at a time.
  for (int done = 0; done < frames; done += m_nWorkFrames) {
    const int n = std::min(m_nWorkFrames, frames - done);
    if (m_nBits == 16) {
      int16_t* p = static_cast<int16_t*>(buffer) + (size_t)done * nc;
      for (int i = 0; i < n; i++) {
        w[2 * i] = p[i * nc];
        w[2 * i + 1] = nc == 2 ? p[i * nc + 1] : 0.0f;
      }
      Kernel(w, n);
      for (int i = 0; i < n; i++)
        for (int c = 0; c < nc; c++) p[i * nc + c] = To16(w[2 * i + c]);
    } else {
      float* p = static_cast<float*>(buffer) + done;
      for (int i = 0; i < n; i++) {
        w[2 * i] = p[i];
        w[2 * i + 1] = 0.0f;
      }
      Kernel(w, n);
      for (int i = 0; i < n; i++) p[i] = w[2 * i];
    }
  }
  return TRUE;
}

BOOL CEchomere::GetTail(void* buffer, int room, int* written) {
  if (written) *written = 0;
  if (!buffer || room <= 0) return FALSE;
  int m = 0;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_nTailLeft <= 0) return FALSE;
    m = std::min(room, m_nTailLeft);
    m_nTailLeft -= m;
    std::memset(buffer, 0, (size_t)m * m_nChannels * (m_nBits / 8));
  }
  if (!Process(buffer, m)) return FALSE;
  if (written) *written = m;
  return TRUE;
}

// --- parameters ---

HRESULT CEchomere::PutFloat(float v, float EchomereState::*field) {
  if (!std::isfinite(v) || v < 0) return E_INVALIDARG;
  return PutParam(m_lock, m_s, field, v);
}

HRESULT CEchomere::PutFeedback(float v, float EchomereState::*field) {
  if (!(v >= 0 && v <= 100)) return E_INVALIDARG;
  return PutParam(m_lock, m_s, field, v);
}

void CEchomere::LoadPreset() {
  // "Default preset", the same for the three kinds; the page's range, the
  // reserved word and the change flag stay.
  m_s.Preset = 0;
  m_s.DryMix = 50, m_s.WetMix = 50;
  m_s.LeftDelay = m_s.RightDelay = 0.02f;
  m_s.RightFeedback = m_s.LeftFeedback = m_s.CrossFeedback = 0.2f;
  m_s.LfoDepth = 5, m_s.LfoRate = 6;
  m_s.LfoShape = kSine;
  m_s.DryWetLink = 1, m_s.DelayLink = 1;
  m_s.Bypass = 0;
}

HRESULT CEchomere::put_Preset(LONG v) {
  if (v != 0) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  LoadPreset();
  return S_OK;
}

HRESULT CEchomere::GetCount(int* count) {
  if (!count) return E_INVALIDARG;
  *count = 1;
  return S_OK;
}

HRESULT CEchomere::GetName(int index, WCHAR* buffer, int chars) {
  if (index != 0 || !buffer || chars <= 0) return E_INVALIDARG;
  LoadWideInto(IDS_DEFAULT_PRESET, buffer, chars);
  return S_OK;
}

HRESULT CEchomere::Apply(int index) {
  const HRESULT hr = put_Preset(index);
  if (SUCCEEDED(hr)) {
    std::lock_guard<std::mutex> lock(m_lock);
    Derive();
  }
  return hr;
}
