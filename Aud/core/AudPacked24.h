// Reading and writing one packed 24-bit sample (three bytes, least
// significant first). Internal to the sample routines.
#pragma once

#include <cstdint>

#include "win32/Win32Types.h"

// The sample, sign-extended.
inline int32_t AudRead24(const BYTE* p) {
  return (int32_t)((uint32_t)p[0] << 8 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 24) >> 8;
}

// The low 24 bits of v.
inline void AudWrite24(BYTE* p, uint32_t v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
  p[2] = (BYTE)(v >> 16);
}
