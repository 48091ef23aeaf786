/*
 * Filters audio blocks in place through a chain of second-order sections, one per band, in mono or
 * stereo. The settings live in one state block, and CBandDesigner turns them into the coefficients
 * that Run applies. SetFormat comes before StartStreaming, which builds the designer for that
 * rate, designs every band and clears the filter history. Later, a preset or restored state
 * redesigns all bands at once, while put_Bands only stores values and Process redesigns the
 * current band when BandChanged is set. One mutex covers settings, coefficients and history.
 */
#include "CBandmere.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PlugInFactories.h"
#include "BandmereRes.h"

const CLSID CLSID_Bandmere = {0x0C0BF460, 0x4CB4, 0x11D2, {0x89, 0xBC, 0x00, 0x60, 0x08, 0xC4, 0xF4, 0xC8}};
const CLSID CLSID_BandmerePage = {0x8A75E323, 0xEC31, 0x11D2, {0xB2, 0xE5, 0x00, 0x60, 0x97, 0x79, 0x70, 0xE3}};

// Indexed by the state's Preset number. Type 66 is a peak, 76 a low shelf, 72 a high shelf. A 0 dB
// band passes the signal unchanged, so row 1 amounts to a single 12 dB cut at 60 Hz, 60 / 20 = 3
// Hz wide.
const CBandmere::PresetRecord CBandmere::kPresetTable[kPresets] = {
    // name                   freq              gain          q          type
    {IDS_PRESET_FIRST + 0, {1000, 4000, 8000}, {0, 0, 0}, {3, 3, 3}, {66, 66, 66}},
    {IDS_PRESET_FIRST + 1, {60, 4000, 6000}, {-12, 0, 0}, {20, 3, 3}, {66, 66, 66}},
    {IDS_PRESET_FIRST + 2, {200, 4000, 6000}, {-6, 0, 0}, {3, 3, 3}, {76, 66, 66}},
    {IDS_PRESET_FIRST + 3, {200, 2000, 3500}, {0, 0, -6}, {3, 3, 3}, {66, 66, 72}},
};

namespace {

// What a 16-bit sample takes back: toward zero, then saturated.
int16_t To16(double v) {
  v = std::trunc(v);
  // The limits are tested before the cast because converting a double outside int's range is
  // undefined. 40000.6 becomes 32767, and -3.7 becomes -3.
  return (int16_t)(v >= 32767.0 ? 32767 : v <= -32768.0 ? -32768 : (int)v);
}

// Keeps the recursion off denormals in silence: the double nearest the
// single-precision 1e-20.
constexpr double kAntiDenormal = (double)1e-20f;

}  // namespace

CBandmere::CBandmere() { SetDefaultBands(); }

HRESULT CBandmere::QueryInterface(REFIID iid, void** out) {
  return PlugInQueryInterface(iid, out, static_cast<IInPlaceFilter*>(this), static_cast<IBandmereParams*>(this),
                              IID_IBandmereParams, static_cast<IStaticFilterPreset*>(this));
}

ULONG CBandmere::Release() {
  // The count goes into a local because no member may be read after the delete.
  const int n = --m_refs;
  if (n == 0) delete this;
  return (ULONG)n;
}

HRESULT CBandmere::GetPages(CAUUID* pages) { return PlugInOnePage(pages, CLSID_BandmerePage); }

// --- bands ---

void CBandmere::SetDefaultBands() {
  BandmereBands& b = m_s.Bands;
  std::memset(&b, 0, sizeof b);
  // Octaves from 16 Hz up to half the rate, so the bands are evenly spaced in pitch. At 44100 Hz
  // this is about 10.43, which gives 16, about 594 and 22050 Hz for i = 0, 1 and 2.
  const double top = std::log2(m_nRate / 2.0) - 4;
  for (int i = 0; i < kBands; i++) {
    b.Freq[i] = 16 * std::pow(2.0, i * top / 2);
    b.Gain[i] = 0;
    b.Q[i] = 3;
    b.Type[i] = kBandPeak;
  }
  m_s.CurrentBand = 0;
  m_s.Bypass = 0;
  m_s.Preset = 0;
  // All gains are 0 dB here, for which the designer would return this same identity section.
  for (BandSection& s : m_section) s = BandSection{};
}

// The index must already be in range; put_Preset and Apply check it. Only settings change here, so
// the caller holds m_lock and runs DesignAll afterwards.
void CBandmere::LoadPreset(int index) {
  const PresetRecord& p = kPresetTable[index];
  BandmereBands& b = m_s.Bands;
  std::memset(&b, 0, sizeof b);
  for (int i = 0; i < kBands; i++) {
    b.Freq[i] = p.freq[i];
    b.Gain[i] = p.gain[i];
    b.Q[i] = p.q[i];
    b.Type[i] = p.type[i];
  }
  m_s.Preset = index;
}

// Does nothing until StartStreaming has made a designer; settings stored earlier are designed
// then. Callers hold m_lock, since Run reads m_section.
void CBandmere::Design(int band) {
  if (!m_designer || band < 0 || band >= kBands) return;
  const BandmereBands& b = m_s.Bands;
  m_section[band] = m_designer->Design(b.Freq[band], b.Gain[band], b.Q[band], b.Type[band]);
}

void CBandmere::DesignAll() {
  for (int i = 0; i < kBands; i++) Design(i);
}

// Frequency range and the sign of Q are left to the designer, which clamps the one and gives an
// identity section for a peak whose Q is not positive. The 120 dB limit keeps the amplitude factor
// between 1e-6 and 1e6.
bool CBandmere::BandsOk(const BandmereBands& b) {
  for (int i = 0; i < kBands; i++)
    if (!std::isfinite(b.Freq[i]) || !std::isfinite(b.Gain[i]) || !std::isfinite(b.Q[i]) || !std::isfinite(b.Type[i]) ||
        std::fabs(b.Gain[i]) > 120)
      return false;
  return true;
}

// --- state ---

BOOL CBandmere::GetState(void* buffer, int size) {
  if (!buffer || size != (int)sizeof(BandmereState)) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  std::memcpy(buffer, &m_s, sizeof m_s);
  return TRUE;
}

BOOL CBandmere::SetState(const void* buffer, int size) {
  if (!buffer || size != (int)sizeof(BandmereState)) return FALSE;
  BandmereState s;
  std::memcpy(&s, buffer, sizeof s);
  // The whole block is checked before any of it is taken.
  if (!BandsOk(s.Bands) || s.Preset < 0 || s.Preset >= kPresets) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  m_s = s;
  // The block's own CurrentBand was not checked above, so it is replaced, not used.
  m_s.CurrentBand = 0;
  DesignAll();
  return TRUE;
}

BOOL CBandmere::IsFormatSupported(const WAVEFORMATEX* f) {
  if (!f || (f->nChannels != 1 && f->nChannels != 2)) return FALSE;
  return (f->wFormatTag == 1 && f->wBitsPerSample == 16) || (f->wFormatTag == 3 && f->wBitsPerSample == 32);
}

BOOL CBandmere::SetFormat(const WAVEFORMATEX* f) {
  if (!IsFormatSupported(f) || f->nSamplesPerSec < 1000 || f->nSamplesPerSec > 1000000) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  // Going from 48000 to 22050 Hz, a band at 12000 Hz drops to 0.49 * 22050 = 10804.5 Hz, and one
  // at 8000 Hz stays.
  const int rate = (int)f->nSamplesPerSec;
  // A lower rate keeps the user's bands: only a frequency the new rate
  // cannot carry comes down to just below its half.
  if (rate < m_nRate)
    for (int i = 0; i < kBands; i++)
      m_s.Bands.Freq[i] = std::min(m_s.Bands.Freq[i], CBandDesigner::kTopOfRate * rate);
  m_nRate = rate;
  m_nBits = f->wBitsPerSample;
  m_nChannels = f->nChannels;
  return TRUE;
}

BOOL CBandmere::StartStreaming() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_designer.reset(new (std::nothrow) CBandDesigner(m_nRate));
  DesignAll();
  // DesignAll has just covered any pending change.
  m_s.BandChanged = 0;
  std::memset(m_s1, 0, sizeof m_s1);
  std::memset(m_s2, 0, sizeof m_s2);
  return TRUE;
}

BOOL CBandmere::GetTail(void*, int, int* written) {
  if (written) *written = 0;
  return FALSE;
}

template <class T, int nc>
void CBandmere::Run(T* io, int frames) {
  // The channels side by side, one lane each (a mono stream uses lane 0):
  // the same operations in the same order as on each channel alone.
  typedef double Pair __attribute__((vector_size(16)));
  struct Section {
    Pair k0, k1, k2, c1, c2;
  } q[kBands];
  auto lanes = [](double v) { return Pair{v, v}; };
  for (int b = 0; b < kBands; b++) {
    const BandSection& k = m_section[b];
    q[b] = Section{lanes(k.k0), lanes(k.k1), lanes(k.k2), lanes(k.c1), lanes(k.c2)};
  }
  Pair s1[kBands], s2[kBands];
  for (int b = 0; b < kBands; b++) {
    // History is loaded from the members and stored back after the loop, so consecutive blocks
    // join without a break.
    s1[b] = Pair{m_s1[0][b], nc == 2 ? m_s1[1][b] : 0};
    s2[b] = Pair{m_s2[0][b], nc == 2 ? m_s2[1][b] : 0};
  }
  const Pair anti = lanes(kAntiDenormal);
  for (int i = 0; i < frames; i++) {
    Pair x = nc == 2 ? Pair{(double)io[2 * i], (double)io[2 * i + 1]} : Pair{(double)io[i], 0};
    for (int b = 0; b < kBands; b++) {
      const Section& k = q[b];
      // The previous band's output is this band's input. An identity section gives w = x + 1e-20
      // and y = w, an offset that truncation removes from 16-bit silence.
      const Pair w = x + k.c1 * s1[b] + k.c2 * s2[b] + anti;
      const Pair y = k.k0 * w + k.k1 * s1[b] + k.k2 * s2[b];
      // s1 must move to s2 before w overwrites it, and y above needs both old values.
      s2[b] = s1[b];
      s1[b] = w;
      x = y;
    }
    for (int ch = 0; ch < nc; ch++) {
      if constexpr (sizeof(T) == 2)
        io[i * nc + ch] = To16(x[ch]);
      else
        io[i * nc + ch] = (float)x[ch];
    }
  }
  for (int ch = 0; ch < nc; ch++)
    for (int b = 0; b < kBands; b++) m_s1[ch][b] = s1[b][ch], m_s2[ch][b] = s2[b][ch];
}

BOOL CBandmere::Process(void* buffer, int frames) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Bypass leaves the samples untouched and BandChanged set, so a pending change is designed in
  // the first block after bypass ends.
  if (m_s.Bypass || !buffer || frames <= 0) return TRUE;
  if (m_s.BandChanged) {
    Design(m_s.CurrentBand);
    m_s.BandChanged = 0;
  }
  // SetFormat admits just two sample widths, so anything but 16 bits is 32-bit float.
  if (m_nBits == 16)
    m_nChannels == 2 ? Run<int16_t, 2>(static_cast<int16_t*>(buffer), frames)
                     : Run<int16_t, 1>(static_cast<int16_t*>(buffer), frames);
  else
    m_nChannels == 2 ? Run<float, 2>(static_cast<float*>(buffer), frames)
                     : Run<float, 1>(static_cast<float*>(buffer), frames);
  return TRUE;
}

// --- parameters ---

HRESULT CBandmere::get_SampleRate(double* v) {
  if (!v) return E_POINTER;
  std::lock_guard<std::mutex> lock(m_lock);
  *v = m_nRate;
  return S_OK;
}

HRESULT CBandmere::put_Preset(LONG v) {
  if (v < 0 || v >= kPresets) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  LoadPreset((int)v);
  // What the state says is what plays: the preset's bands are designed at
  // once (when streaming has given the designer its rate).
  DesignAll();
  return S_OK;
}

HRESULT CBandmere::put_CurrentBand(short v) {
  if (v < 0 || v >= kBands) return E_INVALIDARG;
  return PutParam(m_lock, m_s, &BandmereState::CurrentBand, v);
}

HRESULT CBandmere::get_Bands(BandmereBands* v) {
  if (!v) return E_POINTER;
  std::lock_guard<std::mutex> lock(m_lock);
  for (int i = 0; i < kBands; i++) {
    v->Freq[i] = m_s.Bands.Freq[i];
    v->Gain[i] = m_s.Bands.Gain[i];
    v->Q[i] = m_s.Bands.Q[i];
    v->Type[i] = m_s.Bands.Type[i];
  }
  return S_OK;
}

HRESULT CBandmere::put_Bands(const BandmereBands* v) {
  if (!v) return E_POINTER;
  if (!BandsOk(*v)) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  for (int i = 0; i < kBands; i++) {
    m_s.Bands.Freq[i] = v->Freq[i];
    m_s.Bands.Gain[i] = v->Gain[i];
    m_s.Bands.Q[i] = v->Q[i];
    m_s.Bands.Type[i] = v->Type[i];
  }
  return S_OK;
}

// --- presets ---

HRESULT CBandmere::GetCount(int* count) {
  if (!count) return E_INVALIDARG;
  *count = kPresets;
  return S_OK;
}

HRESULT CBandmere::GetName(int index, WCHAR* buffer, int chars) {
  if (index < 0 || index >= kPresets || !buffer || chars <= 0) return E_INVALIDARG;
  LoadWideInto(kPresetTable[index].nameId, buffer, chars);
  return S_OK;
}

HRESULT CBandmere::Apply(int index) {
  if (index < 0 || index >= kPresets) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  LoadPreset(index);
  // Unlike put_Preset, this also returns the selection to the first band.
  m_s.CurrentBand = 0;
  DesignAll();
  return S_OK;
}
