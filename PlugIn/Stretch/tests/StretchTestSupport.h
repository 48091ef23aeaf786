// What the stretch's tests and its benchmark share: material made in the
// run, a run of the effect through a pin of their own (it collects what is
// delivered), and the measures the checks take (length, spectral peak,
// steps).
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "CStretch.h"
#include "WaveFormats.h"
#include "dshow/CBaseFilter.h"
#include "dshow/CBaseOutputPin.h"
#include "dshow/CMemAllocator.h"

namespace stretchtest {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100;

inline std::vector<float> Sine(double hz, int frames, int channels = 1, double amp = 0.5) {
  std::vector<float> v((size_t)frames * channels);
  for (int i = 0; i < frames; i++)
    for (int c = 0; c < channels; c++) v[(size_t)i * channels + c] = (float)(amp * std::sin(2 * kPi * hz * i / kRate + c));
  return v;
}

inline std::vector<float> Sawtooth(double hz, int frames, double amp = 0.5) {
  std::vector<float> v((size_t)frames);
  for (int i = 0; i < frames; i++) {
    const double ph = std::fmod(hz * i / kRate, 1.0);
    v[i] = (float)(amp * (2 * ph - 1));
  }
  return v;
}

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
  ~CCollectPin() override {
    if (m_alloc) {
      m_alloc->Decommit();
      m_alloc->Release();
    }
  }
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
  CCritSec m_lock;
  HRESULT m_hr = S_OK;
  CCollectPin m_pin;
};

// One input sample of the test's own memory.
class CInputSample final : public IMediaSample {
 public:
  explicit CInputSample(std::vector<BYTE> data) : m_data(std::move(data)) {}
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
  bool ok = true;
  std::vector<float> out;     // float runs
  std::vector<int16_t> out16;  // 16-bit runs
  int deliveries = 0;
};

inline RunResult RunThrough(CStretch* fx, const std::vector<float>& in, int channels, bool isFloat, int frames = 16384,
                      const std::vector<int16_t>* in16 = nullptr, long pass = 0) {
  RunResult r;
  const WAVEFORMATEX f = Format(isFloat, channels);
  if (!fx->SetFormat(&f)) {
    r.ok = false;
    return r;
  }
  CCollectFilter filter;
  filter.NonDelegatingAddRef();
  const int bytes = isFloat ? 4 : 2;
  filter.m_pin.Prepare((long)frames * channels * bytes);
  fx->SetOutputPin(&filter.m_pin);
  if (pass > 0) fx->BeginPass(0, 0, pass);
  if (!fx->StartStreaming()) {
    r.ok = false;
    fx->SetOutputPin(nullptr);
    return r;
  }
  const size_t total = in16 ? in16->size() : in.size();
  const size_t step = (size_t)frames * channels;
  for (size_t at = 0; at < total && r.ok; at += step) {
    const size_t n = std::min(step, total - at);
    std::vector<BYTE> data(n * bytes);
    if (in16)
      std::memcpy(data.data(), in16->data() + at, n * 2);
    else if (isFloat)
      std::memcpy(data.data(), in.data() + at, n * 4);
    else
      for (size_t i = 0; i < n; i++) {
        const int16_t v = (int16_t)std::clamp(std::lround(in[at + i] * 32768.0), -32768L, 32767L);
        std::memcpy(data.data() + 2 * i, &v, 2);
      }
    CInputSample s(std::move(data));
    r.ok = fx->Receive(&s) != FALSE;
  }
  if (r.ok) r.ok = fx->EndOfStream() != FALSE;
  fx->StopStreaming();
  fx->SetOutputPin(nullptr);
  const auto& b = filter.m_pin.m_bytes;
  if (isFloat) {
    r.out.resize(b.size() / 4);
    std::memcpy(r.out.data(), b.data(), r.out.size() * 4);
  } else {
    r.out16.resize(b.size() / 2);
    std::memcpy(r.out16.data(), b.data(), r.out16.size() * 2);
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
  std::vector<float> out(v.size() / channels);
  for (size_t i = 0; i < out.size(); i++) out[i] = v[i * channels + c];
  return out;
}

// The power spectrum of up to 2^k samples from `from` (Hann window), bins of
// rate / size Hz.
inline std::vector<double> Power(const std::vector<float>& x, size_t from, size_t size) {
  std::vector<std::complex<double>> a(size);
  for (size_t i = 0; i < size; i++) {
    const double w = 0.5 - 0.5 * std::cos(2 * kPi * i / (size - 1));
    a[i] = from + i < x.size() ? x[from + i] * w : 0.0;
  }
  // Iterative radix-2.
  for (size_t i = 1, j = 0; i < size; i++) {
    size_t bit = size >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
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
  std::vector<double> p(size / 2);
  for (size_t i = 0; i < p.size(); i++) p[i] = std::norm(a[i]);
  return p;
}

// The frequency of the spectrum's highest peak, interpolated between bins.
inline double PeakHz(const std::vector<float>& x, size_t size = 65536) {
  const size_t from = x.size() > size ? (x.size() - size) / 2 : 0;
  const std::vector<double> p = Power(x, from, size);
  size_t k = 1;
  for (size_t i = 1; i + 1 < p.size(); i++)
    if (p[i] > p[k]) k = i;
  const double a = std::log(p[k - 1] + 1e-30), b = std::log(p[k] + 1e-30), c = std::log(p[k + 1] + 1e-30);
  const double d = 0.5 * (a - c) / (a - 2 * b + c);
  return (k + d) * kRate / (double)size;
}

inline double LargestStep(const std::vector<float>& x, int channels) {
  double m = 0;
  for (size_t i = channels; i < x.size(); i++) m = std::max(m, (double)std::fabs(x[i] - x[i - channels]));
  return m;
}

}  // namespace stretchtest
