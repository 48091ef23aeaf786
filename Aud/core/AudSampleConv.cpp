// Integer <-> float block conversions and the denormal-safe fill.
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
// lower one.
inline int32_t RoundClip(double p, int32_t lo, int32_t hi) {
  if (p >= (double)hi) return hi;
  if (!(p > (double)lo)) return lo;
  return RoundToInt32(p);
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
