// 32-bit references to memory across libraries.
#include <gtest/gtest.h>

#include "win32/Win32Ref32.h"

namespace {

TEST(Ref32, ReferencesGiveTheirPointerUntilReleased) {
  int a = 1, b = 2;
  EXPECT_EQ(0u, Ref32FromPointer(nullptr));
  EXPECT_EQ(nullptr, PointerFromRef32(0));
  DWORD ra = Ref32FromPointer(&a);
  DWORD rb = Ref32FromPointer(&b);
  ASSERT_NE(0u, ra);
  ASSERT_NE(ra, rb);
  EXPECT_EQ(&a, PointerFromRef32(ra));
  EXPECT_EQ(&b, PointerFromRef32(rb));
  ReleaseRef32(ra);
  EXPECT_EQ(nullptr, PointerFromRef32(ra));
  EXPECT_EQ(&b, PointerFromRef32(rb)) << "the others stay";
  ReleaseRef32(ra);   // twice: nothing happens
  ReleaseRef32(0);
  // A number that was not handed out in this test gives null instead of some live pointer.
  EXPECT_EQ(nullptr, PointerFromRef32(0x7FFFFFFF));
  // A released pointer can get a reference again. The new number is not compared with the old one,
  // so a caller must not count on either reuse or a fresh number.
  DWORD again = Ref32FromPointer(&a);
  EXPECT_EQ(&a, PointerFromRef32(again));
  ReleaseRef32(again);
  ReleaseRef32(rb);
}

}  // namespace
