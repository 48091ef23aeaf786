// a x b / c with a 64-bit intermediate, truncated toward zero (MulDiv rounds;
// this does not). A divisor of 0 or a quotient beyond 32 bits gives -1, as
// MulDiv reports its own failures.
#pragma once

#include "win32/Win32Types.h"

LONG MulDivTrunc(LONG a, LONG b, LONG c);
