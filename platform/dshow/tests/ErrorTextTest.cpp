// The filter graph's error texts are the message table of "QUARTZ.DLL".
#include <gtest/gtest.h>

#include <cstring>

#include "DShow.h"
#include "win32/Win32FormatMessage.h"
#include "win32/Win32Module.h"

TEST(ErrorTextTest, QuartzMessagesAreTheGraphsErrorTexts) {
  HMODULE h = LoadLibraryEx("QUARTZ.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(h, nullptr);
  for (HRESULT hr : {VFW_E_NOT_CONNECTED, VFW_E_TYPE_NOT_ACCEPTED, VFW_E_NO_ACCEPTABLE_TYPES}) {
    char want[256], got[256];
    // The text from AMGetErrorText is the yardstick. Were it empty, the comparison below could
    // pass without proving anything, so it must have a length first.
    ASSERT_GT(AMGetErrorText(hr, want, sizeof want), 0u) << std::hex << hr;
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, h, (DWORD)hr, 0, got,
                            sizeof got, nullptr),
              std::strlen(want));
    EXPECT_STREQ(got, want);
  }
  char buf[16];
  // No entry has this code, so QuartzMessage returns 0, and FormatMessage must report that as 0
  // characters.
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_HMODULE, h, 0x80040260u, 0, buf, sizeof buf, nullptr), 0u)
      << "a code without a text";
  EXPECT_TRUE(FreeLibrary(h));
}
