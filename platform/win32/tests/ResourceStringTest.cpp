// LoadString in the platform's shape, over the string table compiled into
// this test program (tests/data/TestStrings.rc) and one of a library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/TestStrings.h"
#include "win32/Win32.h"

namespace {

TEST(LoadString, CopiesTheTextAndReturnsItsLength) {
  char buf[256];
  // A null module stands for the program itself, and the result leaves out the closing zero.
  EXPECT_EQ(5, LoadString(nullptr, IDS_T_HELLO, buf, sizeof buf));
  EXPECT_STREQ("Hello", buf);
  EXPECT_EQ(5, LoadStringA(GetModuleHandle(nullptr), IDS_T_HELLO, buf, sizeof buf));
}

TEST(LoadString, CutsToTheBufferLessOne) {
  struct Case {
    int size;
    int result;
    const char* text;
  };
  // The size counts the closing zero: 5 leaves room for "Hell", and 1 just for the zero.
  const Case cases[] = {{6, 5, "Hello"}, {5, 4, "Hell"}, {2, 1, "H"}, {1, 0, ""}};
  for (const Case& c : cases) {
    char buf[8];
    // The filling lets the last check of the loop see a byte written past the given size. The
    // largest size is 6, so that byte lies inside the array.
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(c.result, LoadString(nullptr, IDS_T_HELLO, buf, c.size)) << c.size;
    EXPECT_STREQ(c.text, buf) << c.size;
    EXPECT_EQ('x', buf[c.size]) << "wrote beyond a buffer of " << c.size;
  }
  char untouched[2] = {'x', 'x'};
  // With size 0 there is no room even for the zero, so nothing may be written.
  EXPECT_EQ(0, LoadString(nullptr, IDS_T_HELLO, untouched, 0));
  EXPECT_EQ('x', untouched[0]);
  EXPECT_EQ(0, LoadString(nullptr, IDS_T_HELLO, nullptr, 10));
}

TEST(LoadString, LongTextIsCutAt255InA256ByteBuffer) {
  char buf[256];
  EXPECT_EQ(255, LoadString(nullptr, IDS_T_LONG, buf, sizeof buf));
  EXPECT_EQ(255u, strlen(buf));
  // The stored text has its full 300 characters, and the cut happens in the copy.
  EXPECT_EQ(300, ResFindString(nullptr, IDS_T_LONG)->nLength);
}

TEST(LoadString, MissingStringGivesZeroAndAnEmptyBuffer) {
  char buf[16] = "junk";
  // Clears the error so that an older one cannot satisfy the check below.
  SetLastError(0);
  EXPECT_EQ(0, LoadString(nullptr, 9999, buf, sizeof buf));
  EXPECT_STREQ("", buf);
  EXPECT_EQ((DWORD)ERROR_RESOURCE_NAME_NOT_FOUND, GetLastError());
  // A module with no table of its own has none of the program's strings.
  EXPECT_EQ(0, LoadString(ModuleFromAddress((const void*)&LoadString), IDS_T_HELLO, buf, sizeof buf));
}

TEST(LoadString, TextsAreAnsiAndWideCopiesAreUnicode) {
  char buf[32];
  EXPECT_EQ(7, LoadString(nullptr, IDS_T_LATIN, buf, sizeof buf));
  // The literal is split because the "e" would otherwise be read as one more hex digit.
  EXPECT_STREQ("Gr\xF6\xDF" "e \x80", buf);
  WCHAR wbuf[32];
  EXPECT_EQ(7, LoadStringW(nullptr, IDS_T_LATIN, wbuf, 32));
  EXPECT_EQ(std::u16string(u"Größe €"), std::u16string(wbuf));
  // Room is counted in characters, not bytes: 4 hold three letters and the zero.
  EXPECT_EQ(3, LoadStringW(nullptr, IDS_T_LATIN, wbuf, 4));
  EXPECT_EQ(std::u16string(u"Grö"), std::u16string(wbuf));
}

TEST(LoadString, EmbeddedZeroCountsInTheLength) {
  char buf[8];
  EXPECT_EQ(3, LoadString(nullptr, IDS_T_ZERO, buf, sizeof buf));
  // The fourth byte compared is the closing zero.
  EXPECT_EQ(0, memcmp("a\0b", buf, 4));
}

TEST(LoadString, EachModuleHasItsOwnTableAndLosesItWhenUnloaded) {
  HMODULE lib = LoadLibrary("FmLoaderTest");
  ASSERT_NE(nullptr, lib);
  char buf[64];
  EXPECT_EQ(16, LoadString(lib, IDS_T_SHARED, buf, sizeof buf));
  EXPECT_STREQ("from the library", buf);
  EXPECT_EQ(16, LoadString(nullptr, IDS_T_SHARED, buf, sizeof buf));
  EXPECT_STREQ("from the program", buf);
  EXPECT_EQ(0, LoadString(lib, IDS_T_HELLO, buf, sizeof buf));
  ASSERT_TRUE(FreeLibrary(lib));
  // Here lib is merely an old handle, and it must find no table any more.
  EXPECT_EQ(nullptr, ResFindString(lib, IDS_T_SHARED));
}

}  // namespace
