// The delay effect against a plain ring-buffer delay with feedback, for
// stereo 44.1 kHz (two mono instances, as a host runs a mono effect on
// stereo) on one core. The "xRealtime" counter is the audio time processed
// per second of processing: how many such streams one core could carry.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "CDelay.h"
#include "EffectsBench.h"

namespace {

using effectsbench::kRate;
using effectsbench::Noise;
using effectsbench::Realtime;

WAVEFORMATEX Mono(bool flt) { return effectsbench::Format(flt, 1); }

template <class T>
void BM_Delay(benchmark::State& state) {
  const int block = (int)state.range(0);
  const bool flt = std::is_same_v<T, float>;
  CDelay* ch[2] = {new CDelay(CDelay::kEcho), new CDelay(CDelay::kEcho)};
  std::vector<T> buf[2] = {Noise<T>(block, 1), Noise<T>(block, 2)};
  for (CDelay* d : ch) {
    d->AddRef();
    WAVEFORMATEX f = Mono(flt);
    d->SetFormat(&f);
    d->put_DelayTime(250.0);
    d->StartStreaming();
  }
  for (auto _ : state) {
    for (int c = 0; c < 2; c++) ch[c]->Process(buf[c].data(), block);
    benchmark::DoNotOptimize(buf[0].data());
    benchmark::DoNotOptimize(buf[1].data());
  }
  Realtime(state, block);
  for (CDelay* d : ch) d->Release();
}

// The same echo as the plainest code does it: one float ring per channel,
// y = x + wet * delayed, line = x + feedback * delayed.
void BM_PlainRingDelay(benchmark::State& state) {
  const int block = (int)state.range(0);
  const int D = 11025, len = 16384, mask = len - 1;
  std::vector<float> ring[2] = {std::vector<float>(len), std::vector<float>(len)};
  std::vector<float> buf[2] = {Noise<float>(block, 1), Noise<float>(block, 2)};
  int w[2] = {0, 0};
  const float wet = 0.5f, fb = 0.5f, dry = 1.0f;
  for (auto _ : state) {
    for (int c = 0; c < 2; c++) {
      float* r = ring[c].data();
      float* x = buf[c].data();
      int p = w[c];
      for (int i = 0; i < block; i++) {
        const float delayed = r[(p - D) & mask];
        r[p] = x[i] + fb * delayed;
        x[i] = dry * x[i] + wet * delayed;
        p = (p + 1) & mask;
      }
      w[c] = p;
    }
    benchmark::DoNotOptimize(buf[0].data());
    benchmark::DoNotOptimize(buf[1].data());
  }
  Realtime(state, block);
}

// The chorus: the modulated path with its LFO and interpolation.
void BM_Chorus16(benchmark::State& state) {
  const int block = (int)state.range(0);
  CDelay* ch[2] = {new CDelay(CDelay::kChorus), new CDelay(CDelay::kChorus)};
  std::vector<short> buf[2] = {Noise<short>(block, 1), Noise<short>(block, 2)};
  for (CDelay* d : ch) {
    d->AddRef();
    WAVEFORMATEX f = Mono(false);
    d->SetFormat(&f);
    d->StartStreaming();
  }
  for (auto _ : state) {
    for (int c = 0; c < 2; c++) ch[c]->Process(buf[c].data(), block);
    benchmark::DoNotOptimize(buf[0].data());
  }
  Realtime(state, block);
  for (CDelay* d : ch) d->Release();
}

BENCHMARK(BM_Delay<short>)->Name("Delay16")->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_Delay<float>)->Name("DelayFloat")->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_PlainRingDelay)->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_Chorus16)->Arg(256)->Arg(4096)->Arg(12288);

}  // namespace

// The wrapper's share: the same graph (a threadless source pushing 16-bit
// mono buffers, a renderer that drops them) once through the delay's
// wrapper "Plug-In Filter" and once through a bare in-place filter that
// calls the same engine's Process directly.
#include "CActiveMovieManager.h"
#include "dshow/CBaseRenderer.h"
#include "dshow/CFilterGraph.h"
#include "dshow/CSource.h"
#include "dshow/CSourceStream.h"
#include "dshow/CTransInPlaceFilter.h"
#include "win32/Win32Module.h"

namespace {

const CLSID CLSID_BenchSource = {0x7E57B001, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x01}};
const CLSID CLSID_BenchSink = {0x7E57B002, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x02}};
const CLSID CLSID_BenchDirect = {0x7E57B003, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x03}};

CMediaType Pcm16(int block) {
  CMediaType mt(&MEDIATYPE_Audio);
  mt.SetSubtype(&MEDIASUBTYPE_PCM);
  mt.SetFormatType(&FORMAT_WaveFormatEx);
  WAVEFORMATEX wf = Mono(false);
  mt.SetFormat((const BYTE*)&wf, sizeof wf);
  mt.SetSampleSize(2);
  (void)block;
  return mt;
}

class CBlockStream : public CSourceStream {
 public:
  CBlockStream(CSource* f, HRESULT* hr, int block)
      : CSourceStream("blocks", hr, f, u"Out", FALSE), m_block(block), m_noise(Noise<short>(block, 9)) {}
  HRESULT GetMediaType(CMediaType* pmt) override {
    *pmt = Pcm16(m_block);
    return S_OK;
  }
  HRESULT DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES*) override {
    ALLOCATOR_PROPERTIES want = {2, m_block * 2, 1, 0}, got;
    return a->SetProperties(&want, &got);
  }
  HRESULT FillBuffer(IMediaSample* s) override {
    BYTE* p = nullptr;
    s->GetPointer(&p);
    std::memcpy(p, m_noise.data(), m_noise.size() * 2);
    s->SetActualDataLength(m_block * 2);
    return S_OK;
  }
  int m_block;
  std::vector<short> m_noise;
};

class CBlockSource : public CSource {
 public:
  explicit CBlockSource(int block) : CSource("source", nullptr, CLSID_BenchSource) {
    HRESULT hr = S_OK;
    m_stream = new CBlockStream(this, &hr, block);
  }
  CBlockStream* m_stream;
};

class CDropSink : public CBaseRenderer {
 public:
  CDropSink() : CBaseRenderer(CLSID_BenchSink, "sink", nullptr, nullptr) {}
  HRESULT CheckMediaType(const CMediaType* mt) override { return *mt->Type() == MEDIATYPE_Audio ? S_OK : E_INVALIDARG; }
  HRESULT DoRenderSample(IMediaSample*) override { return S_OK; }
};

// The engine in a bare in-place filter: Process and nothing around it.
class CDirectDelay : public CTransInPlaceFilter {
 public:
  explicit CDirectDelay(HRESULT* hr) : CTransInPlaceFilter("direct", nullptr, CLSID_BenchDirect, hr) {
    m_delay = new CDelay(CDelay::kEcho);
    m_delay->AddRef();
    WAVEFORMATEX f = Mono(false);
    m_delay->SetFormat(&f);
    m_delay->put_DelayTime(250.0);
  }
  ~CDirectDelay() override { m_delay->Release(); }

 protected:
  HRESULT CheckInputType(const CMediaType* pmt) override { return *pmt->Type() == MEDIATYPE_Audio ? S_OK : S_FALSE; }
  HRESULT StartStreaming() override { return m_delay->StartStreaming() ? S_OK : E_FAIL; }
  HRESULT Transform(IMediaSample* s) override {
    BYTE* p = nullptr;
    s->GetPointer(&p);
    return m_delay->Process(p, (int)(s->GetActualDataLength() / 2)) ? S_OK : E_FAIL;
  }
  CDelay* m_delay;
};

IPin* PinOf(IBaseFilter* f, int n) {
  IEnumPins* e = nullptr;
  f->EnumPins(&e);
  IPin* p = nullptr;
  for (int i = 0; i <= n; i++) {
    if (p) p->Release();
    p = nullptr;
    e->Next(1, &p, nullptr);
  }
  e->Release();
  return p;
}

// One running graph: source -> effect -> sink, pushed a buffer at a time on
// the calling thread.
class CGraphRig {
 public:
  CGraphRig(IBaseFilter* fx, int block) {
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&m_graph);
    m_graph->QueryInterface(IID_IMediaControl, (void**)&m_control);
    m_src = new CBlockSource(block);
    m_src->NonDelegatingAddRef();
    m_sink = new CDropSink;
    m_sink->NonDelegatingAddRef();
    m_graph->AddFilter(m_src, u"src");
    m_graph->AddFilter(fx, u"fx");
    m_graph->AddFilter(m_sink, u"sink");
    m_pins[0] = PinOf(m_src, 0);
    m_pins[1] = PinOf(fx, 0);
    m_pins[2] = PinOf(fx, 1);
    m_pins[3] = PinOf(m_sink, 0);
    m_ok = m_graph->ConnectDirect(m_pins[0], m_pins[1], nullptr) == S_OK &&
           m_graph->ConnectDirect(m_pins[2], m_pins[3], nullptr) == S_OK && m_control->Run() == S_OK;
  }
  ~CGraphRig() {
    m_control->Stop();
    for (IPin* p : m_pins)
      if (p) p->Release();
    m_control->Release();
    m_graph->Release();
    m_src->NonDelegatingRelease();
    m_sink->NonDelegatingRelease();
  }
  bool Ok() const { return m_ok; }
  void Push() { m_src->m_stream->DoBufferProcessingOnce(); }

 private:
  IGraphBuilder* m_graph = nullptr;
  IMediaControl* m_control = nullptr;
  CBlockSource* m_src = nullptr;
  CDropSink* m_sink = nullptr;
  IPin* m_pins[4] = {};
  bool m_ok = false;
};

void RunGraph(benchmark::State& state, IBaseFilter* fx) {
  const int block = (int)state.range(0);
  CGraphRig rig(fx, block);
  if (!rig.Ok()) {
    state.SkipWithError("the graph does not run");
    return;
  }
  for (auto _ : state) rig.Push();
  Realtime(state, block / 2);   // one mono stream: half a stereo one
}

IBaseFilter* NewDirectDelay() {
  HRESULT hr = S_OK;
  auto* fx = new CDirectDelay(&hr);
  fx->NonDelegatingAddRef();
  return fx;
}

// The delay's own library through the wrapper; null when it is not there.
IBaseFilter* NewWrappedDelay(const std::string& lib) {
  IBaseFilter* fx = nullptr;
  if (!RegisterAX(lib.c_str()) ||
      CoCreateInstance(CLSID_DelayEcho, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&fx) != S_OK)
    return nullptr;
  IDelayParams* p = nullptr;
  fx->QueryInterface(IID_IDelayParams, (void**)&p);
  p->put_DelayTime(250.0);
  p->Release();
  return fx;
}

void BM_GraphDirectProcess(benchmark::State& state) {
  CoInitialize(nullptr);
  IBaseFilter* fx = NewDirectDelay();
  RunGraph(state, fx);
  static_cast<CDirectDelay*>(fx)->NonDelegatingRelease();
}

void BM_GraphPlugInWrapper(benchmark::State& state) {
  CoInitialize(nullptr);
  const std::string lib = GetLibraryFolder() + "/libDelay.so";
  IBaseFilter* fx = NewWrappedDelay(lib);
  if (!fx) {
    state.SkipWithError("the delay library is not registered");
    return;
  }
  RunGraph(state, fx);
  fx->Release();
  CoRegisterServerLibrary(lib.c_str(), TRUE);
}

// The wrapper's share of a buffer's time, measured so that a busy machine
// cannot decide it: both graphs run side by side in one process, batches of
// pushes alternate between them (which goes first alternates too), and each
// side keeps its fastest batch, the one least disturbed. "wrapperShare%" is
// how much longer the wrapped graph's fastest batch took than the direct
// one's: what the wrapper adds around the same engine.
void BM_WrapperShare(benchmark::State& state) {
  CoInitialize(nullptr);
  const int block = (int)state.range(0);
  const std::string lib = GetLibraryFolder() + "/libDelay.so";
  IBaseFilter* wrapped = NewWrappedDelay(lib);
  if (!wrapped) {
    state.SkipWithError("the delay library is not registered");
    return;
  }
  IBaseFilter* direct = NewDirectDelay();
  {
    CGraphRig a(direct, block), b(wrapped, block);
    if (!a.Ok() || !b.Ok()) {
      state.SkipWithError("the graphs do not run");
    } else {
      constexpr int kBatch = 16;
      double best[2] = {1e300, 1e300};
      CGraphRig* rigs[2] = {&a, &b};
      bool flip = false;
      for (auto _ : state) {
        for (int k = 0; k < 2; k++) {
          const int side = flip ? 1 - k : k;
          const auto t0 = std::chrono::steady_clock::now();
          for (int i = 0; i < kBatch; i++) rigs[side]->Push();
          const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
          best[side] = std::min(best[side], dt);
        }
        flip = !flip;
      }
      state.counters["wrapperShare%"] = (best[1] / best[0] - 1.0) * 100.0;
      state.counters["directNs"] = best[0] / kBatch * 1e9;
      state.counters["wrappedNs"] = best[1] / kBatch * 1e9;
    }
  }
  static_cast<CDirectDelay*>(direct)->NonDelegatingRelease();
  wrapped->Release();
  CoRegisterServerLibrary(lib.c_str(), TRUE);
}

BENCHMARK(BM_GraphDirectProcess)->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_GraphPlugInWrapper)->Arg(256)->Arg(4096)->Arg(12288);
BENCHMARK(BM_WrapperShare)->Arg(256)->Arg(4096)->Arg(12288)->Iterations(400);

}  // namespace
