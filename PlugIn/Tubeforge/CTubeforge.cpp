/*
 * Filters sound buffers in place: biquad sections and a waveshaper, three tone bands, an optional
 * cabinet made of short delays, then volume and tremolo. Changes of parameters and format are
 * stored under m_lock and only set a flag; the next Process call turns them into coefficients in
 * Recompute before it enters the Run for the sample type and channel count. SetFormat comes first,
 * then StartStreaming, which makes and clears the histories that Run carries from buffer to
 * buffer. Presets and saved states both pass through ApplyBlock.
 */
#include "CTubeforge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PlugInFactories.h"
#include "TubeforgeRes.h"

const CLSID CLSID_Tubeforge = {0xEC01BED2, 0x646F, 0x11D2, {0xA2, 0xFC, 0x00, 0x10, 0x4B, 0xC9, 0x24, 0x18}};
const CLSID CLSID_TubeforgePage = {0xEC01BED3, 0x646F, 0x11D2, {0xA2, 0xFC, 0x00, 0x10, 0x4B, 0xC9, 0x24, 0x18}};

// The values are matched to the struct's fields by position, so moving a field there shifts the
// columns here. The row number is also the first value and the index into kPresetNames, and row 0
// is what a new object starts with.
const TubeforgeState CTubeforge::kPresetTable[kPresets] = {
    // preset drive bass mid treble presence volume rate depth bias model cab open off bright mono bypass
    {0, 3, 0, 0, 0, 5, 0, 50, 0, 0, 0, 1, 0, 0, 0, 0, 0},
    {1, 7.42f, 0, 0, 0, 7.16f, 0, 50, 0, 0, 0, 1, 0, 0, 1, 0, 0},
    {2, 7.81f, 0, -3.16f, 0, 7.03f, 0, 50, 0, 0, 1, 1, 0, 0, 1, 0, 0},
};

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kTiny = 1e-20f;
const UINT kPresetNames[CTubeforge::kPresets] = {IDS_PRESET_NONE, IDS_PRESET_AMERICAN, IDS_PRESET_BRITISH};

// The integer nearest to v, halves up.
int Nearest(double v) { return (int)std::floor(v + 0.5); }

// With b1 equal to a1 the gain is 1 at zero frequency and at half the rate, and G / g at cw, in
// radians a second. 1.9952623 over 0.50118726 is about 3.98, a lift of 12 dB. G also widens the
// band through t.
CTubeforge::Biquad Peak(double fs, double ck, double cw, double G, double g) {
  const double t = std::tan(ck / fs) * G, n = 1 + t * g;
  CTubeforge::Biquad q;
  q.b0 = (float)((1 + t * G) / n);
  q.b1 = q.a1 = (float)(-2 * std::cos(cw / fs) / n);
  q.b2 = (float)((1 - t * G) / n);
  q.a2 = (float)((1 - t * g) / n);
  return q;
}

// The counterpart of Peak with G and g changed over, so that it cuts at cw: 0.4466836 over
// 2.2387211 is about 0.2, or -14 dB.
CTubeforge::Biquad Bell(double fs, double cw, double qf, double G, double g) {
  const double t = std::sin(cw / fs) * qf, n = 1 + t * G;
  CTubeforge::Biquad q;
  q.b0 = (float)((1 + t * g) / n);
  q.b1 = q.a1 = (float)(-2 * std::cos(cw / fs) / n);
  q.b2 = (float)((1 - t * g) / n);
  q.a2 = (float)((1 - t * G) / n);
  return q;
}

}  // namespace

CTubeforge::CTubeforge() { ApplyBlock(kPresetTable[0]); }

HRESULT CTubeforge::QueryInterface(REFIID iid, void** out) {
  return PlugInQueryInterface(iid, out, static_cast<IInPlaceFilter*>(this), static_cast<ITubeforgeParams*>(this),
                              IID_ITubeforgeParams, static_cast<IStaticFilterPreset*>(this));
}

ULONG CTubeforge::Release() {
  // The count is kept in a local because the member is gone once delete has run.
  const int n = --m_refs;
  if (n == 0) delete this;
  return (ULONG)n;
}

HRESULT CTubeforge::GetPages(CAUUID* pages) { return PlugInOnePage(pages, CLSID_TubeforgePage); }

// --- parameters ---

HRESULT CTubeforge::PutF(float v, float TubeforgeState::*field, float lo, float hi) {
  std::lock_guard<std::mutex> lock(m_lock);
  // NaN would pass through the clamp, as its comparisons are false, and then stay in the filter
  // histories; it becomes the lower limit instead.
  m_s.*field = std::isnan(v) ? lo : std::clamp(v, lo, hi);
  // Only a flag is set, so several puts between two buffers cost one Recompute, done on the thread
  // that calls Process.
  m_bRecompute = true;
  return S_OK;
}

HRESULT CTubeforge::PutI(LONG v, int32_t TubeforgeState::*field, int32_t lo, int32_t hi) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_s.*field = std::clamp<int32_t>((int32_t)v, lo, hi);
  m_bRecompute = true;
  return S_OK;
}

HRESULT CTubeforge::PutSwitch(LONG v, int32_t TubeforgeState::*field) {
  std::lock_guard<std::mutex> lock(m_lock);
  // The value is kept as given and not reduced to 0 or 1, so a field put this way can hold other
  // numbers too.
  m_s.*field = (int32_t)v;
  m_bRecompute = true;
  return S_OK;
}

void CTubeforge::ApplyBlock(const TubeforgeState& s) {
  // Through the puts, in their order, so that every value is clamped.
  put_Preset(s.Preset);
  // PutF, PutI and PutSwitch take m_lock themselves and std::mutex is not recursive, so ApplyBlock
  // has to be called without the lock.
  put_Drive(s.Drive);
  put_Bass(s.Bass);
  put_Mid(s.Mid);
  put_Treble(s.Treble);
  put_Presence(s.Presence);
  put_Volume(s.Volume);
  put_TremoloRate(s.TremoloRate);
  put_TremoloDepth(s.TremoloDepth);
  put_Bias(s.Bias);
  put_AmpModel(s.AmpModel);
  put_Cabinet(s.Cabinet);
  put_OpenBack(s.OpenBack);
  put_OffAxis(s.OffAxis);
  put_Bright(s.Bright);
  put_Mono(s.Mono);
  put_Bypass(s.Bypass);
}

BOOL CTubeforge::GetState(void* buffer, int size) {
  // The state is the plain bytes of the struct, so the size has to match exactly; SetState
  // likewise refuses a block of another size.
  if (!buffer || size != (int)sizeof(TubeforgeState)) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  std::memcpy(buffer, &m_s, sizeof m_s);
  return TRUE;
}

BOOL CTubeforge::SetState(const void* buffer, int size) {
  if (!buffer || size != (int)sizeof(TubeforgeState)) return FALSE;
  TubeforgeState s;
  // Copied into a local first, since the caller's buffer need not be aligned for the struct. The
  // values then go in one by one rather than over m_s as a whole.
  std::memcpy(&s, buffer, sizeof s);
  ApplyBlock(s);
  return TRUE;
}

HRESULT CTubeforge::GetCount(int* count) {
  if (!count) return E_INVALIDARG;
  *count = kPresets;
  return S_OK;
}

HRESULT CTubeforge::GetName(int index, WCHAR* buffer, int chars) {
  if (index < 0 || index >= kPresets || !buffer || chars <= 0) return E_INVALIDARG;
  LoadWideInto(kPresetNames[index], buffer, chars);
  return S_OK;
}

HRESULT CTubeforge::Apply(int index) {
  if (index < 0 || index >= kPresets) return E_INVALIDARG;
  ApplyBlock(kPresetTable[index]);
  return S_OK;
}

// --- streaming ---

BOOL CTubeforge::IsFormatSupported(const WAVEFORMATEX* f) {
  if (!f || (f->nChannels != 1 && f->nChannels != 2)) return FALSE;
  // Tag 1 is integer PCM and tag 3 is float. Run has code for these two widths alone, and an
  // extensible header is refused even when it wraps one of them.
  return (f->wFormatTag == 1 && f->wBitsPerSample == 16) || (f->wFormatTag == 3 && f->wBitsPerSample == 32);
}

BOOL CTubeforge::SetFormat(const WAVEFORMATEX* f) {
  // The null test lies in IsFormatSupported and must come first, before the rate is read.
  if (!IsFormatSupported(f) || f->nSamplesPerSec < 1000 || f->nSamplesPerSec > 1000000) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  m_nRate = (int)f->nSamplesPerSec;
  m_nChannels = f->nChannels;
  m_nBits = f->wBitsPerSample;
  // A new channel count does not touch m_nStreamChannels, so Process refuses buffers until
  // StartStreaming has run again.
  m_bRecompute = true;
  return TRUE;
}

BOOL CTubeforge::StartStreaming() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_lanes) m_lanes.reset(new (std::nothrow) Lanes);
  if (!m_lanes) return FALSE;
  float* cells = reinterpret_cast<float*>(m_lanes.get());
  // Treats the histories as one array of floats and starts them at the tiny value rather than 0,
  // so the recursions begin clear of denormals. Anything but floats added to Lanes would be
  // overwritten here.
  std::fill(cells, cells + sizeof(Lanes) / sizeof(float), kTiny);
  m_nStreamChannels = m_nChannels;
  // The tremolo's period is at most a second of frames; without the room
  // its gains are computed each frame.
  const uint32_t room = (uint32_t)m_nRate + 1;
  if (m_nTremSize != room) {
    m_trem.reset(new (std::nothrow) float[room]);
    // Failing to get the table is not an error: its size becomes 0 and Run computes the gains
    // directly.
    m_nTremSize = m_trem ? room : 0;
  }
  // Run refills the table when the depth differs from this one, which it must do before reading
  // memory that is freshly allocated and unset.
  m_tremDepth = -1;   // none computed yet
  const double fs = m_nRate;
  // One-pole coefficients of the form exp(-w / fs): at 44100 this one is about 0.93. A higher rate
  // moves them closer to 1, so the corner stays at the same frequency.
  m_cb = (float)std::exp(-3123.455844 / fs);
  if (m_nRate <= 2300) {
    // These are the values that the formulas below give at 2300, exp(-3.005) = 0.0495 for the
    // first, so lower rates share them.
    m_co = 0.049539033f;
    m_cp = 0.1475992f;
  } else {
    m_co = (float)std::exp(-6911.487126 / fs);
    m_cp = (float)std::exp(-4400.485854 / fs);
  }
  const double f0[3] = {60, 600, 6000}, K[3] = {783.931, 7839.31, 78393.1};
  for (int b = 0; b < 3; b++) {
    const double w = 2 * kPi * f0[b] / fs, s = std::sin(w);
    // These parts depend on the rate alone and are worked out once per start; Recompute combines
    // them with the band gains.
    m_toneK[b] = (float)(2 * std::cos(w));
    m_toneAlpha[b] = (float)(s * std::sinh(K[b] / (fs * s)));
  }
  // At least one frame, so the tap reads an earlier output and not the cell just written. At 44100
  // it is 1.9, rounded to 2; at 8000 it would round to 0.
  m_nClosedBack = std::max(1, Nearest(fs * 0.0000434311));
  m_nCounter = 0;
  m_bRecompute = true;
  return TRUE;
}

BOOL CTubeforge::StopStreaming() {
  std::lock_guard<std::mutex> lock(m_lock);
  // No supported format has 0 channels, so Process refuses buffers until the next start. The
  // histories stay allocated for it.
  m_nStreamChannels = 0;
  return TRUE;
}

BOOL CTubeforge::GetTail(void*, int, int* written) {
  if (written) *written = 0;
  return FALSE;
}

// Called from Process with m_lock held. It resets the coefficients and ring positions but not the
// histories, so a change in mid-stream goes on from the sound so far.
void CTubeforge::Recompute() {
  const double fs = m_nRate;
  // 1. Voicing.
  for (Voicing& v : m_v) v = Voicing{};
  // With 0 the two input low-pass steps in Run pass their signal on unsmoothed; a rate above 12999
  // sets a real coefficient below.
  m_ci = 0;
  m_nCurve = 1;
  // An in of 0 marks the section as used, which is what Run tests; sections not set here pass
  // their input on.
  auto on = [&](int k, const Biquad& q, float weight) { m_v[k] = Voicing{0, weight, q}; };
  const double drive = m_s.Drive;
  if (m_s.AmpModel == 0) {
    // This model's drive grows in a straight line, 3 giving 18.06. The other one's grows with the
    // square from a base of 60, 7.81 giving about 121.
    m_fDrive = (float)(4.42 * drive + 4.8);
    const Biquad v1 = Peak(fs, 7598.6104, 15079.645, 1.9952623, 0.50118726);
    // At 7500 the tangent's argument in Peak is 7598.6 / 7500, about 1.01, still below pi / 2,
    // where the tangent would turn negative.
    if (m_nRate > 7500) on(0, v1, 1.0f);
    on(1, Peak(fs, 749.183, 1130.9734, 1.6982436, 0.58884364), 0.25f);
    on(3, Peak(fs, 665.9404, 1005.30963, 1.4288939, 0.69984204), 0.707f);
    if (m_nRate > 7500) {
      on(4, Bell(fs, 5026.5483, 0.86604714, 2.2387211, 0.4466836), 1.0f);
      on(5, v1, 0.707f);
    }
  } else {
    m_fDrive = (float)(drive * drive + 60);
    on(0, Peak(fs, 182.85376, 502.65482, 1.2589542, 0.7943101), 0.707f);
    on(3, Peak(fs, 199.54218, 376.99112, 2.2387211, 0.4466836), 0.707f);
    on(4, Bell(fs, 4712.389, 0.7987569, 1.4125376, 0.70794576), 0.707f);
    if (m_nRate > 8000) on(5, Peak(fs, 6965.393, 13823.0078125, 1.9952623, 0.50118726), 0.707f);
  }
  if (m_nRate > 12999) m_ci = (float)std::exp(-37768.23 / fs);
  // 2. Tone.
  const double gains[3] = {m_s.Bass, m_s.Mid, m_s.Treble};
  for (int b = 0; b < 3; b++) {
    // The gain at the band's centre is A squared: a setting of 10 gives A = 1.68 and a gain of
    // 2.82, which is 9 dB. A setting of 0 gives A = 1 and a flat band.
    const double A = std::pow(10.0, 0.0225 * gains[b]), alpha = m_toneAlpha[b], k = m_toneK[b];
    const double a0 = 1 + alpha / A;
    double b0 = (1 + alpha * A) / a0, b1 = -k / a0, b2 = (1 - alpha * A) / a0;
    double a1 = b1;
    if (b < 2) {
      // The first two bands are turned down by 0.707 on the input side only. Since b1 is already
      // scaled, 1.41443 brings a1 back to its full value; scaling the recursion as well would move
      // the band.
      b0 *= 0.707, b1 *= 0.707, b2 *= 0.707;
      a1 = 1.41443 * b1;
    }
    m_tone[b] = Biquad{(float)b0, (float)b1, (float)b2, (float)a1, (float)((1 - alpha / A) / a0)};
  }
  // 3. Cabinet taps.
  m_nWrite = 100;
  if (m_s.Cabinet == 0) {
    m_fDirect = 2.0f;
    for (int n = 0; n < 5; n++) m_tapGain[n] = 0, m_tapDelay[n] = 0, m_tap[n] = m_nWrite;
  } else {
    m_fDirect = 1.0f;
    static const float kGains[5] = {0.9f, 0.9f, 0.9999f, 0.99f, 0.999f};
    static const double kLow[5] = {0.000013, 0.000284, 0.000375, 0.000397, 0.00042};
    static const double kHigh[5] = {0.000013, 0.000281, 0.000364, 0.000385, 0.000395};
    const double* t = m_nRate < 46001 ? kLow : kHigh;
    for (int n = 0; n < 5; n++) {
      m_tapDelay[n] = Nearest(fs * t[n]);
      // A tap without delay would repeat the direct sound, and one equal to its neighbour would
      // count the same echo twice, so both are muted. At 8000 the delays round to 0, 2, 3, 3, 3
      // and only the second and third tap sound.
      const bool dead = m_tapDelay[n] == 0 || (n > 0 && m_tapDelay[n] == m_tapDelay[n - 1]);
      m_tapGain[n] = dead ? 0.0f : kGains[n];
      // The mask wraps a negative index round the ring and needs kRing to be a power of two.
      m_tap[n] = (m_nWrite - m_tapDelay[n]) & (kRing - 1);
    }
  }
  // The cabinet's input and output share one ring, with the output written 20 cells ahead of the
  // input.
  m_nOutWrite = 120;
  m_nClosedTap = (120 - m_nClosedBack) & (kRing - 1);
}

float CTubeforge::TremoloGain(uint32_t at) {
  // Goes from 0 to just under 1 over a period, so the gain follows half a sine. With depth 0.5 and
  // bias 0 it runs from 0.67 up to 1.17 and back.
  const double phase = (double)at / m_tremLength;
  const float depth = m_tremDepth, bias = m_tremBias;
  return (float)(depth * std::sin(kPi * phase) + 1 - depth / (0.5 * bias + 1.5));
}

// Channels sit side by side in the first two lanes of a vector, so stereo costs the same
// arithmetic as mono. Needs m_lock held, the histories allocated and Recompute done.
template <class T, int nc>
void CTubeforge::Run(T* io, int frames) {
  typedef int32_t Mask __attribute__((vector_size(16)));
  const float trate = m_s.TremoloRate * 0.001f, depth = m_s.TremoloDepth * 0.01f;
  const float volume = (float)std::pow(10.0, 0.05 * m_s.Volume);
  const float closed = m_s.OpenBack == 0 ? 1.0f : 0.0f, onAxis = m_s.OffAxis == 0 ? 1.0f : 0.0f;
  const float bright = m_s.Bright != 0 ? 1.0f : 0.0f, presence = m_s.Presence, bias = m_s.Bias;
  const float ci = m_ci, cb = m_cb, co = m_co, cp = m_cp, drive = m_fDrive;
  const double period = (double)m_nRate * trate;
  // The period in whole frames: 44100 and a rate of 50 give 2205. It is at least 1, as the places
  // below are taken modulo P.
  const uint32_t P = (uint32_t)std::max(1.0, std::trunc(period));
  const bool cabinet = m_s.Cabinet == 1;
  const int curve = m_nCurve;
  Lanes& c = *m_lanes;
  // The gains of a period kept while depth, bias and period stay.
  float* trem = P <= m_nTremSize ? m_trem.get() : nullptr;
  if (depth != 0 && trem &&
      (depth != m_tremDepth || bias != m_tremBias || P != m_nTremPeriod || period != m_tremLength)) {
    // NaN marks a gain as not yet computed. The loop fills in a place when it first comes to it,
    // so a change does not cost a whole period at once.
    std::fill(trem, trem + P, std::nanf(""));
    m_nTremPeriod = P;
  }
  // Set after the comparison above and before the loop, because TremoloGain reads these members.
  m_tremDepth = depth, m_tremBias = bias, m_tremLength = period;
  // Each lane's place in the period: (counter + P / q) mod P, q = 1 for the
  // first channel and, unless Mono, 2 for the second; kept as it counts on.
  uint32_t at[2], place[2];
  for (int ch = 0; ch < 2; ch++) {
    const uint32_t q = m_s.Mono ? 1u : (uint32_t)ch + 1;
    // With P = 2205 and Mono off, the second channel starts 1102 frames into the period, half a
    // period away from the first.
    at[ch] = m_nCounter + P / q;
    place[ch] = at[ch] % P;
  }
  // The voicing sections a block uses; the others pass their input on and
  // only keep their histories as they would.
  bool on[6];
  for (int k = 0; k < 6; k++) on[k] = m_v[k].in == 0;
  // The coefficients of the block, each in every lane.
  struct Section {
    Lane b0, b1, b2, a1, a2, out;
  } sec[6], tone[3];
  auto lanes = [](float v) { return Lane{v, v, v, v}; };
  for (int k = 0; k < 6; k++) {
    const Biquad& q = m_v[k].q;
    sec[k] = Section{lanes(q.b0), lanes(q.b1), lanes(q.b2), lanes(q.a1), lanes(q.a2), lanes(m_v[k].out)};
  }
  for (int b = 0; b < 3; b++) {
    const Biquad& q = m_tone[b];
    tone[b] = Section{lanes(q.b0), lanes(q.b1), lanes(q.b2), lanes(q.a1), lanes(q.a2), lanes(0)};
  }
  Lane taps[5];
  for (int n = 0; n < 5; n++) taps[n] = lanes(m_tapGain[n]);
  const Mask signBit = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  const Lane plus = lanes(0.707f), minus = lanes(-0.707f), top = lanes(0.999985f), tiny = lanes(kTiny);
  // A section's histories, held in locals over a pass.
  struct Hist {
    Lane x0, x1, y0, y1;
  };
  auto load = [&](const Lane* xh, const Lane* yh) { return Hist{xh[0], xh[1], yh[0], yh[1]}; };
  auto keep = [&](const Hist& h, Lane* xh, Lane* yh) { xh[0] = h.x0, xh[1] = h.x1, yh[0] = h.y0, yh[1] = h.y1; };
  // One voicing section over both lanes: a biquad step over its own
  // histories, + 1e-20 against denormals.
  auto section = [&](const Section& q, bool used, Hist& h, Lane u) {
    if (!used) {
      // No coefficient: its output is the 1e-20, and u passes on.
      h.x1 = h.x0, h.x0 = u;
      h.y1 = h.y0, h.y0 = tiny;
      return u;
    }
    const Lane y = q.b0 * u + q.b1 * h.x0 + q.b2 * h.x1 - q.a1 * h.y0 - q.a2 * h.y1 + tiny;
    h.x1 = h.x0, h.x0 = u;
    h.y1 = h.y0, h.y0 = y;
    // A section in use takes none of its input (in = 0): its weighted output.
    return q.out * y;
  };
  // The steps run a block at a time, each step (or a few) over the block
  // before the next: a frame's path through all of them is long, a step's
  // own recursion short, so the processor overlaps the frames of a step.
  // Each step sees its input in the same order and does the same
  // arithmetic as frame by frame.
  Lane buf[kBlock];
  for (int done = 0; done < frames; done += kBlock) {
    // The last block takes the remaining frames, so buffers of any length work; the histories are
    // written back after a block and carry over.
    const int n = std::min(kBlock, frames - done);
    T* p = io + (size_t)done * nc;
    {
      // 3. Input conditioning; 4. voicing before the shaper.
      Lane dc = c.dc, p1 = c.p1, p2 = c.p2;
      Hist h0 = load(c.vx[0], c.vy[0]), h1 = load(c.vx[1], c.vy[1]), h2 = load(c.vx[2], c.vy[2]);
      for (int i = 0; i < n; i++) {
        Lane x;
        if constexpr (sizeof(T) == 2)
          x = nc == 2 ? Lane{p[2 * i] / 32768.0f, p[2 * i + 1] / 32768.0f, 0, 0} : Lane{p[i] / 32768.0f, 0, 0, 0};
        else
          x = nc == 2 ? Lane{p[2 * i], p[2 * i + 1], 0, 0} : Lane{p[i], 0, 0, 0};
        // A slow average of the input, taken off in the next line so that a constant offset does
        // not reach the shaper and make it lopsided.
        dc = 0.9993f * dc + 0.0007f * x + kTiny;
        p1 = 0.4f * (x - dc) * (1 - ci) + ci * p1;
        p2 = (1 - ci) * p1 + ci * p2 + kTiny;
        Lane u = section(sec[0], on[0], h0, p2);
        u = section(sec[1], on[1], h1, u);
        buf[i] = section(sec[2], on[2], h2, u);
      }
      c.dc = dc, c.p1 = p1, c.p2 = p2;
      keep(h0, c.vx[0], c.vy[0]), keep(h1, c.vx[1], c.vy[1]), keep(h2, c.vx[2], c.vy[2]);
    }
    {
      // 5. Bright; 6. shaper: |h| below 0.999985, the sign's 0.707; 7. DC removal.
      Lane lb = c.lb, e = c.e;
      for (int i = 0; i < n; i++) {
        const Lane u = buf[i];
        // Here lb is the low-pass signal with its sign turned, so u + lb below leaves the highs,
        // and Bright adds them twice over.
        lb = cb * lb + (cb - 1) * u + kTiny;
        const Lane h = (u + 2 * bright * (u + lb)) * drive;
        // Clearing the sign bit gives the magnitude in every lane without a branch.
        const Lane a = (Lane)((Mask)h & ~signBit);
        const Lane m = top < a ? top : a, j = 1 - m, s = h >= 0 ? plus : minus;
        // Recompute picks curve 1: a magnitude of 0.5 gives 1 - 0.25 = 0.75, times 0.707, or 0.53.
        // From 0.999985 upwards the result stays at about 0.707.
        const Lane shaped = curve == 0 ? s * (1 - j * j * j * j * j * j) : curve == 1 ? s * (1 - j * j) : s * m;
        e = 0.9993f * e + 0.0007f * shaped + kTiny;
        buf[i] = shaped - e;
      }
      c.lb = lb, c.e = e;
    }
    {
      // 8. Voicing after the shaper; 9. presence.
      Hist h3 = load(c.vx[3], c.vy[3]), h4 = load(c.vx[4], c.vy[4]), h5 = load(c.vx[5], c.vy[5]);
      Lane lp = c.lp;
      for (int i = 0; i < n; i++) {
        Lane v = section(sec[3], on[3], h3, buf[i]);
        v = section(sec[4], on[4], h4, v);
        v = section(sec[5], on[5], h5, v);
        lp = cp * lp + (1 - cp) * v + kTiny;
        // The difference v - lp holds the highs; a presence of 5 adds them once more in full, and
        // 0 leaves v as it is.
        buf[i] = (v + 0.2f * presence * (v - lp)) * 0.707f;
      }
      keep(h3, c.vx[3], c.vy[3]), keep(h4, c.vx[4], c.vy[4]), keep(h5, c.vx[5], c.vy[5]);
      c.lp = lp;
    }
    {
      // 10. Tone: the sections' histories chained (a section's output
      // history is the next one's input history).
      Lane t[4][2];
      for (int b = 0; b < 4; b++) t[b][0] = c.tone[b][0], t[b][1] = c.tone[b][1];
      for (int i = 0; i < n; i++) {
        Lane z = buf[i];
        for (int b = 0; b < 3; b++) {
          const Section& q = tone[b];
          // The recursion reads t[b + 1] before the next round shifts it, so it still holds this
          // section's last two outputs. The last section has no follower, and its history is moved
          // on after the loop.
          const Lane y = q.b0 * z + q.b1 * t[b][0] + q.b2 * t[b][1] - q.a1 * t[b + 1][0] - q.a2 * t[b + 1][1] + tiny;
          t[b][1] = t[b][0];
          t[b][0] = z;
          z = y;
        }
        t[3][1] = t[3][0];
        t[3][0] = z;
        buf[i] = z;
      }
      for (int b = 0; b < 4; b++) c.tone[b][0] = t[b][0], c.tone[b][1] = t[b][1];
    }
    // 11. Cabinet; 12. output stage; 13. tremolo; 14. store.
    Lane lo = c.lo;
    for (int i = 0; i < n; i++) {
      const Lane t = buf[i];
      // The cell is written before the taps are read, because without a cabinet the taps start on
      // this same cell, with gains of 0.
      c.ring[m_nWrite] = 0.1f * t;
      Lane sum = m_fDirect * c.ring[m_nWrite];
      for (int k = 0; k < 5; k++) sum += taps[k] * c.ring[m_tap[k]];
      lo = co * lo - (1 - co) * sum + kTiny;
      const Lane cab = (sum + onAxis * (sum + lo)) * 0.707f;
      c.ring[m_nOutWrite] = cab;
      // A closed back adds the earlier output at 0.9 and lowers the level from 0.8 to 0.6 to make
      // up for it. Without a cabinet the tone stage's output is used directly.
      Lane y = cabinet ? (cab + closed * 0.903411f * c.ring[m_nClosedTap]) * (0.8f - 0.2f * closed) : 0.177828f * t;
      y *= volume;
      for (int ch = 0; ch < nc; ch++) {
        float out = y[ch];
        if (depth != 0) {
          float g;
          if (trem) {
            g = trem[place[ch]];
            // Only NaN differs from itself, so this finds the places not computed yet.
            if (g != g) trem[place[ch]] = g = TremoloGain(place[ch]);
          } else {
            g = TremoloGain(place[ch]);
          }
          out *= g;
        }
        if constexpr (sizeof(T) == 2) {
          const float w = std::trunc(out * 32768.0f);
          // Limited while still a float, since converting a value outside the integer's range is
          // undefined. Float buffers are not clipped.
          p[i * nc + ch] = (int16_t)(w >= 32767.0f ? 32767 : w <= -32768.0f ? -32768 : (int)w);
        } else {
          p[i * nc + ch] = out;
        }
      }
      // 15. The rings, the counter and the tremolo's places advance.
      m_nWrite = (m_nWrite + 1) & (kRing - 1);
      for (int& k : m_tap) k = (k + 1) & (kRing - 1);
      m_nOutWrite = (m_nOutWrite + 1) & (kRing - 1);
      m_nClosedTap = (m_nClosedTap + 1) & (kRing - 1);
      // Runs on across buffers, so the tremolo does not jump at their borders; Run derives its
      // starting places from it.
      m_nCounter++;
      for (int ch = 0; ch < 2; ch++) {
        // (at + 1) mod P, and 0 where at itself wraps past 2^32.
        place[ch] = ++at[ch] == 0 ? 0 : place[ch] + 1 == P ? 0 : place[ch] + 1;
      }
    }
    c.lo = lo;
  }
}

BOOL CTubeforge::Process(void* buffer, int frames) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Bypass leaves the sound untouched and counts as success even when nothing is streaming. The
  // histories and the tremolo stand still meanwhile.
  if (m_s.Bypass || !buffer || frames <= 0) return TRUE;
  if (m_nStreamChannels != m_nChannels) return FALSE;   // not streaming
  if (m_bRecompute) {
    // Runs under the same lock as the puts, so the coefficients come from one consistent set of
    // values for the whole buffer.
    Recompute();
    m_bRecompute = false;
  }
  // SetFormat lets through 16-bit integer and 32-bit float alone, so the other branch can take the
  // samples as float.
  if (m_nBits == 16)
    m_nChannels == 2 ? Run<int16_t, 2>(static_cast<int16_t*>(buffer), frames)
                     : Run<int16_t, 1>(static_cast<int16_t*>(buffer), frames);
  else
    m_nChannels == 2 ? Run<float, 2>(static_cast<float*>(buffer), frames)
                     : Run<float, 1>(static_cast<float*>(buffer), frames);
  return TRUE;
}
