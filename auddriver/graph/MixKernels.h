// The gain kernels of the mixing path: a run of source samples times a gain
// that is constant or follows a ramp, stored or added into 32-bit float.
// Integer sources are taken at face value (a 16-bit sample 32767 is 32767.0):
// callers fold the scale into the gains. Stereo data is interleaved left,
// right. Arithmetic is done in double and rounded to float on store; per
// frame a ramp kernel multiplies, stores or adds, then steps the gain by its
// increment and the increment by its second increment. Mono kernels use the
// left fields only; constant kernels only the gains. No kernel allocates or
// takes a lock.
#pragma once

#include <cstdint>

struct MixKernelParams {
  float* pDst = nullptr;
  const void* pSrc = nullptr;   // int16_t, packed 24-bit (3 bytes a sample) or float
  int32_t nCount = 0;           // frames, at least 1
  double dGainL = 0.0, dGainR = 0.0;
  double dIncL = 0.0, dIncR = 0.0;
  double dInc2L = 0.0, dInc2R = 0.0;
};

typedef void (*MixKernel)(const MixKernelParams* p);

void StoreFloatMonoToStereoRamp(const MixKernelParams* p);
void StoreFloatMonoToStereo(const MixKernelParams* p);
void StoreInt16MonoToStereoRamp(const MixKernelParams* p);
void StoreInt16MonoToStereo(const MixKernelParams* p);
void AddFloatMonoToStereoRamp(const MixKernelParams* p);
void AddFloatMonoToStereo(const MixKernelParams* p);
void AddInt16MonoToStereoRamp(const MixKernelParams* p);
void AddInt16MonoToStereo(const MixKernelParams* p);
void StoreInt16MonoRamp(const MixKernelParams* p);
void StoreInt16Mono(const MixKernelParams* p);
void AddFloatMonoRamp(const MixKernelParams* p);
void AddFloatMono(const MixKernelParams* p);
void AddInt16MonoRamp(const MixKernelParams* p);
void AddInt16Mono(const MixKernelParams* p);
void StoreInt24MonoRamp(const MixKernelParams* p);
void StoreInt24Mono(const MixKernelParams* p);
void AddInt24MonoRamp(const MixKernelParams* p);
void AddInt24Mono(const MixKernelParams* p);
void AddFloatStereoRamp(const MixKernelParams* p);
void AddFloatStereo(const MixKernelParams* p);
// A stereo source added into mono as (L + R) / 2 times the left gain.
void AddFloatStereoToMonoRamp(const MixKernelParams* p);
void AddFloatStereoToMono(const MixKernelParams* p);
