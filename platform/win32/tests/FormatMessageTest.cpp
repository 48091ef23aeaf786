// Message texts: a Win32 code's system text is its errno's; a registered
// message table answers through LoadLibraryEx and FormatMessage.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Win32FormatMessage.h"
#include "Win32Module.h"

namespace {
std::string System(DWORD code, DWORD size = 256) {
  char buf[256] = "x";
  DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf, size,
                          nullptr);
  EXPECT_EQ(n, std::strlen(buf)) << code;
  return std::string(buf, n);
}
}  // namespace

TEST(FormatMessageTest, AWin32CodeGivesTheTextOfItsErrno) {
  struct Case {
    DWORD code;
    int errnum;  // 0: no text
  } cases[] = {
      {ERROR_ACCESS_DENIED, EACCES},     {0x80070005u, EACCES},  // the HRESULT form alike
      {ERROR_FILE_NOT_FOUND, ENOENT},    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
      {ERROR_INVALID_PARAMETER, EINVAL}, {112, ENOSPC},
      {0x999, 0},                        {0x80040209u, 0},  // not facility 7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SetLastError(0);
    const std::string text = System(c.code);
    if (c.errnum) {
      EXPECT_EQ(text, std::strerror(c.errnum));
    } else {
      EXPECT_EQ(text, "");
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_MR_MID_NOT_FOUND);
    }
  }
  // The buffer's size cuts the text and keeps the zero.
  EXPECT_EQ(System(ERROR_ACCESS_DENIED, 4), std::string(std::strerror(EACCES)).substr(0, 3));
}

TEST(FormatMessageTest, ARegisteredTableAnswersAsItsModuleAndLoadsNoCode) {
  RegisterMessageTable("FmTestTable.dll", [](DWORD id, LPSTR buf, DWORD size) -> DWORD {
    if (id != 42 || size < 6) return 0;
    std::strcpy(buf, "forty");
    return 5;
  });
  HMODULE h = LoadLibraryEx("FMTESTTABLE.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(h, nullptr) << "the name in any case";
  EXPECT_TRUE(IsMessageTableModule(h));
  char buf[64];
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_HMODULE, h, 42, 0, buf, sizeof buf, nullptr), 5u);
  EXPECT_STREQ(buf, "forty");
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_HMODULE, h, 43, 0, buf, sizeof buf, nullptr), 0u);
  EXPECT_STREQ(buf, "");
  EXPECT_TRUE(FreeLibrary(h));
  // Without the data-file flag the name is a library's, and none exists.
  EXPECT_EQ(LoadLibraryEx("FmTestTable.dll", nullptr, 0), nullptr);
  EXPECT_EQ(LoadLibraryEx("NoSuchTable.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
}
