// What the stretch's tests and its benchmark share: material made in the
// run, a run of the effect through a pin of their own (it collects what is
// delivered), and the measures the checks take (length, spectral peak,
// steps).
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <random>
#include <vector>

#include "CStretch.h"
#include "WaveFormats.h"
#include "dshow/CBaseFilter.h"
#include "dshow/CBaseOutputPin.h"
#include "dshow/CMemAllocator.h"

namespace stretchtest {

constexpr double kPi = 3.14159265358979323846;
// The generators, Format's default, PeakHz and WriteWave share this rate. RenderPiano's command
// line spells out its own 44100, which has to change with it.
constexpr int kRate = 44100;

// Channel c is shifted by c radians, so the channels differ and a swap or mix of them shows. The
// samples are interleaved: frame 3 of channel 1 in stereo is at index 7.
inline std::vector<float> Sine(double hz, int frames, int channels = 1, double amp = 0.5) {
  std::vector<float> v((size_t)frames * channels);
  for (int i = 0; i < frames; i++)
    for (int c = 0; c < channels; c++) v[(size_t)i * channels + c] = (float)(amp * std::sin(2 * kPi * hz * i / kRate + c));
  return v;
}

// The phase comes from the frame index and is not summed up, so rounding does not build up over a
// long run. It rises from -amp towards amp and falls back once a period.
inline std::vector<float> Sawtooth(double hz, int frames, double amp = 0.5) {
  std::vector<float> v((size_t)frames);
  for (int i = 0; i < frames; i++) {
    const double ph = std::fmod(hz * i / kRate, 1.0);
    v[i] = (float)(amp * (2 * ph - 1));
  }
  return v;
}

// The count is of single samples, not frames. The fixed seed makes a run repeatable with the same
// standard library.
inline std::vector<float> Noise(int samples, unsigned seed = 7, double amp = 0.5) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> d(-amp, amp);
  std::vector<float> v((size_t)samples);
  for (float& x : v) x = (float)d(g);
  return v;
}

// Delivery samples from an allocator of the test's own; what is delivered
// is collected as bytes.
class CCollectPin final : public CBaseOutputPin {
 public:
  CCollectPin(CBaseFilter* f, CCritSec* lock, HRESULT* hr) : CBaseOutputPin("collect", f, lock, hr, u"Out") {}
  // m_alloc stays null when Prepare was not called. Otherwise the memory is decommitted before the
  // pin's reference to the allocator goes.
  ~CCollectPin() override {
    if (m_alloc) {
      m_alloc->Decommit();
      m_alloc->Release();
    }
  }
  // Has to run before the effect asks for a buffer, since GetDeliveryBuffer uses m_alloc
  // unchecked. Two buffers of the given size are enough because Deliver copies the bytes and keeps
  // no sample.
  void Prepare(long bytes) {
    CMemAllocator::CreateInstance(&m_alloc);
    ALLOCATOR_PROPERTIES want = {2, bytes, 1, 0}, got{};
    m_alloc->SetProperties(&want, &got);
    m_alloc->Commit();
  }
  HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
  HRESULT DecideBufferSize(IMemAllocator*, ALLOCATOR_PROPERTIES*) override { return S_OK; }
  HRESULT GetDeliveryBuffer(IMediaSample** s, REFERENCE_TIME*, REFERENCE_TIME*, DWORD) override {
    return m_alloc->GetBuffer(s, nullptr, nullptr, 0);
  }
  HRESULT Deliver(IMediaSample* s) override {
    BYTE* p = nullptr;
    s->GetPointer(&p);
    // The actual length counts and not the buffer's size, as a delivery may fill its buffer only
    // in part.
    m_bytes.insert(m_bytes.end(), p, p + s->GetActualDataLength());
    m_deliveries++;
    return S_OK;
  }
  IMemAllocator* m_alloc = nullptr;
  std::vector<BYTE> m_bytes;
  int m_deliveries = 0;
};

class CCollectFilter final : public CBaseFilter {
 public:
  CCollectFilter() : CBaseFilter("collect", nullptr, &m_lock, GUID_NULL), m_pin(this, &m_lock, &m_hr) {}
  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }
  // The order of these members matters: the pin's constructor is given the addresses of m_lock and
  // m_hr, and members are built in the order they are declared.
  CCritSec m_lock;
  HRESULT m_hr = S_OK;
  CCollectPin m_pin;
};

// One input sample of the test's own memory.
class CInputSample final : public IMediaSample {
 public:
  explicit CInputSample(std::vector<BYTE> data) : m_data(std::move(data)) {}
  // The reference count does nothing, since RunThrough keeps the sample on its stack. A sample
  // must therefore not be used after the Receive call it was passed to.
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetPointer(BYTE** b) override { return *b = m_data.data(), S_OK; }
  long GetSize() override { return (long)m_data.size(); }
  HRESULT GetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return E_NOTIMPL; }
  HRESULT SetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return E_NOTIMPL; }
  HRESULT IsSyncPoint() override { return S_OK; }
  HRESULT SetSyncPoint(BOOL) override { return S_OK; }
  HRESULT IsPreroll() override { return S_FALSE; }
  HRESULT SetPreroll(BOOL) override { return S_OK; }
  long GetActualDataLength() override { return (long)m_data.size(); }
  HRESULT SetActualDataLength(long) override { return E_NOTIMPL; }
  HRESULT GetMediaType(AM_MEDIA_TYPE**) override { return S_FALSE; }
  HRESULT SetMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT IsDiscontinuity() override { return S_FALSE; }
  HRESULT SetDiscontinuity(BOOL) override { return S_OK; }
  HRESULT GetMediaTime(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
  HRESULT SetMediaTime(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }

 private:
  std::vector<BYTE> m_data;
};

inline WAVEFORMATEX Format(bool isFloat, int channels, int rate = kRate) { return WaveFormat(rate, isFloat, channels); }

// The effect run over interleaved samples in buffers of `frames` frames.
struct RunResult {
  // A 16-bit run fills out16 and also out, scaled to -1..1, so the same measures work on either
  // kind; a float run leaves out16 empty.
  bool ok = true;
  std::vector<float> out;     // float runs
  std::vector<int16_t> out16;  // 16-bit runs
  int deliveries = 0;
};

// Order of a run: format, output pin, the pass if one is asked for, start, the buffers, end of
// stream, stop. Samples in in16 take the place of in and belong with isFloat false, as they are
// copied two bytes each.
inline RunResult RunThrough(CStretch* fx, const std::vector<float>& in, int channels, bool isFloat, int frames = 16384,
                      const std::vector<int16_t>* in16 = nullptr, long pass = 0) {
  RunResult r;
  const WAVEFORMATEX f = Format(isFloat, channels);
  if (!fx->SetFormat(&f)) {
    r.ok = false;
    return r;
  }
  CCollectFilter filter;
  // The filter is on the stack, so it is given a reference of its own; an AddRef and Release pair
  // from elsewhere then cannot bring the count to zero and delete it.
  filter.NonDelegatingAddRef();
  const int bytes = isFloat ? 4 : 2;
  filter.m_pin.Prepare((long)frames * channels * bytes);
  fx->SetOutputPin(&filter.m_pin);
  if (pass > 0) fx->BeginPass(0, 0, pass);
  if (!fx->StartStreaming()) {
    r.ok = false;
    // The pin dies with this function, so the effect must not keep pointing at it, on this path as
    // on the normal one.
    fx->SetOutputPin(nullptr);
    return r;
  }
  const size_t total = in16 ? in16->size() : in.size();
  const size_t step = (size_t)frames * channels;
  for (size_t at = 0; at < total && r.ok; at += step) {
    // The last buffer takes what is left: 40000 mono samples at 16384 frames go in as 16384, 16384
    // and 7232.
    const size_t n = std::min(step, total - at);
    std::vector<BYTE> data(n * bytes);
    if (in16)
      std::memcpy(data.data(), in16->data() + at, n * 2);
    else if (isFloat)
      std::memcpy(data.data(), in.data() + at, n * 4);
    else
      for (size_t i = 0; i < n; i++) {
        // 1.0 times 32768 is one more than 16 bits can hold and is clamped to 32767, while -1.0
        // fits exactly as -32768.
        const int16_t v = (int16_t)std::clamp(std::lround(in[at + i] * 32768.0), -32768L, 32767L);
        std::memcpy(data.data() + 2 * i, &v, 2);
      }
    CInputSample s(std::move(data));
    r.ok = fx->Receive(&s) != FALSE;
  }
  // Skipped after a refused buffer. What the effect delivers here lands in the pin as well, so the
  // bytes are read after this call.
  if (r.ok) r.ok = fx->EndOfStream() != FALSE;
  fx->StopStreaming();
  fx->SetOutputPin(nullptr);
  const auto& b = filter.m_pin.m_bytes;
  if (isFloat) {
    r.out.resize(b.size() / 4);
    if (!r.out.empty()) std::memcpy(r.out.data(), b.data(), r.out.size() * 4);
  } else {
    r.out16.resize(b.size() / 2);
    if (!r.out16.empty()) std::memcpy(r.out16.data(), b.data(), r.out16.size() * 2);
    r.out.resize(r.out16.size());
    for (size_t i = 0; i < r.out.size(); i++) r.out[i] = r.out16[i] / 32768.0f;
  }
  r.deliveries = filter.m_pin.m_deliveries;
  return r;
}

// A new effect with a reference held by the caller.
inline CStretch* NewStretch() {
  auto* s = new CStretch;
  s->AddRef();
  return s;
}

// Channel c of interleaved samples.
inline std::vector<float> Channel(const std::vector<float>& v, int channels, int c) {
  // An incomplete frame at the end is dropped by the division.
  std::vector<float> out(v.size() / channels);
  for (size_t i = 0; i < out.size(); i++) out[i] = v[i * channels + c];
  return out;
}

// The power spectrum of up to 2^k samples from `from` (Hann window), bins of
// rate / size Hz.
inline std::vector<double> Power(const std::vector<float>& x, size_t from, size_t size) {
  // Size must be a power of two for the reordering and the butterflies below. Positions past the
  // end of x count as zeros, so a short signal is padded.
  std::vector<std::complex<double>> a(size);
  for (size_t i = 0; i < size; i++) {
    const double w = 0.5 - 0.5 * std::cos(2 * kPi * i / (size - 1));
    a[i] = from + i < x.size() ? x[from + i] * w : 0.0;
  }
  // Iterative radix-2.
  for (size_t i = 1, j = 0; i < size; i++) {
    // Puts the input in bit-reversed order: j counts up with its carry running from the top bit
    // down. For size 8, i = 1, 2, 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from
    // being swapped back.
    size_t bit = size >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Joins transforms of half the length into ones of length len, from pairs up to the whole; w
  // steps round the unit circle by wl.
  for (size_t len = 2; len <= size; len <<= 1) {
    const std::complex<double> wl = std::polar(1.0, -2 * kPi / len);
    for (size_t i = 0; i < size; i += len) {
      std::complex<double> w = 1;
      for (size_t k = 0; k < len / 2; k++) {
        const auto u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= wl;
      }
    }
  }
  // Real input mirrors its spectrum, so the upper half is left out. Nothing is scaled by the size,
  // so compare only spectra taken with the same one.
  std::vector<double> p(size / 2);
  for (size_t i = 0; i < p.size(); i++) p[i] = std::norm(a[i]);
  return p;
}

// The frequency of the spectrum's highest peak, interpolated between bins.
inline double PeakHz(const std::vector<float>& x, size_t size = 65536) {
  // Takes the middle of a long signal, so that its start and end do not weigh in the result.
  const size_t from = x.size() > size ? (x.size() - size) / 2 : 0;
  const std::vector<double> p = Power(x, from, size);
  // The first and last bins are left out because the interpolation needs a neighbour on both
  // sides.
  size_t k = 1;
  for (size_t i = 1; i + 1 < p.size(); i++)
    if (p[i] > p[k]) k = i;
  const double a = std::log(p[k - 1] + 1e-30), b = std::log(p[k] + 1e-30), c = std::log(p[k + 1] + 1e-30);
  // The top of a parabola through three log powers, as an offset in bins: equal neighbours give 0.
  // A bin is 44100 / 65536, about 0.67 Hz, wide. Silence has no peak, and d is then not a number.
  const double d = 0.5 * (a - c) / (a - 2 * b + c);
  return (k + d) * kRate / (double)size;
}

// Compares a sample with the one a whole frame earlier, so channels are not mixed. Fewer than two
// frames give 0.
inline double LargestStep(const std::vector<float>& x, int channels) {
  double m = 0;
  for (size_t i = channels; i < x.size(); i++) m = std::max(m, (double)std::fabs(x[i] - x[i - channels]));
  return m;
}

// --- wave files and the piano phrase ---

struct Audio {
  // Zero channels means that there is no audio, which is how ReadWave and RenderPiano report
  // failure.
  int channels = 0;
  std::vector<float> samples;   // interleaved
  size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

// Low byte first, as wave files have it; the casts keep eight bits, so -2 becomes FE FF.
inline void Put16(std::string* s, int v) { s->append({(char)v, (char)(v >> 8)}); }
inline void Put32(std::string* s, long v) { s->append({(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)}); }

inline bool WriteWave(const std::string& path, const Audio& a) {
  std::string data;
  for (float v : a.samples) Put16(&data, (int)std::lround(std::clamp(v, -1.0f, 32767 / 32768.0f) * 32768));
  std::string f = "RIFF";
  // The 36 is the four letters WAVE, 24 bytes of format chunk and 8 bytes of data header.
  Put32(&f, 36 + (long)data.size());
  f += "WAVEfmt ";
  Put32(&f, 16);
  Put16(&f, 1);
  Put16(&f, a.channels);
  Put32(&f, kRate);
  Put32(&f, (long)kRate * 2 * a.channels);
  Put16(&f, 2 * a.channels);
  Put16(&f, 16);
  f += "data";
  Put32(&f, (long)data.size());
  f += data;
  std::ofstream out(path, std::ios::binary);
  out << f;
  return (bool)out;
}

// 16-bit or float, plain or extensible; empty when it is neither.
inline Audio ReadWave(const std::string& path) {
  Audio a;
  std::ifstream in(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE")) return a;
  // The bytes pass through unsigned char, as a plain char above 7F could be negative and spoil the
  // upper bits.
  auto u16 = [&](size_t o) { return (int)(unsigned char)b[o] | ((int)(unsigned char)b[o + 1] << 8); };
  auto u32 = [&](size_t o) { return (size_t)u16(o) | ((size_t)u16(o + 2) << 16); };
  int tag = 0, bits = 0, ch = 0;
  // Walks the chunks by their lengths and skips unknown ones. The format chunk has to come before
  // the data; without it tag is 0 and the result has no channels.
  for (size_t o = 12; o + 8 <= b.size();) {
    const size_t len = u32(o + 4);
    if (!b.compare(o, 4, "fmt ")) {
      tag = u16(o + 8);
      ch = u16(o + 10);
      bits = u16(o + 22);
      // An extensible header keeps the real tag in the first two bytes of its subformat, 24 bytes
      // into the chunk. The length test makes sure that the chunk reaches that far.
      if (tag == 0xFFFE && len >= 26) tag = u16(o + 32);
    } else if (!b.compare(o, 4, "data")) {
      // The stated length is cut to what the file holds, so a truncated file is read up to its
      // end.
      const size_t n = std::min(len, b.size() - o - 8);
      const char* p = b.data() + o + 8;
      a.channels = ch;
      if (tag == 1 && bits == 16) {
        a.samples.resize(n / 2);
        for (size_t i = 0; i < a.samples.size(); i++) a.samples[i] = (int16_t)u16(o + 8 + 2 * i) / 32768.0f;
      } else if (tag == 3 && bits == 32) {
        a.samples.resize(n / 4);
        std::memcpy(a.samples.data(), p, a.samples.size() * 4);
      } else {
        a.channels = 0;
      }
      break;
    }
    // Chunks are padded to an even length: one of 5 bytes moves o on by 8 + 5 + 1 = 14.
    o += 8 + len + (len & 1);
  }
  return a;
}

// A piano phrase of 60 s: broken chords in the right hand, chords in the
// left, at 120 beats a minute.
inline std::string PianoPhrase() {
  std::string track;
  // A time in ticks as seven-bit groups, highest first, with the top bit set on all but the last:
  // 480 is 3 * 128 + 96 and becomes 83 60.
  auto delta = [&](long t) {
    std::string v;
    v.push_back((char)(t & 0x7F));
    while (t >>= 7) v.insert(v.begin(), (char)(0x80 | (t & 0x7F)));
    track += v;
  };
  delta(0);
  track += "\xC0\x00";   // acoustic grand
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  long pending = 0;
  for (int bar = 0; bar < 30; bar++) {
    const int* c = chords[bar % 4];
    for (int k = 0; k < 3; k++) {
      delta(pending);
      track += {(char)0x90, (char)(c[k] - 12), (char)70};
      pending = 0;
    }
    for (int step = 0; step < 8; step++) {
      // Eight steps go up the chord, up it again an octave higher, and start over: 60 64 67 72 76
      // 79 60 64 for the first chord.
      const int note = c[step % 3] + 12 * (step / 3 % 2);
      delta(pending);
      track += {(char)0x90, (char)note, (char)(80 + 7 * (step % 3))};
      // At 480 ticks a beat this is half a beat, so eight steps fill a bar of four beats and 30
      // bars make 120 beats, a minute.
      delta(240);
      track += {(char)0x80, (char)note, (char)0};
      pending = 0;
    }
    for (int k = 0; k < 3; k++) {
      delta(0);
      track += {(char)0x80, (char)(c[k] - 12), (char)0};
    }
  }
  delta(480);
  track += "\xFF\x2F";
  track.push_back(0);
  std::string f = "MThd";
  // The length is given because the literal holds zero bytes, at which a plain C string would end.
  // The last two bytes are 480, the ticks in a beat.
  f += std::string("\0\0\0\x06\0\0\0\x01\x01\xE0", 10);
  f += "MTrk";
  const long n = (long)track.size();
  f += {(char)(n >> 24), (char)(n >> 16), (char)(n >> 8), (char)n};
  return f + track;
}

// The phrase rendered by fluidsynth with TimGM6mb into a stereo 16-bit
// file in dir; no channels when it cannot be made.
inline Audio RenderPiano(const std::string& dir) {
  const std::string mid = dir + "/piano.mid", wav = dir + "/piano.wav";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // command reads it.
  std::ofstream(mid, std::ios::binary) << PianoPhrase();
  const std::string cmd = "fluidsynth -ni -q -F '" + wav + "' -O s16 -T wav -r 44100 -g 0.6 "
                          "/usr/share/sounds/sf2/TimGM6mb.sf2 '" + mid + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return Audio{};
  return ReadWave(wav);
}

// The long-term power spectrum (mono sum), 4096-point frames.
inline std::vector<double> LongTerm(const Audio& a, size_t size = 4096) {
  std::vector<float> mono(a.Frames());
  for (size_t i = 0; i < mono.size(); i++) {
    double s = 0;
    for (int c = 0; c < a.channels; c++) s += a.samples[i * a.channels + c];
    mono[i] = (float)s;
  }
  std::vector<double> p(size / 2, 0.0);
  // Frames overlap by half and an incomplete last one is dropped: 10000 samples give frames at 0,
  // 2048 and 4096. Input shorter than one frame gives zeros.
  for (size_t from = 0; from + size <= mono.size(); from += size / 2) {
    const std::vector<double> q = Power(mono, from, size);
    for (size_t i = 0; i < p.size(); i++) p[i] += q[i];
  }
  return p;
}

}  // namespace stretchtest
