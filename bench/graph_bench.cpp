// The driver's mixing path. The main mixer's kernels (16-bit and float
// track inputs, constant and ramp gains, into stereo) in track-samples per
// second per core, beside a plain float multiply-add over the same buffers
// in the same run; and the renderer's service pass (one device buffer
// through source, mixer and renderer: the processor meter's load) for 8, 32
// and 64 tracks at 1 KB and 48 KB device buffers, timed by the pass itself.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AudLibrary.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudioRenderer.h"
#include "CDosFileSys.h"
#include "CFilterGraph.h"
#include "CTrackSource.h"
#include "GraphTestSupport.h"
#include "MixKernels.h"

namespace {

constexpr int kBlock = 4096;

// Both sources hold one signal: each float is its 16-bit sample divided by 32768, so 12000 becomes
// about 0.366. The generator has a fixed seed, so every kernel and the yardstick mix the same
// numbers in every run. The output holds two floats per source frame, left and right interleaved.
struct Buffers {
  std::vector<int16_t> x16;
  std::vector<float> xf;
  std::vector<float> out;
  Buffers() : x16(kBlock), xf(kBlock), out(2 * kBlock) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> d(-12000, 12000);
    for (int i = 0; i < kBlock; i++) {
      x16[(size_t)i] = (int16_t)d(rng);
      xf[(size_t)i] = (float)x16[(size_t)i] / 32768.0f;
    }
  }
};

void RunKernel(benchmark::State& state, MixKernel k, bool b16, bool ramp) {
  Buffers b;
  MixKernelParams p;
  p.pDst = b.out.data();
  p.pSrc = b16 ? (const void*)b.x16.data() : (const void*)b.xf.data();
  p.nCount = kBlock;
  // The gain for 16-bit input also scales the sample to the float range, so both formats land at
  // the same level: 12000 * 0.7 / 32768 and 0.366 * 0.7 both give about 0.256.
  p.dGainL = 0.7 / (b16 ? 32768.0 : 1.0);
  p.dGainR = 0.3 / (b16 ? 32768.0 : 1.0);
  if (ramp) {
    p.dIncL = 1e-7;
    p.dIncR = -1e-7;
  }
  for (auto _ : state) {
    k(&p);
    benchmark::DoNotOptimize(b.out.data());
  }
  // Items are mono source frames, not output floats: 4096 per call here and in the plain loop, so
  // the two rates compare directly.
  state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_AddInt16MonoToStereo(benchmark::State& s) { RunKernel(s, AddInt16MonoToStereo, true, false); }
void BM_AddInt16MonoToStereoRamp(benchmark::State& s) { RunKernel(s, AddInt16MonoToStereoRamp, true, true); }
void BM_AddFloatMonoToStereo(benchmark::State& s) { RunKernel(s, AddFloatMonoToStereo, false, false); }
void BM_AddFloatMonoToStereoRamp(benchmark::State& s) { RunKernel(s, AddFloatMonoToStereoRamp, false, true); }

// The yardstick: a plain float multiply-add of a mono source into stereo.
void BM_PlainFloatMultiplyAdd(benchmark::State& state) {
  Buffers b;
  const float gl = 0.7f, gr = 0.3f;
  for (auto _ : state) {
    float* d = b.out.data();
    const float* x = b.xf.data();
    for (int i = 0; i < kBlock; i++) {
      d[2 * i] += x[i] * gl;
      d[2 * i + 1] += x[i] * gr;
    }
    benchmark::DoNotOptimize(b.out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

BENCHMARK(BM_PlainFloatMultiplyAdd);
BENCHMARK(BM_AddInt16MonoToStereo);
BENCHMARK(BM_AddInt16MonoToStereoRamp);
BENCHMARK(BM_AddFloatMonoToStereo);
BENCHMARK(BM_AddFloatMonoToStereoRamp);

// ---- the service pass -------------------------------------------------------------

constexpr int kRate = 44100;
// One minute is 2,646,000 frames. The largest run takes 200 buffers of 49152 / 4 = 12288 frames,
// or 2,457,600, so the tone outlasts it. Raising the iterations or the buffer size means
// lengthening this too.
constexpr LONG kFrames = 60 * kRate;

// Set-up that the service runs share: a temporary configuration folder, the opened engine and one
// tone file. An early return on any failure leaves ok false, which the benchmark checks before it
// uses the file.
struct Engine {
  std::string dir, file;
  bool ok = false;
  Engine() {
    char tmpl[] = "/tmp/fm-graph-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("FRETMORA_CONFIG_DIR", dir.c_str(), 1);
    theAudCfg.UpdateData(FALSE);
    if (AudOpen("Sonadrive", FALSE, 0x7FFFFFFF) != 0) return;
    file = dir + "/tone.wav";
    auto* fs = new CDosFileSys(nullptr);
    IFile* f = nullptr;
    if (FAILED(fs->Open(file.c_str(), AUDFILE_CREATE, 2, kFrames, &f))) return;
    // Mono 16-bit PCM: 2 bytes a frame, hence kRate * 2 bytes a second.
    WAVEFORMATEX wf{WAVE_FORMAT_PCM, 1, kRate, kRate * 2, 2, 16, 0};
    f->SetWaveFormat(&wf);
    std::vector<int16_t> block(65536);
    for (LONG at = 0; at < kFrames; at += 65536) {
      const LONG n = std::min<LONG>(65536, kFrames - at);
      // The phase comes from the absolute frame at + i, so the sine runs on unbroken from block to
      // block. At a peak of 300, even 64 copies in phase add up to 19200, inside the 16-bit range.
      for (LONG i = 0; i < n; i++) block[(size_t)i] = (int16_t)std::lround(std::sin(2 * M_PI * 220 * (double)(at + i) / kRate) * 300);
      f->Write(block.data(), n);
    }
    f->Close();
    f->Release();
    fs->Release();
    ok = true;
  }
};
Engine& TheEngine() {
  static Engine e;
  return e;
}

// Each run builds its own device, document and graph, then completes one device buffer per
// iteration. The reported time is the renderer's own measure of the pass, so waiting for the
// worker and for the pass to end doesn't count.
void BM_ServicePass(benchmark::State& state) {
  Engine& e = TheEngine();
  if (!e.ok) {
    state.SkipWithError("the engine did not open");
    return;
  }
  const int nTracks = (int)state.range(0);
  const LONG bytes = (LONG)state.range(1);
  graphtest::CFakeDevices dev(2, kRate, 2, bytes);
  dev.m_bCapture = false;
  std::unique_ptr<CAudDocument> doc(CAudDocument::Create());
  std::vector<CAudEvent*> clips;
  for (int t = 0; t < nTracks; t++) {
    CAudEvent* c = CAudEvent::Create();
    if (!c->ImportNative(doc.get(), e.file.c_str(), nullptr)) {
      state.SkipWithError("no clip");
      return;
    }
    clips.push_back(c);
    CAudTrack* track = doc->GetTrack(t, TRUE);
    track->SetOutputChannel(t % 2);
    if (t % 3 == 0) track->SetTrim(0.5f);   // a third of the tracks stream float
    track->Add(0, c);
  }
  HRESULT hr = S_OK;
  auto* graph = new sonadrive::CFilterGraph(doc.get(), &hr);
  // This reference is the one given back by NonDelegatingRelease after the teardown.
  graph->NonDelegatingAddRef();
  graph->SetAttached(TRUE);
  // The three steps run in this order and the first failure stops the rest. A failure takes the
  // branch rather than returning, so the clean-up below still runs.
  if (FAILED(graph->Prepare()) || FAILED(graph->PreRoll()) || FAILED(graph->Run())) {
    state.SkipWithError("the graph did not start");
  } else {
    sonadrive::CTrackSource* src = graph->GetTrackSource();
    int ring = 0;
    // The largest ring among the streams is the number of queued blocks to wait for before each
    // buffer.
    for (int i = 0; i < src->GetStreamCount(); i++) ring = std::max(ring, src->GetStream(i)->GetRingSize());
    for (auto _ : state) {
      // Not timed: the worker fills the rings again.
      while (src->GetQueuedBlocks() < ring) std::this_thread::sleep_for(std::chrono::microseconds(20));
      // The count must be read before the buffer is completed. Read afterwards, it could already
      // include the new pass, and the wait below would then never end.
      const LONG n = graph->GetRenderer()->GetPassCount();
      dev.Complete(1);
      while (graph->GetRenderer()->GetPassCount() == n) std::this_thread::yield();
      state.SetIterationTime((double)graph->GetRenderer()->GetLastPassMicroseconds() * 1e-6);
    }
    // Four bytes a frame: 1024 bytes are 256 frames or about 5.8 ms, 49152 bytes are 12288 frames
    // or about 279 ms. Pass time over this figure is the share of real time the pass uses.
    const double frames = (double)bytes / 4;
    state.counters["buffer_ms"] = frames * 1000.0 / kRate;
  }
  // The graph was built on the document and the tracks were given the clips, so they go in that
  // order: graph, document, clips.
  graph->Teardown();
  graph->NonDelegatingRelease();
  doc.reset();
  for (CAudEvent* c : clips) CAudEvent::Destroy(c);
}

// Three track counts by two buffer sizes make six runs. Manual time is what makes the benchmark
// report the value given to SetIterationTime.
BENCHMARK(BM_ServicePass)
    ->ArgsProduct({{8, 32, 64}, {1024, 49152}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

}  // namespace
