// Code pages: Windows-1252 and 437 against Unicode, the one replacement
// ('?') and the platform-shaped conversion functions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TestEnv.h"
#include "win32/Win32.h"

namespace {

TEST(CodePage, AnsiBytesMapToTheirCharacters) {
  struct Case {
    unsigned char byte;
    char32_t unicode;
  };
  const Case cases[] = {{'A', U'A'},      {0x00, 0},         {0x7F, 0x7F},      {0x80, U'€'},
                        {0x8A, U'Š'},     {0x91, U'‘'},      {0x96, U'–'},      {0x99, U'™'},
                        {0x9F, U'Ÿ'},     {0xA0, 0xA0},      {0xE9, U'é'},      {0xFF, U'ÿ'},
                        {0x81, 0x81},     {0x8D, 0x8D},      {0x8F, 0x8F},      {0x90, 0x90},
                        {0x9D, 0x9D}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.unicode, AnsiToUnicode(c.byte)) << (int)c.byte;
    EXPECT_EQ(c.byte, UnicodeToAnsi(c.unicode)) << (int)c.byte;
  }
  EXPECT_EQ(-1, UnicodeToAnsi(U'→'));
  EXPECT_EQ(-1, UnicodeToAnsi(0x100));
}

TEST(CodePage, EveryByteSurvivesARoundTripThroughUnicode) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += (char)b;
  bool lost = true;
  EXPECT_EQ(all, Utf8ToAnsi(AnsiToUtf8(all), &lost));
  EXPECT_FALSE(lost);
  EXPECT_EQ(all, Utf16ToAnsi(AnsiToUtf16(all), &lost));
  EXPECT_FALSE(lost);
}

// The whole OEM table converted at once: printable ASCII stays, the letters
// and signs both code pages hold change places, the line-drawing characters
// 1252 cannot hold become '?', and whatever converted comes back.
TEST(CodePage, TheWholeOemTableConvertsToAnsiAndBack) {
  std::string oem;
  for (int b = 0; b < 256; ++b) oem += (char)b;
  std::string ansi(256, 0), back(256, 0);
  ASSERT_TRUE(OemToCharBuff(oem.data(), ansi.data(), 256));
  ASSERT_TRUE(CharToOemBuff(ansi.data(), back.data(), 256));
  for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ((unsigned char)ansi[b], b) << b;
  const struct { int oem, ansi; } known[] = {
      {0x80, 0xC7},  // C cedilla
      {0x81, 0xFC},  // u diaeresis
      {0x82, 0xE9},  // e acute
      {0x9C, 0xA3},  // pound sign
      {0xE1, 0xDF},  // sharp s
      {0xF8, 0xB0},  // degree sign
      {0xC4, '?'},   // box drawing, light horizontal
      {0xDB, '?'},   // full block
  };
  for (const auto& k : known) EXPECT_EQ((unsigned char)ansi[k.oem], k.ansi) << std::hex << k.oem;
  int held = 0;
  for (int b = 0x20; b < 256; ++b) {
    if (ansi[b] == '?' && b != '?') continue;
    ++held;
    EXPECT_EQ((unsigned char)back[b], b) << std::hex << b << " does not come back";
  }
  EXPECT_GT(held, 96 + 50) << "most accented letters and signs have a 1252 place";
}

TEST(CodePage, WhatAnsiCannotHoldBecomesOneQuestionMark) {
  struct Case {
    const char* utf8;
    const char* ansi;
    bool lost;
  };
  const Case cases[] = {
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", false},
      {"\xE2\x86\x92", "?", true},               // an arrow
      {"a\xF0\x9F\x8E\xB5" "b", "a?b", true},    // one character of four bytes
      {"\xC3", "?", true},                        // cut short
      {"\xC3(", "?(", true},
      {"\xC0\xAF", "??", true},                   // overlong
      {"\xED\xA0\x80", "???", true},              // an encoded surrogate
      {"\xFF\xFE", "??", true},
      {"?", "?", false},
  };
  for (const Case& c : cases) {
    bool lost = !c.lost;
    EXPECT_EQ(std::string(c.ansi), Utf8ToAnsi(c.utf8, &lost)) << c.utf8;
    EXPECT_EQ(c.lost, lost) << c.utf8;
  }
  bool lost = false;
  EXPECT_EQ("a?b", Utf16ToAnsi(u"a\xD800" u"b", &lost));   // unpaired surrogate
  EXPECT_TRUE(lost);
  EXPECT_EQ("?", Utf16ToAnsi(u"\U0001F3B5", &lost));
  EXPECT_EQ("\x80", Utf16ToAnsi(u"€", &lost));
  EXPECT_FALSE(lost);
}

TEST(CodePage, MultiByteToWideCharFollowsThePlatformsSizeRules) {
  const char* text = "Gr\xF6\xDF" "e";
  EXPECT_EQ(6, MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0)) << "with the terminator";
  EXPECT_EQ(5, MultiByteToWideChar(1252, 0, text, 5, nullptr, 0));
  WCHAR buf[8];
  EXPECT_EQ(6, MultiByteToWideChar(CP_ACP, 0, text, -1, buf, 8));
  EXPECT_EQ(std::u16string(u"Größe"), std::u16string(buf));
  SetLastError(0);
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, text, -1, buf, 3));
  EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
  EXPECT_EQ(0, MultiByteToWideChar(850, 0, text, -1, buf, 8));
  EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
  EXPECT_EQ(3, MultiByteToWideChar(CP_UTF8, 0, "\xE2\x82\xAC" "a\xC3", 5, buf, 8));
  EXPECT_EQ(std::u16string(u"€a\xFFFD"), std::u16string(buf, 3));
  EXPECT_EQ(1, MultiByteToWideChar(CP_OEMCP, 0, "\x82", 1, buf, 8));
  EXPECT_EQ(u'é', buf[0]);
}

TEST(CodePage, WideCharToMultiByteReportsTheReplacement) {
  char buf[16];
  BOOL used = TRUE;
  EXPECT_EQ(4, WideCharToMultiByte(CP_ACP, 0, u"a→€", -1, buf, sizeof buf, nullptr, &used));
  EXPECT_STREQ("a?\x80", buf);
  EXPECT_TRUE(used);
  EXPECT_EQ(3, WideCharToMultiByte(CP_ACP, 0, u"a→€", 3, buf, sizeof buf, "_", &used));
  EXPECT_EQ(std::string("a_\x80"), std::string(buf, 3));
  EXPECT_EQ(2, WideCharToMultiByte(CP_ACP, 0, u"ab", 2, buf, sizeof buf, nullptr, &used));
  EXPECT_FALSE(used);
  EXPECT_EQ(4, WideCharToMultiByte(CP_UTF8, 0, u"é€", -1, nullptr, 0, nullptr, nullptr) - 2);
  EXPECT_EQ(0, WideCharToMultiByte(CP_UTF8, 0, u"é", -1, buf, sizeof buf, "?", nullptr));
  EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
  EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, u"abc", 3, buf, 2, nullptr, nullptr));
  EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
}

TEST(CodePage, OemAndAnsiConvertWhereBothHoldTheCharacter) {
  struct Case {
    const char* ansi;
    const char* oem;        // CharToOem of ansi
    const char* back;       // OemToChar of oem
  };
  const Case cases[] = {
      {"Hello", "Hello", "Hello"},
      {"caf\xE9", "caf\x82", "caf\xE9"},                 // é
      {"\xC4\xD6\xDC\xDF", "\x8E\x99\x9A\xE1", "\xC4\xD6\xDC\xDF"},   // Ä Ö Ü ß
      {"\xB0\xB1\xB5", "\xF8\xF1\xE6", "\xB0\xB1\xB5"},  // ° ± µ
      {"\x80\xC0", "??", "??"},                          // € and À are not in 437
  };
  for (const Case& c : cases) {
    char oem[16], back[16];
    ASSERT_TRUE(CharToOem(c.ansi, oem));
    EXPECT_STREQ(c.oem, oem) << c.ansi;
    ASSERT_TRUE(OemToChar(oem, back));
    EXPECT_STREQ(c.back, back) << c.ansi;
  }
  char s[] = "\xB0\xC9\xE0";   // box drawing and alpha: not in 1252
  EXPECT_TRUE(OemToCharBuff(s, s, 3));
  EXPECT_STREQ("???", s);
  EXPECT_FALSE(CharToOem(nullptr, s));
}

// Checks both tables against an independent implementation of the code
// pages (Python's codecs) where the machine has one.
TEST(CodePage, TablesAgreeWithPythonsCodecs) {
  FM_NEED(fmtest::HaveProgram("/usr/bin/python3"), "/usr/bin/python3 (package python3)");
  const char* script =
      "/usr/bin/python3 -c \"import sys\n"
      "for cp in ('cp1252','cp437'):\n"
      "  print(' '.join('%d' % (ord(bytes([b]).decode(cp, 'replace'))) for b in range(256)))\"";
  FILE* p = popen(script, "r");
  ASSERT_NE(nullptr, p);
  for (int page = 0; page < 2; ++page) {
    for (int b = 0; b < 256; ++b) {
      unsigned u = 0;
      ASSERT_EQ(1, fscanf(p, "%u", &u));
      char32_t ours = page == 0 ? AnsiToUnicode((unsigned char)b) : OemToUnicode((unsigned char)b);
      if (u == 0xFFFD)   // Python leaves 1252's five holes undefined; we keep them as C1 controls
        EXPECT_EQ((char32_t)b, ours) << b;
      else
        EXPECT_EQ((char32_t)u, ours) << (page ? "437 " : "1252 ") << b;
    }
  }
  pclose(p);
}

}  // namespace

TEST(CodePage, OnlyCodePage932HasLeadBytes) {
  struct Case {
    UINT cp;
    BYTE b;
    BOOL lead;
  };
  const Case cases[] = {
      {CP_932, 0x80, FALSE}, {CP_932, 0x81, TRUE}, {CP_932, 0x9F, TRUE}, {CP_932, 0xA0, FALSE},
      {CP_932, 0xB1, FALSE},  // a half-width katakana stands alone
      {CP_932, 0xDF, FALSE}, {CP_932, 0xE0, TRUE}, {CP_932, 0xFC, TRUE}, {CP_932, 0xFD, FALSE},
      {CP_932, 'A', FALSE},  {CP_1252, 0x81, FALSE}, {CP_ACP, 0xE0, FALSE}, {CP_437, 0x90, FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDBCSLeadByteEx(c.cp, c.b), c.lead) << c.cp << " " << (int)c.b;
}

// Shift-JIS texts (character set 128): double-byte characters, half-width
// katakana, ASCII with its backslash and tilde, and the bytes that begin no
// character, each way.
TEST(CodePage, ShiftJisTextsConvertEachWay) {
  struct Case {
    const char* name;
    std::string sjis;
    std::u16string unicode;
    bool lost;  // converting the Unicode back to 932 replaced something
    std::string back;  // empty: the same bytes
    std::vector<int> unitBytes;
  };
  const Case cases[] = {
      {"kanji", "\x93\xfa\x96\x7b\x8c\xea", u"日本語", false, "", {2, 2, 2}},
      {"kana and ASCII", "\x82\xa0" "a\xb1\\~", u"あaｱ\\~", false, "", {2, 1, 1, 1, 1}},
      {"a line end", "\x82\xa0\r\n", u"あ\r\n", false, "", {2, 1, 1}},
      {"a trail byte that is ASCII", "\x83\x41", u"ア", false, "", {2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePageToUtf16(CP_932, c.sjis), c.unicode) << c.name;
    bool lost = true;
    const std::string back = Utf16ToCodePage(CP_932, c.unicode, &lost);
    EXPECT_EQ(back, c.back.empty() ? c.sjis : c.back) << c.name;
    EXPECT_EQ(lost, c.lost) << c.name;
    EXPECT_EQ(CodePageUnitBytes(CP_932, c.unicode), c.unitBytes) << c.name;
  }
  // Bytes that begin no character: one '?' each, the next byte read alone.
  EXPECT_EQ(CodePageToUtf16(CP_932, "a\x82"), u"a?") << "a lead byte at the end";
  EXPECT_EQ(CodePageToUtf16(CP_932, "\x82\nb"), u"?\nb") << "a lead byte before a line end";
  // What 932 cannot hold: one '?' per character, a surrogate pair included.
  struct Lost {
    std::u16string unicode;
    std::string sjis;
    std::vector<int> unitBytes;
  };
  const Lost lostCases[] = {
      {u"é日", "?\x93\xfa", {1, 2}},
      {u"a\U0001F600b", "a?b", {1, 1, 0, 1}},
      {std::u16string(1, (char16_t)0xD800) + u"x", "?x", {1, 1}},
  };
  for (const Lost& c : lostCases) {
    bool lost = false;
    EXPECT_EQ(Utf16ToCodePage(CP_932, c.unicode, &lost), c.sjis);
    EXPECT_TRUE(lost);
    EXPECT_EQ(CodePageUnitBytes(CP_932, c.unicode), c.unitBytes);
  }
  // 1252 is untouched: one byte a unit.
  EXPECT_EQ(CodePageToUtf16(CP_ACP, "\x93\xfa"), u"\u201C\u00FA");
  EXPECT_EQ(CodePageUnitBytes(CP_1252, u"日本"), (std::vector<int>{1, 1}));
}

TEST(CodePage, PlatformConversionsTakeCodePage932) {
  const char sjis[] = "\x93\xfa\x96\x7b";
  EXPECT_EQ(2, MultiByteToWideChar(CP_932, 0, sjis, 4, nullptr, 0));
  EXPECT_EQ(3, MultiByteToWideChar(CP_932, 0, sjis, -1, nullptr, 0)) << "with the terminating zero";
  WCHAR wide[8] = {};
  ASSERT_EQ(3, MultiByteToWideChar(CP_932, 0, sjis, -1, wide, 8));
  EXPECT_EQ(std::u16string(wide), u"日本");
  SetLastError(0);
  EXPECT_EQ(0, MultiByteToWideChar(CP_932, 0, sjis, 4, wide, 1));
  EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());

  const WCHAR text[] = u"日é?";
  char out[16] = {};
  BOOL used = FALSE;
  ASSERT_EQ(4, WideCharToMultiByte(CP_932, 0, text, 3, out, sizeof out, "*", &used));
  EXPECT_EQ(std::string(out, 4), "\x93\xfa*?") << "the default character only for what 932 lacks";
  EXPECT_TRUE(used);
  EXPECT_EQ(5, WideCharToMultiByte(CP_932, 0, text, -1, nullptr, 0, nullptr, nullptr));
}
