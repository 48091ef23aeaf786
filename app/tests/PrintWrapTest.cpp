// Word wrapping of printed text: words while they fit, a word wider than
// the line broken by characters, and the Japanese line breaker's rules,
// measured at one unit a byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintWrap.h"

namespace {

int Bytes(const char*, int n) { return n; }

using Lines = std::vector<std::string>;

TEST(PrintWrap, WordsFillTheLineAndAWordTooWideIsBrokenByCharacters) {
  struct Case {
    std::string text;
    int width;
    Lines lines;
  };
  const Case cases[] = {
      {"one two three", 7, {"one two", "three"}},
      {"  lead and trail  ", 8, {"lead and", "trail"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"ab abcdefghij", 4, {"ab", "abcd", "efgh", "ij"}},
      {"x", 0, {"x"}},  // no room at all: still one character a line
      {"", 5, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapPrintParagraph(c.text, c.width, Bytes), c.lines) << c.text;
}

TEST(PrintWrap, ParagraphsSplitAtLineEndsKeepingEmptyOnes) {
  EXPECT_EQ(SplitPrintParagraphs("a\r\n\r\nb\r\n"), (Lines{"a", "", "b"}));
  EXPECT_EQ(SplitPrintParagraphs("a\nb"), (Lines{"a", "b"}));
  EXPECT_TRUE(SplitPrintParagraphs("").empty());
}

TEST(PrintWrap, TheJapaneseBreakerKeepsClosingMarksOffTheLineStart) {
  // "。" (81 42) may not begin a line, "「" (81 75) may not end one.
  const std::string kana = "\x82\xA0";  // あ
  const std::string stop = "\x81\x42", open = "\x81\x75";
  struct Case {
    std::string text;
    int width;
    Lines lines;
  };
  const Case cases[] = {
      // Four kana and a full stop in 8 bytes: the stop takes a kana along.
      {kana + kana + kana + kana + stop, 8, {kana + kana + kana, kana + stop}},
      // An opening bracket at the line's end goes to the next line.
      {kana + kana + kana + open + kana, 8, {kana + kana + kana, open + kana}},
      // A blank among the last characters is the break.
      {"abc defghij", 8, {"abc", "defghij"}},
      // Nowhere allowed: the line is cut where it is full.
      {stop + stop + stop + stop + stop, 4, {stop + stop, stop + stop, stop}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapJapaneseParagraph(c.text, c.width, Bytes), c.lines) << c.width;
}

}  // namespace
