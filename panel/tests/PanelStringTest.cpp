// The panel string: its bytes, and a reader that never trusts a length.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CMemFile.h"
#include "PanelString.h"

namespace {
std::string Written(LPCSTR text) {
  CMemFile f;
  EXPECT_TRUE(WritePanelString(&f, text));
  return std::string((const char*)f.GetBufferPtr(), (size_t)f.GetLength());
}

std::string ReadBack(std::string bytes, bool* gotText = nullptr) {
  CMemFile f((BYTE*)bytes.data(), (UINT)bytes.size());
  LPSTR s = ReadPanelString(&f, TRUE);
  f.Detach();
  if (gotText) *gotText = s != nullptr;
  std::string r = s ? s : "";
  delete[] s;
  return r;
}
}  // namespace

TEST(PanelString, TheHalvesOfEveryByteAreExchangedBehindTheLength) {
  EXPECT_EQ(Written("abc"), std::string("\x03\x00\x00\x00\x16\x26\x36", 7));
  EXPECT_EQ(SwapNibbles(0x41), 0x14);
  EXPECT_EQ(SwapNibbles(0x14), 0x41);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(SwapNibbles(SwapNibbles((BYTE)b)), b);
  // Absent and empty texts are both a length of 0 and nothing after it.
  EXPECT_EQ(Written(nullptr), std::string(4, '\0'));
  EXPECT_EQ(Written(""), std::string(4, '\0'));
}

TEST(PanelString, TextsComeBackAsTheyWere) {
  for (const char* text : {"a", "Track1Volume", "Vol = Level * 2", "\xe9\xe8 caf\xe9", "%d", "\x7f\x80\xff"}) {
    bool got = false;
    EXPECT_EQ(ReadBack(Written(text), &got), text);
    EXPECT_TRUE(got) << text;
  }
}

// A length of 0 or less is no text; a length the stream cannot hold is
// refused before anything is allocated, and so is a short read.
TEST(PanelString, ALengthTheStreamCannotHoldGivesNoText) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"zero", std::string("\x00\x00\x00\x00", 4)},
      {"negative", std::string("\xff\xff\xff\xff", 4)},
      {"beyond the bytes left", std::string("\x04\x00\x00\x00\x16\x26\x36", 7)},
      {"two gigabytes", std::string("\xff\xff\xff\x7f\x16", 5)},
      {"short length", std::string("\x03\x00", 2)},
      {"nothing", std::string()},
  };
  for (auto& c : cases) {
    bool got = true;
    ReadBack(c.bytes, &got);
    EXPECT_FALSE(got) << c.what;
  }
}
