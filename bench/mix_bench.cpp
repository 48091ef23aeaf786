// The integer mix against a plain float loop over the same voices, and the
// sample-format routines. Figures are per core (one thread); the mix counts
// track-samples (voices x samples) per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "AudSampleFormats.h"
#include "CAudMixRoutine.h"
#include "CAudMixer.h"

namespace {

// Samples of each voice in one Mix call, and the samples handled by one conversion run. The
// buffers below take their sizes from it.
constexpr int kBlock = 8192;

// The generator comes by reference, so successive calls move on through one random sequence and
// give different voices. StereoMix and the float loop both seed it with 42 and draw voice by
// voice, which gives them the same samples; an extra draw in either would end that.
std::vector<int16_t> RandomVoice(std::mt19937& rng) {
  std::uniform_int_distribution<int> d(-12000, 12000);
  std::vector<int16_t> x(kBlock);
  for (auto& v : x) v = (int16_t)d(rng);
  return x;
}

// An offline stereo mixer whose voices, gains and pans are set by hand.
struct StereoMix {
  CAudMixer mixer;
  std::vector<DWORD> out;
  explicit StereoMix(int nVoices) : mixer(2, nVoices, 1, kBlock * 2, 0), out(kBlock) {
    std::mt19937 rng(42);
    WaveMix* b = mixer.GetWaveMix(0);
    for (int v = 0; v < nVoices; ++v) {
      std::vector<int16_t> x = RandomVoice(rng);
      std::memcpy(mixer.GetVoiceBufPtr(0, v), x.data(), x.size() * 2);
      // Both tables pack two 16-bit halves into a DWORD, with the shift binding tighter than the
      // OR. Voice 15 of 16 gets 32767 over 15 here, and 95 over 119 in pSlots (15 * 127 / 16,
      // rounded down).
      b->adwVoice[v] = (DWORD)32767 << 16 | (DWORD)v;
      b->pSlots[v] = (DWORD)(80 + v) << 16 | (DWORD)(v * 127 / nVoices);
    }
    b->nVoices = nVoices;
    b->lSamples = kBlock;
    b->bChanged = 1;
  }
};

void BM_IntegerStereoMix(benchmark::State& state) {
  const int nVoices = (int)state.range(0);
  const auto kernel = (CAudMixRoutine::Kernel)state.range(1);
  // Tested before the rig is built and before SetKernel, so a kernel the processor lacks is never
  // selected. Returning without entering the loop is how a skipped run ends.
  if (!CAudMixRoutine::IsKernelAvailable(kernel)) {
    state.SkipWithError("kernel not available on this processor");
    return;
  }
  StereoMix m(nVoices);
  m.mixer.GetRoutine(0)->SetKernel(kernel);
  for (auto _ : state) {
    m.mixer.Mix(m.out.data(), 0, 0, kBlock);
    // Nothing reads the output, so these two calls make the compiler treat the buffer as used and
    // its writes as visible.
    benchmark::DoNotOptimize(m.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * nVoices * kBlock);
  state.SetLabel(kernel == CAudMixRoutine::kAvx2 ? "avx2" : kernel == CAudMixRoutine::kSse2 ? "sse2" : "portable");
}
BENCHMARK(BM_IntegerStereoMix)
    ->ArgsProduct({{16, 32}, {CAudMixRoutine::kPortable, CAudMixRoutine::kSse2, CAudMixRoutine::kAvx2}});

// The same voices as floats, summed with a gain per side by a plain loop
// into two planar outputs (a layout the compiler vectorises).
void BM_PlainFloatStereoMix(benchmark::State& state) {
  const int nVoices = (int)state.range(0);
  std::mt19937 rng(42);
  std::vector<std::vector<float>> voices;
  std::vector<float> gl, gr;
  for (int v = 0; v < nVoices; ++v) {
    std::vector<int16_t> x = RandomVoice(rng);
    // Converts each sample to float without scaling, so the values stay within -12000 to 12000.
    voices.emplace_back(x.begin(), x.end());
    gl.push_back(0.5f + v * 0.01f);
    gr.push_back(0.7f - v * 0.01f);
  }
  std::vector<float> buf(2 * kBlock);
  for (auto _ : state) {
    // Two halves of one buffer, right after left. They never overlap, which is what __restrict
    // promises the compiler.
    float* __restrict outL = buf.data();
    float* __restrict outR = buf.data() + kBlock;
    // Clears both halves in one call. It must run in each iteration, because the loops below add
    // to what is there.
    std::fill(outL, outL + 2 * kBlock, 0.0f);
    for (int v = 0; v < nVoices; ++v) {
      const float* __restrict x = voices[v].data();
      const float l = gl[v], r = gr[v];
      for (int k = 0; k < kBlock; ++k) {
        outL[k] += x[k] * l;
        outR[k] += x[k] * r;
      }
    }
    benchmark::DoNotOptimize(buf.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * nVoices * kBlock);
}
BENCHMARK(BM_PlainFloatStereoMix)->Arg(16)->Arg(32);

// Shared timing loop of the conversions. The callables capture the buffers by reference, so those
// must live in the caller until this returns.
template <typename Fn>
void RunConversion(benchmark::State& state, Fn fn) {
  for (auto _ : state) {
    fn();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_CopyInt16ToFloat(benchmark::State& state) {
  std::mt19937 rng(1);
  std::vector<int16_t> s = RandomVoice(rng);
  std::vector<float> f(kBlock);
  RunConversion(state, [&] { CopyInt16ToFloat(f.data(), s.data(), kBlock, 1.0 / 32768); });
}
BENCHMARK(BM_CopyInt16ToFloat);

void BM_CopyInt24ToFloat(benchmark::State& state) {
  // Three bytes a sample, all alike, so each sample reads 0x353535 in either byte order.
  std::vector<BYTE> s(3 * kBlock, 0x35);
  std::vector<float> f(kBlock);
  RunConversion(state, [&] { CopyInt24ToFloat(f.data(), s.data(), kBlock, 1.0 / 8388608); });
}
BENCHMARK(BM_CopyInt24ToFloat);

void BM_CopyFloatToInt16Clip(benchmark::State& state) {
  std::vector<float> f(kBlock);
  // A ramp repeating every 300 samples from -1 up to 299 / 150 - 1, about 0.993. Times 32768 that
  // spans -32768 to about 32549, within 16 bits.
  for (int k = 0; k < kBlock; ++k) f[k] = (float)((k % 300) / 150.0 - 1.0);
  std::vector<SHORT> s(kBlock);
  RunConversion(state, [&] { CopyFloatToInt16Clip(s.data(), f.data(), kBlock, 32768.0); });
}
BENCHMARK(BM_CopyFloatToInt16Clip);

void BM_CopyFloatToInt24Wrap(benchmark::State& state) {
  std::vector<float> f(kBlock);
  for (int k = 0; k < kBlock; ++k) f[k] = (float)((k % 300) / 150.0 - 1.0);
  std::vector<BYTE> s(3 * kBlock);
  RunConversion(state, [&] { CopyFloatToInt24Wrap(s.data(), f.data(), kBlock, 8388608.0); });
}
BENCHMARK(BM_CopyFloatToInt24Wrap);

void BM_ScanMinMax16(benchmark::State& state) {
  std::mt19937 rng(2);
  std::vector<int16_t> s = RandomVoice(rng);
  // 8192 / 64 gives 128 min/max pairs; with two to spare that is 130 pairs, or 260 values.
  std::vector<SHORT> pairs(2 * (kBlock / 64 + 2));
  for (auto _ : state) {
    // Opens the first pair at the reverse extremes, so that any sample can replace them. It is
    // done again for each scan, since the last one left its results there; the parameters are
    // rebuilt too, as ScanMinMax gets them by pointer.
    pairs[0] = 32767;
    pairs[1] = -32768;
    ScanMinMaxParams p{64, s.data(), kBlock, pairs.data(), 1, 64, 0, 2, 0};
    ScanMinMax(&p);
    benchmark::DoNotOptimize(pairs.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_ScanMinMax16);

}  // namespace
