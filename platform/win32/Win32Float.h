// The floating-point control word in the shape the system calls it: the
// exception masks (a set bit masks that exception) and the rounding mode of
// the calling thread, kept by the processor's SSE control register (where
// doubles are computed) and its x87 control word alike. Every exception is
// masked by default, as on the platform.
#pragma once

constexpr unsigned int _EM_INEXACT = 0x00000001;
constexpr unsigned int _EM_UNDERFLOW = 0x00000002;
constexpr unsigned int _EM_OVERFLOW = 0x00000004;
constexpr unsigned int _EM_ZERODIVIDE = 0x00000008;
constexpr unsigned int _EM_INVALID = 0x00000010;
constexpr unsigned int _EM_DENORMAL = 0x00080000;
constexpr unsigned int _MCW_EM = 0x0008001F;
constexpr unsigned int _RC_NEAR = 0x00000000;
constexpr unsigned int _RC_DOWN = 0x00000100;
constexpr unsigned int _RC_UP = 0x00000200;
constexpr unsigned int _RC_CHOP = 0x00000300;
constexpr unsigned int _MCW_RC = 0x00000300;

// Sets the bits of mask to those of value (0 for mask: nothing changes) and
// returns the control word that results. Bits other than the masks and the
// rounding are kept as they are and read back as 0.
unsigned int _control87(unsigned int value, unsigned int mask);
