#include "Win32Float.h"

#include <cfenv>

namespace {


#if defined(__x86_64__)
// MXCSR mask bits: invalid 0x80, denormal 0x100, divide 0x200, overflow
// 0x400, underflow 0x800, precision 0x1000; rounding in bits 13-14.
constexpr struct {
  unsigned int word, mxcsr;
} kMasks[] = {{_EM_INVALID, 0x80},    {_EM_DENORMAL, 0x100},  {_EM_ZERODIVIDE, 0x200},
              {_EM_OVERFLOW, 0x400},  {_EM_UNDERFLOW, 0x800}, {_EM_INEXACT, 0x1000}};

unsigned int ReadMxcsr() {
  unsigned int v;
  __asm__ volatile("stmxcsr %0" : "=m"(v));
  return v;
}
void WriteMxcsr(unsigned int v) { __asm__ volatile("ldmxcsr %0" : : "m"(v)); }
#endif

}  // namespace

unsigned int _control87(unsigned int value, unsigned int mask) {
#if defined(__x86_64__)
  unsigned int csr = ReadMxcsr();
  mask &= _MCW_EM | _MCW_RC;
  if (mask) {
    for (const auto& m : kMasks)
      if (mask & m.word) csr = (value & m.word) ? (csr | m.mxcsr) : (csr & ~m.mxcsr);
    if (mask & _MCW_RC) {
      // The platform's rounding codes: near 0, down 1, up 2, chop 3 -- the
      // same order as the SSE field.
      csr = (csr & ~0x6000u) | (((value & _MCW_RC) >> 8) << 13);
    }
    WriteMxcsr(csr);
    // The x87 unit keeps the same masks (bits 0-5 in its own order) and rounding.
    unsigned short cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    const unsigned int x87Masks[] = {_EM_INVALID, _EM_DENORMAL, _EM_ZERODIVIDE, _EM_OVERFLOW, _EM_UNDERFLOW,
                                     _EM_INEXACT};
    for (int i = 0; i < 6; i++)
      if (mask & x87Masks[i]) cw = (unsigned short)((csr & kMasks[i].mxcsr) ? (cw | (1u << i)) : (cw & ~(1u << i)));
    cw = (unsigned short)((cw & ~0x0C00u) | (((csr >> 13) & 3u) << 10));
    __asm__ volatile("fldcw %0" : : "m"(cw));
  }
  unsigned int word = 0;
  for (const auto& m : kMasks)
    if (csr & m.mxcsr) word |= m.word;
  word |= ((csr >> 13) & 3u) << 8;
  return word;
#else
  // Elsewhere only the rounding follows; every exception stays masked.
  static const int kModes[4] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
  if (mask & _MCW_RC) fesetround(kModes[(value & _MCW_RC) >> 8]);
  const int r = fegetround();
  unsigned int rc = r == FE_DOWNWARD ? _RC_DOWN : r == FE_UPWARD ? _RC_UP : r == FE_TOWARDZERO ? _RC_CHOP : _RC_NEAR;
  return _MCW_EM | rc;
#endif
}
