#include "MulDivTrunc.h"

#include <cstdint>

LONG MulDivTrunc(LONG a, LONG b, LONG c) {
  if (c == 0) return -1;
  const int64_t q = (int64_t)a * b / c;  // C++ division truncates toward zero
  if (q < INT32_MIN || q > INT32_MAX) return -1;
  return (LONG)q;
}
