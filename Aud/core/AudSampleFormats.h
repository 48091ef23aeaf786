// Block routines over the engine's sample formats (all little-endian, two's
// complement, stereo interleaved left then right unless a routine says
// planar):
//   16-bit        one signed 16-bit word per sample; a stereo frame is one
//                 32-bit word, left in the low half.
//   packed 24-bit three bytes per sample, least significant first.
//   24-in-32      a 32-bit word holding a 24-bit sample in its low bits,
//                 sign-extended.
//   32-bit wide   a 32-bit word holding the sample in its upper bits.
//   float         32-bit IEEE single.
// Bit-width arguments are bits per sample, dispatched on (bits + 7) / 8
// bytes; counts are per channel unless a routine says frames.
#pragma once

#include <cstddef>

#include "win32/Win32Types.h"

// Integer <-> float with a caller-given scale (2^(bits - 1) maps full-scale
// integers to +-1.0). Each processes the count rounded up to a multiple of
// 4: callers size their buffers for that. Integer to float runs from the end
// so that a block may be widened in place (same start address); float to
// integer runs forward and may narrow in place. Float to integer rounds to
// nearest, ties to even.
// Samples those routines touch for a count: the count rounded up to whole
// groups of four, nothing for counts below 1. Size every buffer they write
// (and every buffer they read) for this many samples.
inline size_t AudPaddedCount(long nCount) { return nCount > 0 ? ((size_t)nCount + 3) & ~(size_t)3 : 0; }
void CopyInt16ToFloat(float* pDst, const SHORT* pSrc, int nCount, double dScale);
void SumInt16ToFloat(float* pDst, const SHORT* pSrc, int nCount, double dScale);
void CopyInt24ToFloat(float* pDst, const BYTE* pSrc, int nCount, double dScale);
void SumInt24ToFloat(float* pDst, const BYTE* pSrc, int nCount, double dScale);
void CopyInt32ToFloat(float* pDst, const LONG* pSrc, int nCount, double dScale);
void SumInt32ToFloat(float* pDst, const LONG* pSrc, int nCount, double dScale);
// Wrap: a result outside -32768..32767 becomes -32768.
void CopyFloatToInt16Wrap(SHORT* pDst, const float* pSrc, int nCount, double dScale);
void CopyFloatToInt16Clip(SHORT* pDst, const float* pSrc, int nCount, double dScale);
// Wrap keeps the low 24 bits of the 32-bit result.
void CopyFloatToInt24Wrap(BYTE* pDst, const float* pSrc, int nCount, double dScale);
void CopyFloatToInt24Clip(BYTE* pDst, const float* pSrc, int nCount, double dScale);
// Wrap is the 32-bit result (-2147483648 when it does not fit); Clip
// saturates to the 24-in-32 range -8388608..8388607.
void CopyFloatToInt32Wrap(LONG* pDst, const float* pSrc, int nCount, double dScale);
void CopyFloatToInt32Clip(LONG* pDst, const float* pSrc, int nCount, double dScale);

// Exactly nCount floats of 9.9999997e-21 (not zero: recursive filters that
// later run over the silence stay out of denormal numbers).
void ZeroFillFloatBuf(float* pBuf, int nCount);

// Triangular dither from an R250 shift-register generator. Init with a
// non-zero reseed restarts the same noise; with 0 it seeds from the clock the
// first time and does nothing later. Dither adds
// (a & (d - 1)) + (b & (d - 1)) - d, d = 2^nBits, to every value (the float
// form adds that times 2^-24); nBits 0 changes nothing. Not re-entrant: one
// thread at a time.
void AudDitherInit(int nReseed);
void AudDither(LONG* pValues, int nCount, int nBits);
void AudDither(float* pValues, int nCount, int nBits);

// Stereo layout and width changes. Every routine handles any count and
// touches no memory past it. Where a routine works in place it says so.
// Planar (nFrames left samples, then nFrames right) to interleaved; 16-bit
// and 32-bit words.
void WaveMix_Interleave(int nBits, void* pDst, const void* pSrc, int nFrames);
// Interleaved to planar: left block at pDst, right block nStride samples on
// (packed 24-bit: 4 * nStride bytes on).
void WaveMix_Deinterleave(int nBits, const void* pSrc, void* pDst, int nFrames, int nStride);
// Interleaved 24-in-32 words to two packed 24-bit blocks, right block
// 4 * nStride bytes after the left.
void WaveMix_DeinterleaveAndPack(const LONG* pSrc, BYTE* pDst, int nFrames, int nStride);
// 24-in-32 words to packed 24-bit (may work in place).
void WaveMix_Pack(BYTE* pDst, const LONG* pSrc, int nCount);
// In place: 16-bit samples to packed 24-bit (bits 17..24) or to wide 32-bit
// words (bits 25..32), the new low bits zero.
void WaveMix_Widen16(int nBits, void* pBuf, int nCount);
// In place: packed 24-bit to wide 32-bit words with a zero low byte.
void WaveMix_Widen24(void* pBuf, int nCount);
// floor((left + right) / 2) per frame; 16-bit and 32-bit words.
void WaveMix_Stereo2Mono(int nBits, const void* pSrc, void* pDst, int nFrames);
// Both channels of frame i get sample i (may work in place).
void WaveMix_Mono2Stereo(int nBits, void* pDst, const void* pSrc, int nSamples);
// In place: keeps the left channel of every frame.
void WaveMix_Stereo2Left(int nBits, void* pBuf, int nFrames);
// Destination sample count - 1 - i <- source sample i; 16-bit, packed
// 24-bit and 32-bit words; may work in place.
void WaveMix_Reverse(int nBits, void* pDst, const void* pSrc, int nCount);

// Peaks of a stereo block: right peak in the high 16 bits, left peak in the
// low 16 bits. 16-bit: absolute values (-32768 counts as 32768). Packed
// 24-bit: the upper 16 bits of the largest absolute 24-bit value. 32-bit
// words holding nBits-wide right-justified samples: left-justified first,
// -2^31 passed over, the upper 16 bits of the largest.
DWORD ScanPeaks_16S(const SHORT* pSrc, int nFrames);
DWORD ScanPeaks_24S(const BYTE* pSrc, int nFrames);
DWORD ScanPeaks_32S(const LONG* pSrc, int nFrames, int nBits);

// Sign of a/b - c/d (denominators positive), exact for any 32-bit values.
int FractCmp(LONG a, LONG b, LONG c, LONG d);

// The running minimum/maximum scan that builds waveform overviews. A bucket
// may span calls: the running pair starts from the one at the destination,
// and the unfinished pair is stored there (without advancing) at the end.
struct ScanMinMaxParams {
  LONG lBucket;          // bucket length, added to the remainder at each pair
  const void* pSrc;
  LONG lCount;           // source samples
  void* pDst;            // pairs (minimum, maximum); advanced by the scan
  LONG lStep;            // subtracted from the remainder per sample
  LONG lRemain;          // remainder of the current bucket; written back
  LONG lPosition;        // the caller's; untouched here
  LONG nBytesPerSample;  // 2, 3 or 4
  LONG bWide;            // 16-bit sources: 32-bit pairs instead of 16-bit
};
void ScanMinMax(ScanMinMaxParams* pParams);
