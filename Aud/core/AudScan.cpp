// Peak and min/max scans, and exact fraction comparison.
#include <cstdint>

#include "AudPacked24.h"
#include "AudSampleFormats.h"

namespace {

// Negating in unsigned arithmetic keeps INT32_MIN defined: it gives 2147483648.
inline uint32_t Abs32(int32_t v) { return v < 0 ? 0u - (uint32_t)v : (uint32_t)v; }

}  // namespace

DWORD ScanPeaks_16S(const SHORT* pSrc, int nFrames) {
  uint32_t l = 0, r = 0;
  for (int i = 0; i < nFrames; ++i) {
    uint32_t a = Abs32(pSrc[2 * i]), b = Abs32(pSrc[2 * i + 1]);
    l = a > l ? a : l;
    r = b > r ? b : r;
  }
  return (r << 16) | (l & 0xFFFF);
}

DWORD ScanPeaks_24S(const BYTE* pSrc, int nFrames) {
  uint32_t l = 0, r = 0;
  for (int64_t i = 0; i < nFrames; ++i) {
    uint32_t a = Abs32(AudRead24(pSrc + 6 * i)), b = Abs32(AudRead24(pSrc + 6 * i + 3));
    l = a > l ? a : l;
    r = b > r ? b : r;
  }
  return ((r >> 8) << 16) | ((l >> 8) & 0xFFFF);
}

DWORD ScanPeaks_32S(const LONG* pSrc, int nFrames, int nBits) {
  // A width outside 1..32 leaves the words unshifted. For 24-in-32 the shift is 8, so -1 becomes
  // -256 and the copies of the sign bit drop out.
  int nShift = (nBits >= 1 && nBits <= 32) ? 32 - nBits : 0;
  uint32_t l = 0, r = 0;
  for (int64_t i = 0; i < nFrames; ++i) {
    int32_t a = (int32_t)((uint32_t)pSrc[2 * i] << nShift);
    int32_t b = (int32_t)((uint32_t)pSrc[2 * i + 1] << nShift);
    // -2^31 has no positive counterpart: it is passed over.
    uint32_t ua = a == INT32_MIN ? 0 : Abs32(a), ub = b == INT32_MIN ? 0 : Abs32(b);
    l = ua > l ? ua : l;
    r = ub > r ? ub : r;
  }
  return ((r >> 16) << 16) | (l >> 16);
}

// Cross-multiplying keeps the order only because b and d are positive: 1/2 against 2/3 compares 3
// with 4 and gives -1.
int FractCmp(LONG a, LONG b, LONG c, LONG d) {
  // Compared, not subtracted: the difference of two 62-bit products may not
  // fit 64 bits.
  int64_t x = (int64_t)a * d, y = (int64_t)c * b;
  return x < y ? -1 : (x > y ? 1 : 0);
}

void ScanMinMax(ScanMinMaxParams* p) {
  const LONG nBytes = p->nBytesPerSample;
  if (nBytes < 2 || nBytes > 4) return;
  // 24-bit and 32-bit sources always give 32-bit pairs.
  const bool bWide = p->bWide != 0 || nBytes != 2;
  int32_t nMin, nMax;
  if (bWide) {
    nMin = ((const int32_t*)p->pDst)[0];
    nMax = ((const int32_t*)p->pDst)[1];
  } else {
    // 16-bit pairs are held in the upper half of the word, the same scale as the widened samples,
    // so one comparison serves all three source widths.
    nMin = (int32_t)((uint32_t)(uint16_t)((const int16_t*)p->pDst)[0] << 16);
    nMax = (int32_t)((uint32_t)(uint16_t)((const int16_t*)p->pDst)[1] << 16);
  }
  char* pDst = (char*)p->pDst;
  const BYTE* s = (const BYTE*)p->pSrc;
  int64_t nRemain = p->lRemain;
  const int nPair = bWide ? 8 : 4;
  auto store = [&](char* d) {
    if (bWide) {
      ((int32_t*)d)[0] = nMin;
      ((int32_t*)d)[1] = nMax;
    } else {
      ((int16_t*)d)[0] = (int16_t)(nMin >> 16);
      ((int16_t*)d)[1] = (int16_t)(nMax >> 16);
    }
  };
  for (int64_t i = 0; i < p->lCount; ++i) {
    int32_t v;
    if (nBytes == 2)
      v = (int32_t)((uint32_t)(uint16_t)((const int16_t*)s)[i] << 16);
    else if (nBytes == 3)
      v = (int32_t)((uint32_t)s[3 * i] << 8 | (uint32_t)s[3 * i + 1] << 16 | (uint32_t)s[3 * i + 2] << 24);
    else
      v = ((const int32_t*)s)[i];
    nMin = v < nMin ? v : nMin;
    nMax = v > nMax ? v : nMax;
    // The step need not divide the bucket, because the overshoot is carried on. With bucket 5,
    // step 2 and remainder 5, the first pair closes after three samples at -1, leaving 4; the
    // second closes after two more at 0, leaving 5.
    nRemain -= p->lStep;
    if (nRemain <= 0) {
      store(pDst);
      pDst += nPair;
      nMin = INT32_MAX;
      nMax = INT32_MIN;
      nRemain += p->lBucket;
    }
  }
  // The destination needs room for this pair beyond the finished ones. When a bucket has just
  // closed, it is the inverted start pair, which gives way to the next call's first sample.
  store(pDst);
  p->lRemain = (LONG)nRemain;
  p->pDst = pDst;
}
