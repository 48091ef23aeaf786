/*
 * Checks that _control87 reads and sets the rounding mode and exception masks, that the C library
 * sees the same rounding mode, and that the starting state is restored.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "Win32Float.h"

namespace {

TEST(FloatControl, EveryExceptionIsMaskedByDefaultAndRoundingFollows) {
  const unsigned int start = _control87(0, 0);
  EXPECT_EQ(start & _MCW_EM, _MCW_EM);
  EXPECT_EQ(start & _MCW_RC, _RC_NEAR);
  EXPECT_EQ(_control87(_RC_UP, _MCW_RC) & _MCW_RC, _RC_UP);
  EXPECT_EQ(fegetround(), FE_UPWARD);
  // Volatile keeps the division at run time, under the rounding mode just set.
  volatile double one = 1.0, three = 3.0;
  const double up = one / three;
  EXPECT_EQ(_control87(_RC_DOWN, _MCW_RC) & _MCW_RC, _RC_DOWN);
  const double down = one / three;
  EXPECT_GT(up, down);
  _control87(_RC_NEAR, _MCW_RC);
  EXPECT_EQ(fegetround(), FE_TONEAREST);
#if defined(__x86_64__)
  EXPECT_EQ(_control87(0, _EM_ZERODIVIDE) & _EM_ZERODIVIDE, 0u) << "unmasked";
  EXPECT_EQ(_control87(_MCW_EM, _MCW_EM) & _MCW_EM, _MCW_EM) << "masked again";
#endif
  EXPECT_EQ(_control87(0, 0), start);
}

}  // namespace
