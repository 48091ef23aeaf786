/*
 * Expands a few template loops into the exported kernels, each export being one fixed choice of
 * source format, store or add, and ramp or constant gain. In the mono-source loops a reader's At
 * turns a frame index into a double; the packed 24-bit and stereo loops read their source
 * directly. All of them multiply by the gain and write through Put. Nothing is kept between calls,
 * and the parameters are read through a const pointer, so the gain a ramp ends on is not handed
 * back: a caller that continues a ramp must work out the next starting values itself.
 */
#include "MixKernels.h"

#include <cstring>
#include <type_traits>

namespace {

// Source readers: the sample at frame i (channel c of a stereo source).
struct Float {
  static double At(const void* s, int i) { return (double)static_cast<const float*>(s)[i]; }
};
// The middle of a stereo frame.
struct FloatStereoMid {
  // Frame i occupies floats 2i and 2i + 1. The sum is taken in double, so left 1.0 and right 0.5
  // read as 0.75.
  static double At(const void* s, int i) {
    const float* f = static_cast<const float*>(s);
    return ((double)f[2 * i] + (double)f[2 * i + 1]) * 0.5;
  }
};
struct Int16 {
  static double At(const void* s, int i) { return (double)static_cast<const int16_t*>(s)[i]; }
};

// Builds the sample in the top three bytes of a word so that the arithmetic right shift extends
// its sign: bytes FF FF FF become FFFFFF00 and then -1.
inline int32_t Int24(const uint8_t* b) {
  return (int32_t)((uint32_t)b[0] << 8 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 24) >> 8;
}

// Four 24-bit samples out of three little-endian 32-bit words.
inline void Unpack24(const uint8_t* b, double* x) {
  uint32_t w[3];
  // Copying avoids an unaligned word read, as packed samples may start at any byte address.
  std::memcpy(w, b, 12);
  x[0] = (double)((int32_t)(w[0] << 8) >> 8);
  // This sample straddles two words: its low byte is the top of w[0], and the shift left by 8
  // drops the byte of the next sample that w[1] brings along.
  x[1] = (double)((int32_t)((w[0] >> 24 | w[1] << 8) << 8) >> 8);
  x[2] = (double)((int32_t)((w[1] >> 16 | w[2] << 16) << 8) >> 8);
  x[3] = (double)((int32_t)w[2] >> 8);
}

// The store form never reads *d, so its destination may be uninitialised; the add form needs a
// destination that already holds a mix or zeros.
template <bool Add>
inline void Put(float* d, double y) {
  *d = Add ? (float)((double)*d + y) : (float)y;
}

// Mono source into a stereo destination.
template <class Src, bool Add, bool Ramp>
void MonoToStereo(const MixKernelParams* p) {
  float* d = p->pDst;
  const int n = p->nCount;
  double gL = p->dGainL, gR = p->dGainR;
  if (Ramp) {
    double dL = p->dIncL, dR = p->dIncR;
    const double ddL = p->dInc2L, ddR = p->dInc2R;
    // The gain is used before it is stepped, so frame 0 gets the starting gain exactly. With gain
    // 1, increment 0.5 and second increment 0.25 the frames get 1, 1.5, 2.25 and 3.25.
    for (int i = 0; i < n; i++, d += 2) {
      const double x = Src::At(p->pSrc, i);
      Put<Add>(d, x * gL);
      Put<Add>(d + 1, x * gR);
      gL += dL;
      gR += dR;
      dL += ddL;
      dR += ddR;
    }
    return;
  }
  // Float adds are the mixer's commonest case: eight frames a pass; four for
  // the others. Stores touch the line ahead so that it is present when written.
  constexpr int kUnroll = (Add && std::is_same_v<Src, Float>) ? 8 : 4;
  int i = 0;
  // Only whole groups run here and the loop below takes the rest: 11 float adds make one group of
  // eight and three single frames.
  for (; i + kUnroll <= n; i += kUnroll, d += 2 * kUnroll) {
    // Stores go four frames, or eight floats, a pass, so d + 8 is where the next pass starts. Near
    // the end that may lie beyond the run, which a prefetch hint tolerates.
    if (!Add) __builtin_prefetch(d + 8, 1);
    for (int k = 0; k < kUnroll; k++) {
      const double x = Src::At(p->pSrc, i + k);
      Put<Add>(d + 2 * k, x * gL);
      Put<Add>(d + 2 * k + 1, x * gR);
    }
  }
  for (; i < n; i++, d += 2) {
    const double x = Src::At(p->pSrc, i);
    Put<Add>(d, x * gL);
    Put<Add>(d + 1, x * gR);
  }
}

// With FloatStereoMid as the reader this also folds stereo to mono: the reader consumes two floats
// a frame while the destination advances by one.
template <class Src, bool Add, bool Ramp>
void MonoToMono(const MixKernelParams* p) {
  float* d = p->pDst;
  const int n = p->nCount;
  double g = p->dGainL;
  if (Ramp) {
    double dg = p->dIncL;
    const double ddg = p->dInc2L;
    for (int i = 0; i < n; i++) {
      Put<Add>(d + i, Src::At(p->pSrc, i) * g);
      g += dg;
      dg += ddg;
    }
    return;
  }
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    Put<Add>(d + i, Src::At(p->pSrc, i) * g);
    Put<Add>(d + i + 1, Src::At(p->pSrc, i + 1) * g);
    Put<Add>(d + i + 2, Src::At(p->pSrc, i + 2) * g);
    Put<Add>(d + i + 3, Src::At(p->pSrc, i + 3) * g);
  }
  for (; i < n; i++) Put<Add>(d + i, Src::At(p->pSrc, i) * g);
}

// Packed 24-bit mono: four samples from three words at a time; the last
// partial group is read sample by sample so that nothing past the run is read.
template <bool Add, bool Ramp>
void Int24Mono(const MixKernelParams* p) {
  float* d = p->pDst;
  const uint8_t* s = static_cast<const uint8_t*>(p->pSrc);
  const int n = p->nCount;
  double g = p->dGainL, dg = p->dIncL;
  const double ddg = p->dInc2L;
  int i = 0;
  double x[4];
  for (; i + 4 <= n; i += 4, s += 12) {
    Unpack24(s, x);
    for (int k = 0; k < 4; k++) {
      Put<Add>(d + i + k, x[k] * g);
      // The gain steps per sample even inside a group, so the ramp runs on unbroken into the
      // leftover loop below.
      if (Ramp) {
        g += dg;
        dg += ddg;
      }
    }
  }
  for (; i < n; i++, s += 3) {
    Put<Add>(d + i, (double)Int24(s) * g);
    if (Ramp) {
      g += dg;
      dg += ddg;
    }
  }
}

// Each channel keeps its own gain and there is no crossfeed. Put is fixed to adding, so there is
// no store form for stereo sources.
template <bool Ramp>
void StereoAdd(const MixKernelParams* p) {
  float* d = p->pDst;
  const float* s = static_cast<const float*>(p->pSrc);
  const int n = p->nCount;
  double gL = p->dGainL, gR = p->dGainR;
  if (Ramp) {
    double dL = p->dIncL, dR = p->dIncR;
    const double ddL = p->dInc2L, ddR = p->dInc2R;
    for (int i = 0; i < n; i++, d += 2, s += 2) {
      Put<true>(d, (double)s[0] * gL);
      Put<true>(d + 1, (double)s[1] * gR);
      gL += dL;
      gR += dR;
      dL += ddL;
      dR += ddR;
    }
    return;
  }
  int i = 0;
  for (; i + 4 <= n; i += 4, d += 8, s += 8)
    for (int k = 0; k < 4; k++) {
      Put<true>(d + 2 * k, (double)s[2 * k] * gL);
      Put<true>(d + 2 * k + 1, (double)s[2 * k + 1] * gR);
    }
  for (; i < n; i++, d += 2, s += 2) {
    Put<true>(d, (double)s[0] * gL);
    Put<true>(d + 1, (double)s[1] * gR);
  }
}

}  // namespace

void StoreFloatMonoToStereoRamp(const MixKernelParams* p) { MonoToStereo<Float, false, true>(p); }
void StoreFloatMonoToStereo(const MixKernelParams* p) { MonoToStereo<Float, false, false>(p); }
void StoreInt16MonoToStereoRamp(const MixKernelParams* p) { MonoToStereo<Int16, false, true>(p); }
void StoreInt16MonoToStereo(const MixKernelParams* p) { MonoToStereo<Int16, false, false>(p); }
void AddFloatMonoToStereoRamp(const MixKernelParams* p) { MonoToStereo<Float, true, true>(p); }
void AddFloatMonoToStereo(const MixKernelParams* p) { MonoToStereo<Float, true, false>(p); }
void AddInt16MonoToStereoRamp(const MixKernelParams* p) { MonoToStereo<Int16, true, true>(p); }
void AddInt16MonoToStereo(const MixKernelParams* p) { MonoToStereo<Int16, true, false>(p); }
void StoreInt16MonoRamp(const MixKernelParams* p) { MonoToMono<Int16, false, true>(p); }
void StoreInt16Mono(const MixKernelParams* p) { MonoToMono<Int16, false, false>(p); }
void AddFloatMonoRamp(const MixKernelParams* p) { MonoToMono<Float, true, true>(p); }
void AddFloatMono(const MixKernelParams* p) { MonoToMono<Float, true, false>(p); }
void AddInt16MonoRamp(const MixKernelParams* p) { MonoToMono<Int16, true, true>(p); }
void AddInt16Mono(const MixKernelParams* p) { MonoToMono<Int16, true, false>(p); }
void StoreInt24MonoRamp(const MixKernelParams* p) { Int24Mono<false, true>(p); }
void StoreInt24Mono(const MixKernelParams* p) { Int24Mono<false, false>(p); }
void AddInt24MonoRamp(const MixKernelParams* p) { Int24Mono<true, true>(p); }
void AddInt24Mono(const MixKernelParams* p) { Int24Mono<true, false>(p); }
void AddFloatStereoRamp(const MixKernelParams* p) { StereoAdd<true>(p); }
void AddFloatStereo(const MixKernelParams* p) { StereoAdd<false>(p); }
void AddFloatStereoToMonoRamp(const MixKernelParams* p) { MonoToMono<FloatStereoMid, true, true>(p); }
void AddFloatStereoToMono(const MixKernelParams* p) { MonoToMono<FloatStereoMid, true, false>(p); }
