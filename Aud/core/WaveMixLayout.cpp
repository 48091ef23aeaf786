// The WaveMix_ layout and width routines: interleaving, packing, widening,
// channel changes and reversal.
#include <cstdint>
#include <cstring>

#include "AudPacked24.h"
#include "AudSampleFormats.h"

namespace {

// Whole bytes per sample, rounded up: 16 bits give 2, 20 and 24 bits both give 3.
int Bytes(int nBits) { return (nBits + 7) / 8; }

// The source holds all left samples, then all right ones: L0 L1 R0 R1 becomes L0 R0 L1 R1. The
// buffers must not overlap, since writing pDst[1] in place would destroy L1 before it is read.
template <typename T>
void Interleave(T* pDst, const T* pSrc, int nFrames) {
  const T* pRight = pSrc + nFrames;
  for (int i = 0; i < nFrames; ++i) {
    pDst[2 * i] = pSrc[i];
    pDst[2 * i + 1] = pRight[i];
  }
}

// The right channel starts nStride samples after the left, so nStride must be at least nFrames;
// samples between the two counts are left alone.
template <typename T>
void Deinterleave(const T* pSrc, T* pDst, int nFrames, int nStride) {
  T* pRight = pDst + nStride;
  for (int i = 0; i < nFrames; ++i) {
    pDst[i] = pSrc[2 * i];
    pRight[i] = pSrc[2 * i + 1];
  }
}

// Wide holds the sum of two full-scale samples, which T could not. The shift rounds down, so 3 and
// 4 give 3. Running forward, it also works in place.
template <typename T, typename Wide>
void Stereo2Mono(const T* pSrc, T* pDst, int nFrames) {
  for (int i = 0; i < nFrames; ++i) pDst[i] = (T)(((Wide)pSrc[2 * i] + (Wide)pSrc[2 * i + 1]) >> 1);
}

template <typename T>
void Mono2Stereo(T* pDst, const T* pSrc, int nSamples) {
  // Backward, so that pDst may equal pSrc: slots 2i and 2i + 1 never cover a sample below i that
  // is still to be read. The buffer needs room for 2 * nSamples.
  for (int i = nSamples - 1; i >= 0; --i) {
    T v = pSrc[i];
    pDst[2 * i + 1] = v;
    pDst[2 * i] = v;
  }
}

template <typename T>
void Stereo2Left(T* pBuf, int nFrames) {
  for (int i = 0; i < nFrames; ++i) pBuf[i] = pBuf[2 * i];
}

template <typename T>
void Reverse(T* pDst, const T* pSrc, int nCount) {
  // In place the ends are swapped inwards, and an odd middle sample stays put. Two different
  // pointers must not overlap, as the copy below would overwrite unread input.
  if (pDst == pSrc) {
    for (int i = 0, j = nCount - 1; i < j; ++i, --j) {
      T v = pDst[i];
      pDst[i] = pDst[j];
      pDst[j] = v;
    }
    return;
  }
  for (int i = 0; i < nCount; ++i) pDst[nCount - 1 - i] = pSrc[i];
}

}  // namespace

void WaveMix_Interleave(int nBits, void* pDst, const void* pSrc, int nFrames) {
  switch (Bytes(nBits)) {
    case 2: Interleave((SHORT*)pDst, (const SHORT*)pSrc, nFrames); break;
    case 4: Interleave((LONG*)pDst, (const LONG*)pSrc, nFrames); break;
    default: break;   // packed 24-bit is widened first by its callers
  }
}

void WaveMix_Deinterleave(int nBits, const void* pSrc, void* pDst, int nFrames, int nStride) {
  switch (Bytes(nBits)) {
    case 2: Deinterleave((const SHORT*)pSrc, (SHORT*)pDst, nFrames, nStride); break;
    case 4: Deinterleave((const LONG*)pSrc, (LONG*)pDst, nFrames, nStride); break;
    case 3: {
      const BYTE* s = (const BYTE*)pSrc;
      BYTE* pLeft = (BYTE*)pDst;
      // The stride counts 4-byte slots although the samples take 3: with nStride 100 the right
      // channel starts at byte 400. Each channel thus has room to be widened to 32 bits in place.
      BYTE* pRight = pLeft + 4 * (int64_t)nStride;
      for (int i = 0; i < nFrames; ++i) {
        std::memcpy(pLeft + 3 * (int64_t)i, s + 6 * (int64_t)i, 3);
        std::memcpy(pRight + 3 * (int64_t)i, s + 6 * (int64_t)i + 3, 3);
      }
      break;
    }
    default: break;
  }
}

void WaveMix_DeinterleaveAndPack(const LONG* pSrc, BYTE* pDst, int nFrames, int nStride) {
  // Same layout as the 24-bit case of WaveMix_Deinterleave: packed samples, but channels 4 *
  // nStride bytes apart.
  BYTE* pRight = pDst + 4 * (int64_t)nStride;
  for (int i = 0; i < nFrames; ++i) {
    AudWrite24(pDst + 3 * (int64_t)i, (uint32_t)pSrc[2 * (int64_t)i]);
    AudWrite24(pRight + 3 * (int64_t)i, (uint32_t)pSrc[2 * (int64_t)i + 1]);
  }
}

void WaveMix_Pack(BYTE* pDst, const LONG* pSrc, int nCount) {
  // Forward: byte 3i is written only after word i (bytes 4i..) was read.
  for (int i = 0; i < nCount; ++i) AudWrite24(pDst + 3 * (int64_t)i, (uint32_t)pSrc[i]);
}

// Widens in place, so the buffer must already have room for nCount samples of the new size. It
// runs from the last sample down because the output outgrows the input. The value moves to the top
// bits: 0x1234 becomes 0x123400 in 24 bits and 0x12340000 in 32. A 16-bit target changes nothing.
void WaveMix_Widen16(int nBits, void* pBuf, int nCount) {
  const SHORT* s = (const SHORT*)pBuf;
  int nBytes = Bytes(nBits);
  if (nBytes == 3) {
    BYTE* d = (BYTE*)pBuf;
    for (int i = nCount - 1; i >= 0; --i) AudWrite24(d + 3 * (int64_t)i, (uint32_t)(uint16_t)s[i] << 8);
  } else if (nBytes == 4) {
    DWORD* d = (DWORD*)pBuf;
    for (int i = nCount - 1; i >= 0; --i) d[i] = (DWORD)(uint16_t)s[i] << 16;
  }
}

void WaveMix_Widen24(void* pBuf, int nCount) {
  const BYTE* s = (const BYTE*)pBuf;
  DWORD* d = (DWORD*)pBuf;
  // Sample i sits at byte 3i and lands at 4i, so going down spares the unread ones; 0x123456
  // becomes 0x12345600.
  for (int i = nCount - 1; i >= 0; --i) d[i] = (uint32_t)AudRead24(s + 3 * (int64_t)i) << 8;
}

void WaveMix_Stereo2Mono(int nBits, const void* pSrc, void* pDst, int nFrames) {
  switch (Bytes(nBits)) {
    case 2: Stereo2Mono<SHORT, int32_t>((const SHORT*)pSrc, (SHORT*)pDst, nFrames); break;
    case 4: Stereo2Mono<LONG, int64_t>((const LONG*)pSrc, (LONG*)pDst, nFrames); break;
    default: break;
  }
}

void WaveMix_Mono2Stereo(int nBits, void* pDst, const void* pSrc, int nSamples) {
  switch (Bytes(nBits)) {
    case 2: Mono2Stereo((SHORT*)pDst, (const SHORT*)pSrc, nSamples); break;
    case 4: Mono2Stereo((LONG*)pDst, (const LONG*)pSrc, nSamples); break;
    default: break;
  }
}

void WaveMix_Stereo2Left(int nBits, void* pBuf, int nFrames) {
  switch (Bytes(nBits)) {
    case 2: Stereo2Left((SHORT*)pBuf, nFrames); break;
    case 4: Stereo2Left((LONG*)pBuf, nFrames); break;
    default: break;
  }
}

// Counts single samples, not frames: interleaved L0 R0 L1 R1 comes out as R1 L1 R0 L0, with the
// channels swapped.
void WaveMix_Reverse(int nBits, void* pDst, const void* pSrc, int nCount) {
  switch (Bytes(nBits)) {
    case 2: Reverse((SHORT*)pDst, (const SHORT*)pSrc, nCount); break;
    case 4: Reverse((LONG*)pDst, (const LONG*)pSrc, nCount); break;
    case 3: {
      BYTE* d = (BYTE*)pDst;
      const BYTE* s = (const BYTE*)pSrc;
      if (d == s) {
        for (int64_t i = 0, j = (int64_t)nCount - 1; i < j; ++i, --j) {
          uint32_t a = (uint32_t)AudRead24(d + 3 * i);
          AudWrite24(d + 3 * i, (uint32_t)AudRead24(d + 3 * j));
          AudWrite24(d + 3 * j, a);
        }
      } else {
        for (int64_t i = 0; i < nCount; ++i) std::memcpy(d + 3 * (nCount - 1 - i), s + 3 * i, 3);
      }
      break;
    }
    default: break;
  }
}
