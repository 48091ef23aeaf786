// Integer <-> float block conversions and the denormal-safe fill.
#include <cmath>
#include <cstdint>

#include "AudPacked24.h"
#include "AudSampleFormats.h"

namespace {

// Count rounded up to whole groups of four; nothing for counts below 1.
int64_t Groups4(int nCount) { return nCount > 0 ? ((int64_t)nCount + 3) & ~(int64_t)3 : 0; }

// The 32-bit integer nearest p, ties to even, or -2147483648 when it does not
// fit (NaN too): what the processor's conversion gives with its exceptions
// masked, from explicit code. Adding and removing 1.5 * 2^52 rounds in the
// default rounding mode for |p| <= 2^51; any larger p stays out of range.
inline int32_t RoundToInt32(double p) {
  const double kMagic = 6755399441055744.0;
  double r = (p + kMagic) - kMagic;
  return (r >= -2147483648.0 && r <= 2147483647.0) ? (int32_t)r : INT32_MIN;
}

// Saturated rounding: out-of-range values go to the nearer limit, NaN to the
// lower one. Clamped first and then rounded, without a branch, so that the
// loops over blocks vectorise (a clamped value always fits).
inline int32_t RoundClip(double p, int32_t lo, int32_t hi) {
  const double kMagic = 6755399441055744.0;
  double c = p > (double)lo ? p : (double)lo;
  c = c < (double)hi ? c : (double)hi;
  return (int32_t)((c + kMagic) - kMagic);
}

}  // namespace

void CopyInt16ToFloat(float* pDst, const SHORT* pSrc, int nCount, double dScale) {
  for (int64_t i = Groups4(nCount) - 1; i >= 0; --i) pDst[i] = (float)(pSrc[i] * dScale);
}

void SumInt16ToFloat(float* pDst, const SHORT* pSrc, int nCount, double dScale) {
  for (int64_t i = Groups4(nCount) - 1; i >= 0; --i) pDst[i] = (float)(pDst[i] + pSrc[i] * dScale);
}

void CopyInt24ToFloat(float* pDst, const BYTE* pSrc, int nCount, double dScale) {
  for (int64_t i = Groups4(nCount) - 1; i >= 0; --i) pDst[i] = (float)(AudRead24(pSrc + 3 * i) * dScale);
}

void SumInt24ToFloat(float* pDst, const BYTE* pSrc, int nCount, double dScale) {
  for (int64_t i = Groups4(nCount) - 1; i >= 0; --i)
    pDst[i] = (float)(pDst[i] + AudRead24(pSrc + 3 * i) * dScale);
}

void CopyInt32ToFloat(float* pDst, const LONG* pSrc, int nCount, double dScale) {
  for (int64_t i = Groups4(nCount) - 1; i >= 0; --i) pDst[i] = (float)(pSrc[i] * dScale);
}

void SumInt32ToFloat(float* pDst, const LONG* pSrc, int nCount, double dScale) {
  for (int64_t i = Groups4(nCount) - 1; i >= 0; --i) pDst[i] = (float)(pDst[i] + pSrc[i] * dScale);
}

void CopyFloatToInt16Wrap(SHORT* pDst, const float* pSrc, int nCount, double dScale) {
  const int64_t n = Groups4(nCount);
  for (int64_t i = 0; i < n; ++i) {
    int32_t v = RoundToInt32(pSrc[i] * dScale);
    pDst[i] = (SHORT)(v >= -32768 && v <= 32767 ? v : -32768);
  }
}

void CopyFloatToInt16Clip(SHORT* pDst, const float* pSrc, int nCount, double dScale) {
  const int64_t n = Groups4(nCount);
  int exponent = 0;
  if (std::frexp(dScale, &exponent) == 0.5 && exponent >= 1 && exponent <= 25) {
    // A scale of a power of two (full scale is 32768) multiplies a float
    // exactly, or overflows to an infinity that clips the same, and the
    // clamped values round exactly in floats: the same results, at twice
    // the samples to a vector.
    const float scale = (float)dScale, kMagic = 12582912.0f;
    for (int64_t i = 0; i < n; ++i) {
      float p = pSrc[i] * scale;
      p = p > -32768.0f ? p : -32768.0f;
      p = p < 32767.0f ? p : 32767.0f;
      pDst[i] = (SHORT)(int32_t)((p + kMagic) - kMagic);
    }
    return;
  }
  for (int64_t i = 0; i < n; ++i) pDst[i] = (SHORT)RoundClip(pSrc[i] * dScale, -32768, 32767);
}

void CopyFloatToInt24Wrap(BYTE* pDst, const float* pSrc, int nCount, double dScale) {
  const int64_t n = Groups4(nCount);
  for (int64_t i = 0; i < n; ++i) AudWrite24(pDst + 3 * i, (uint32_t)RoundToInt32(pSrc[i] * dScale));
}

void CopyFloatToInt24Clip(BYTE* pDst, const float* pSrc, int nCount, double dScale) {
  const int64_t n = Groups4(nCount);
  for (int64_t i = 0; i < n; ++i) AudWrite24(pDst + 3 * i, (uint32_t)RoundClip(pSrc[i] * dScale, -8388608, 8388607));
}

void CopyFloatToInt32Wrap(LONG* pDst, const float* pSrc, int nCount, double dScale) {
  const int64_t n = Groups4(nCount);
  for (int64_t i = 0; i < n; ++i) pDst[i] = RoundToInt32(pSrc[i] * dScale);
}

void CopyFloatToInt32Clip(LONG* pDst, const float* pSrc, int nCount, double dScale) {
  const int64_t n = Groups4(nCount);
  for (int64_t i = 0; i < n; ++i) pDst[i] = RoundClip(pSrc[i] * dScale, -8388608, 8388607);
}

void ZeroFillFloatBuf(float* pBuf, int nCount) {
  for (int i = 0; i < nCount; ++i) pBuf[i] = 9.9999997e-21f;
}
