#include "CTubeforge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PlugInFactories.h"
#include "TubeforgeRes.h"

const CLSID CLSID_Tubeforge = {0xEC01BED2, 0x646F, 0x11D2, {0xA2, 0xFC, 0x00, 0x10, 0x4B, 0xC9, 0x24, 0x18}};
const CLSID CLSID_TubeforgePage = {0xEC01BED3, 0x646F, 0x11D2, {0xA2, 0xFC, 0x00, 0x10, 0x4B, 0xC9, 0x24, 0x18}};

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

CTubeforge::Biquad Peak(double fs, double ck, double cw, double G, double g) {
  const double t = std::tan(ck / fs) * G, n = 1 + t * g;
  CTubeforge::Biquad q;
  q.b0 = (float)((1 + t * G) / n);
  q.b1 = q.a1 = (float)(-2 * std::cos(cw / fs) / n);
  q.b2 = (float)((1 - t * G) / n);
  q.a2 = (float)((1 - t * g) / n);
  return q;
}

CTubeforge::Biquad Bell(double fs, double cw, double qf, double G, double g) {
  const double t = std::sin(cw / fs) * qf, n = 1 + t * G;
  CTubeforge::Biquad q;
  q.b0 = (float)((1 + t * g) / n);
  q.b1 = q.a1 = (float)(-2 * std::cos(cw / fs) / n);
  q.b2 = (float)((1 - t * g) / n);
  q.a2 = (float)((1 - t * G) / n);
  return q;
}

// One biquad step over its own histories; + 1e-20 against denormals.
inline float Step(const CTubeforge::Biquad& q, float x, float* xh, float* yh) {
  const float y = q.b0 * x + q.b1 * xh[0] + q.b2 * xh[1] - q.a1 * yh[0] - q.a2 * yh[1] + kTiny;
  xh[1] = xh[0];
  xh[0] = x;
  yh[1] = yh[0];
  yh[0] = y;
  return y;
}

}  // namespace

CTubeforge::CTubeforge() { ApplyBlock(kPresetTable[0]); }

HRESULT CTubeforge::QueryInterface(REFIID iid, void** out) {
  return PlugInQueryInterface(iid, out, static_cast<IInPlaceFilter*>(this), static_cast<ITubeforgeParams*>(this),
                              IID_ITubeforgeParams, static_cast<IStaticFilterPreset*>(this));
}

ULONG CTubeforge::Release() {
  const int n = --m_refs;
  if (n == 0) delete this;
  return (ULONG)n;
}

HRESULT CTubeforge::GetPages(CAUUID* pages) { return PlugInOnePage(pages, CLSID_TubeforgePage); }

// --- parameters ---

HRESULT CTubeforge::PutF(float v, float TubeforgeState::*field, float lo, float hi) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_s.*field = std::isnan(v) ? lo : std::clamp(v, lo, hi);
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
  m_s.*field = (int32_t)v;
  m_bRecompute = true;
  return S_OK;
}

void CTubeforge::ApplyBlock(const TubeforgeState& s) {
  // Through the puts, in their order, so that every value is clamped.
  put_Preset(s.Preset);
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
  if (!buffer || size != (int)sizeof(TubeforgeState)) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  std::memcpy(buffer, &m_s, sizeof m_s);
  return TRUE;
}

BOOL CTubeforge::SetState(const void* buffer, int size) {
  if (!buffer || size != (int)sizeof(TubeforgeState)) return FALSE;
  TubeforgeState s;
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
  return (f->wFormatTag == 1 && f->wBitsPerSample == 16) || (f->wFormatTag == 3 && f->wBitsPerSample == 32);
}

BOOL CTubeforge::SetFormat(const WAVEFORMATEX* f) {
  if (!IsFormatSupported(f) || f->nSamplesPerSec < 1000 || f->nSamplesPerSec > 1000000) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  m_nRate = (int)f->nSamplesPerSec;
  m_nChannels = f->nChannels;
  m_nBits = f->wBitsPerSample;
  m_bRecompute = true;
  return TRUE;
}

BOOL CTubeforge::StartStreaming() {
  std::lock_guard<std::mutex> lock(m_lock);
  Channel c;
  float* cells = reinterpret_cast<float*>(&c);
  std::fill(cells, cells + sizeof c / sizeof(float), kTiny);
  m_ch.assign((size_t)m_nChannels, c);
  const double fs = m_nRate;
  m_cb = (float)std::exp(-3123.455844 / fs);
  if (m_nRate <= 2300) {
    m_co = 0.049539033f;
    m_cp = 0.1475992f;
  } else {
    m_co = (float)std::exp(-6911.487126 / fs);
    m_cp = (float)std::exp(-4400.485854 / fs);
  }
  const double f0[3] = {60, 600, 6000}, K[3] = {783.931, 7839.31, 78393.1};
  for (int b = 0; b < 3; b++) {
    const double w = 2 * kPi * f0[b] / fs, s = std::sin(w);
    m_toneK[b] = (float)(2 * std::cos(w));
    m_toneAlpha[b] = (float)(s * std::sinh(K[b] / (fs * s)));
  }
  m_nClosedBack = std::max(1, Nearest(fs * 0.0000434311));
  m_nCounter = 0;
  m_bRecompute = true;
  return TRUE;
}

BOOL CTubeforge::StopStreaming() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_ch.clear();
  return TRUE;
}

BOOL CTubeforge::GetTail(void*, int, int* written) {
  if (written) *written = 0;
  return FALSE;
}

void CTubeforge::Recompute() {
  const double fs = m_nRate;
  // 1. Voicing.
  for (Voicing& v : m_v) v = Voicing{};
  m_ci = 0;
  m_nCurve = 1;
  auto on = [&](int k, const Biquad& q, float weight) { m_v[k] = Voicing{0, weight, q}; };
  const double drive = m_s.Drive;
  if (m_s.AmpModel == 0) {
    m_fDrive = (float)(4.42 * drive + 4.8);
    const Biquad v1 = Peak(fs, 7598.6104, 15079.645, 1.9952623, 0.50118726);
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
    const double A = std::pow(10.0, 0.0225 * gains[b]), alpha = m_toneAlpha[b], k = m_toneK[b];
    const double a0 = 1 + alpha / A;
    double b0 = (1 + alpha * A) / a0, b1 = -k / a0, b2 = (1 - alpha * A) / a0;
    double a1 = b1;
    if (b < 2) {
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
      const bool dead = m_tapDelay[n] == 0 || (n > 0 && m_tapDelay[n] == m_tapDelay[n - 1]);
      m_tapGain[n] = dead ? 0.0f : kGains[n];
      m_tap[n] = (m_nWrite - m_tapDelay[n]) & (kRing - 1);
    }
  }
  m_nOutWrite = 120;
  m_nClosedTap = (120 - m_nClosedBack) & (kRing - 1);
}

template <class T>
void CTubeforge::Run(T* io, int frames) {
  const float trate = m_s.TremoloRate * 0.001f, depth = m_s.TremoloDepth * 0.01f;
  const float volume = (float)std::pow(10.0, 0.05 * m_s.Volume);
  const float closed = m_s.OpenBack == 0 ? 1.0f : 0.0f, onAxis = m_s.OffAxis == 0 ? 1.0f : 0.0f;
  const float bright = m_s.Bright != 0 ? 1.0f : 0.0f, presence = m_s.Presence, bias = m_s.Bias;
  const float ci = m_ci, cb = m_cb, co = m_co, cp = m_cp, drive = m_fDrive;
  const double period = (double)m_nRate * trate;
  const uint32_t P = (uint32_t)std::max(1.0, std::trunc(period));
  const int nc = m_nChannels;
  for (int i = 0; i < frames; i++) {
    for (int chn = 0; chn < nc; chn++) {
      Channel& c = m_ch[(size_t)chn];
      float x;
      if constexpr (sizeof(T) == 2)
        x = io[i * nc + chn] / 32768.0f;
      else
        x = io[i * nc + chn];
      // 3. Input conditioning.
      c.dc = 0.9993f * c.dc + 0.0007f * x + kTiny;
      c.p1 = 0.4f * (x - c.dc) * (1 - ci) + ci * c.p1;
      c.p2 = (1 - ci) * c.p1 + ci * c.p2 + kTiny;
      // 4. Voicing before the shaper.
      float u = c.p2;
      for (int k = 0; k < 3; k++) u = m_v[k].in * u + m_v[k].out * Step(m_v[k].q, u, c.vx[k], c.vy[k]);
      // 5. Bright.
      c.lb = cb * c.lb + (cb - 1) * u + kTiny;
      const float h = (u + 2 * bright * (u + c.lb)) * drive;
      // 6. Shaper.
      const float m = std::min(std::fabs(h), 0.999985f), j = 1 - m, s = h >= 0 ? 0.707f : -0.707f;
      const float shaped = m_nCurve == 0 ? s * (1 - j * j * j * j * j * j) : m_nCurve == 1 ? s * (1 - j * j) : s * m;
      // 7. DC removal.
      c.e = 0.9993f * c.e + 0.0007f * shaped + kTiny;
      float v = shaped - c.e;
      // 8. Voicing after the shaper.
      for (int k = 3; k < 6; k++) v = m_v[k].in * v + m_v[k].out * Step(m_v[k].q, v, c.vx[k], c.vy[k]);
      // 9. Presence.
      c.lp = cp * c.lp + (1 - cp) * v + kTiny;
      float z = (v + 0.2f * presence * (v - c.lp)) * 0.707f;
      // 10. Tone: the sections' histories chained.
      for (int b = 0; b < 3; b++) {
        const Biquad& q = m_tone[b];
        float* xin = c.tone[b];
        float* yout = c.tone[b + 1];
        const float y = q.b0 * z + q.b1 * xin[0] + q.b2 * xin[1] - q.a1 * yout[0] - q.a2 * yout[1] + kTiny;
        xin[1] = xin[0];
        xin[0] = z;
        z = y;
      }
      c.tone[3][1] = c.tone[3][0];
      c.tone[3][0] = z;
      const float t = z;
      // 11. Cabinet.
      c.ring[m_nWrite] = 0.1f * t;
      float sum = m_fDirect * c.ring[m_nWrite];
      for (int n = 0; n < 5; n++) sum += m_tapGain[n] * c.ring[m_tap[n]];
      c.lo = co * c.lo - (1 - co) * sum + kTiny;
      const float cab = (sum + onAxis * (sum + c.lo)) * 0.707f;
      c.ring[m_nOutWrite] = cab;
      // 12. Output stage.
      float y = m_s.Cabinet == 1 ? (cab + closed * 0.903411f * c.ring[m_nClosedTap]) * (0.8f - 0.2f * closed)
                                 : 0.177828f * t;
      y *= volume;
      // 13. Tremolo.
      if (depth != 0) {
        const uint32_t q = m_s.Mono ? 1u : (uint32_t)chn + 1;
        const double phase = (double)((m_nCounter + P / q) % P) / period;
        y *= (float)(depth * std::sin(kPi * phase) + 1 - depth / (0.5 * bias + 1.5));
      }
      // 14. Store.
      if constexpr (sizeof(T) == 2) {
        const float w = std::trunc(y * 32768.0f);
        io[i * nc + chn] = (int16_t)(w >= 32767.0f ? 32767 : w <= -32768.0f ? -32768 : (int)w);
      } else {
        io[i * nc + chn] = y;
      }
    }
    // 15. The rings and the counter advance.
    m_nWrite = (m_nWrite + 1) & (kRing - 1);
    for (int& p : m_tap) p = (p + 1) & (kRing - 1);
    m_nOutWrite = (m_nOutWrite + 1) & (kRing - 1);
    m_nClosedTap = (m_nClosedTap + 1) & (kRing - 1);
    m_nCounter++;
  }
}

BOOL CTubeforge::Process(void* buffer, int frames) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_s.Bypass || !buffer || frames <= 0) return TRUE;
  if (m_ch.size() != (size_t)m_nChannels) return FALSE;   // not streaming
  if (m_bRecompute) {
    Recompute();
    m_bRecompute = false;
  }
  if (m_nBits == 16)
    Run(static_cast<int16_t*>(buffer), frames);
  else
    Run(static_cast<float*>(buffer), frames);
  return TRUE;
}
