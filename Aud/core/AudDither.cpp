// Triangular dither from an R250 generator: a generalised feedback shift
// register over 250 words with lag 103.
#include <cstdint>

#include "AudSampleFormats.h"
#include "win32/Win32Time.h"

namespace {

uint32_t s_aWords[250];
int s_j = 0;
int s_k = 103;
bool s_bInitialised = false;

// The classic run-time library generator (values 0..32767): the seed words
// come from it so that a reseed of 1 gives the same noise in every build.
// Private, so the program's own rand() sequence is left alone.
uint32_t s_nRandState = 1;
void SeedRand(uint32_t n) { s_nRandState = n; }
uint32_t NextRand() {
  s_nRandState = s_nRandState * 214013u + 2531011u;
  return (s_nRandState >> 16) & 0x7FFF;
}

inline uint32_t Noise() {
  uint32_t v = s_aWords[s_j] ^ s_aWords[s_k];
  s_aWords[s_j] = v;
  if (++s_j == 250) s_j = 0;
  if (++s_k == 250) s_k = 0;
  return v;
}

// One triangular value in -d..d-2, d = 2^nBits.
inline int64_t Triangle(uint32_t nMask, int64_t d) {
  int64_t a = Noise() & nMask;
  int64_t b = Noise() & nMask;
  return a + b - d;
}

}  // namespace

void AudDitherInit(int nReseed) {
  if (nReseed == 0 && s_bInitialised) return;
  SeedRand(nReseed != 0 ? 0u : (uint32_t)GetTickCount());
  s_j = 0;
  s_k = 103;
  for (int i = 249; i >= 0; --i) s_aWords[i] = NextRand();
  // Force 32 of the words to be linearly independent, bit by bit.
  for (int b = 0; b < 32; ++b) {
    uint32_t& w = s_aWords[3 + 7 * b];
    w = (w & (0xFFFFFFFFu >> b)) | (0x80000000u >> b);
  }
  s_bInitialised = true;
}

void AudDither(LONG* pValues, int nCount, int nBits) {
  if (nBits <= 0) return;
  if (nBits > 31) nBits = 31;
  const int64_t d = (int64_t)1 << nBits;
  const uint32_t nMask = (uint32_t)(d - 1);
  for (int i = 0; i < nCount; ++i) {
    // Wraps like the 32-bit add it stands for, without overflowing.
    pValues[i] = (LONG)(uint32_t)((uint32_t)pValues[i] + (uint32_t)Triangle(nMask, d));
  }
}

void AudDither(float* pValues, int nCount, int nBits) {
  if (nBits <= 0) return;
  if (nBits > 31) nBits = 31;
  const int64_t d = (int64_t)1 << nBits;
  const uint32_t nMask = (uint32_t)(d - 1);
  for (int i = 0; i < nCount; ++i) pValues[i] += (float)Triangle(nMask, d) * 0x1p-24f;
}
