// The consoles' stored records: 32-bit integers and floats in little-endian
// byte order, whatever the machine's.
#pragma once

#include <cstdint>
#include <cstring>

#include "win32/Guid.h"
#include "win32/Win32Types.h"

namespace consolebytes {

inline void PutInt(BYTE* p, int32_t v) {
  const uint32_t u = (uint32_t)v;
  for (int i = 0; i < 4; ++i) p[i] = (BYTE)(u >> (8 * i));
}

inline int32_t GetInt(const BYTE* p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= (uint32_t)p[i] << (8 * i);
  return (int32_t)u;
}

inline void PutFloat(BYTE* p, float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, 4);
  PutInt(p, (int32_t)u);
}

inline float GetFloat(const BYTE* p) {
  const uint32_t u = (uint32_t)GetInt(p);
  float f = 0;
  std::memcpy(&f, &u, 4);
  return f;
}

// A GUID as the records keep it: its first word, two half-words, then its
// eight bytes.
inline void PutGuid(BYTE* p, const GUID& g) {
  PutInt(p, (int32_t)g.Data1);
  p[4] = (BYTE)g.Data2;
  p[5] = (BYTE)(g.Data2 >> 8);
  p[6] = (BYTE)g.Data3;
  p[7] = (BYTE)(g.Data3 >> 8);
  std::memcpy(p + 8, g.Data4, 8);
}

}  // namespace consolebytes
