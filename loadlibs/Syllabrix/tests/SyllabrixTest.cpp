// The entry points over the hand-made dictionary (data/words.txt, laid out
// in data/dict and named by data/Small.rc).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Syllabrix.h"
#include "win32/Win32.h"

namespace {

// Each test starts with the library closed, as it is at load.
class Syllabrix : public ::testing::Test {
protected:
  void SetUp() override {
    while (HyphenClose() == HYPHEN_OK) {
    }
  }
  void TearDown() override { HyphenClose(); }

  // Hyphenates into a buffer of size bytes that starts as "untouched".
  int Hyphenate(const char* word, int size, std::string* out) {
    memset(m_buf, 0, sizeof m_buf);
    strcpy(m_buf, "untouched");
    int rc = HyphenateWord(word, m_buf, size);
    *out = m_buf;
    return rc;
  }
  char m_buf[256];
};

TEST_F(Syllabrix, VersionIsOneOneZero) {
  int major = -1, minor = -1, build = -1;
  EXPECT_EQ(0, HyphenGetVersion(&major, &minor, &build));
  EXPECT_EQ(1, major);
  EXPECT_EQ(1, minor);
  EXPECT_EQ(0, build);
}

TEST_F(Syllabrix, OpenAndCloseOnlySwitchTheFlag) {
  std::string out;
  EXPECT_EQ(HYPHEN_NOT_OPEN, Hyphenate("apple", 64, &out)) << "before HyphenOpen";
  EXPECT_EQ("untouched", out);
  EXPECT_EQ(0, HyphenOpen());
  EXPECT_EQ(HYPHEN_ALREADY_OPEN, HyphenOpen());
  EXPECT_EQ(HYPHEN_HYPHENATED, Hyphenate("apple", 64, &out));
  EXPECT_EQ(0, HyphenClose());
  EXPECT_EQ(HYPHEN_NOT_OPEN, HyphenClose());
  EXPECT_EQ(HYPHEN_NOT_OPEN, Hyphenate("apple", 64, &out)) << "after HyphenClose";
  EXPECT_EQ("untouched", out);
}

struct WordCase {
  const char* name;
  const char* word;
  int size;
  int result;
  const char* out;   // what the buffer holds afterwards
};

void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

class SyllabrixWords : public Syllabrix, public ::testing::WithParamInterface<WordCase> {};

TEST_P(SyllabrixWords, GiveTheirResultAndOutput) {
  const WordCase& c = GetParam();
  ASSERT_EQ(0, HyphenOpen());
  std::string out;
  EXPECT_EQ(c.result, Hyphenate(c.word, c.size, &out)) << c.word;
  EXPECT_EQ(std::string(c.out), out) << c.word;
}

const WordCase kWords[] = {
    {"Found", "butterfly", 64, HYPHEN_HYPHENATED, "but-ter-fly"},
    {"BreakAfterTheFirstLetter", "amazing", 64, HYPHEN_HYPHENATED, "a-maz-ing"},
    {"FirstWordOfALetter", "about", 64, HYPHEN_HYPHENATED, "a-bout"},
    {"LastWordOfALetter", "yesterday", 64, HYPHEN_HYPHENATED, "yes-ter-day"},
    {"FoundWithoutBreaks", "night", 64, HYPHEN_HYPHENATED, "night"},
    {"Prefix", "appl", 64, HYPHEN_NOT_HYPHENATED, "appl"},
    {"Longer", "apples", 64, HYPHEN_HYPHENATED, "ap-ples"},
    // The first letter as typed, the rest as the dictionary has it.
    {"Capitals", "APPLE", 64, HYPHEN_HYPHENATED, "Ap-ple"},
    {"MixedCase", "hAPpy", 64, HYPHEN_HYPHENATED, "hap-py"},
    {"CapitalStoredFoundInLowerCase", "mary", 64, HYPHEN_HYPHENATED, "ma-ry"},
    {"OneLetter", "a", 64, HYPHEN_NOT_HYPHENATED, "untouched"},
    {"HasAHyphen", "ap-ple", 64, HYPHEN_NOT_HYPHENATED, "untouched"},
    {"ApostropheFirst", "'tis", 64, HYPHEN_NOT_HYPHENATED, "'tis"},
    {"DigitFirst", "4ever", 64, HYPHEN_NOT_HYPHENATED, "4ever"},
    {"NotInTheDictionary", "guitar", 64, HYPHEN_NOT_HYPHENATED, "guitar"},
    {"LetterWithoutResource", "quiet", 64, HYPHEN_NOT_HYPHENATED, "quiet"},
    {"EmptyResource", "golden", 64, HYPHEN_NOT_HYPHENATED, "golden"},
    // Sizes: the word's length is the least; the copy needs its terminator,
    // the answer its hyphens as well.
    {"SizeOneShort", "apple", 4, HYPHEN_BUFFER_TOO_SMALL, "untouched"},
    {"SizeOfAnUnknownWord", "guitar", 6, HYPHEN_BUFFER_TOO_SMALL, "untouched"},
    {"SizeForAnUnknownWord", "guitar", 7, HYPHEN_NOT_HYPHENATED, "guitar"},
    {"SizeWithoutRoomForHyphens", "butterfly", 10, HYPHEN_BUFFER_TOO_SMALL, "untouched"},
    {"SizeJustRight", "butterfly", 12, HYPHEN_HYPHENATED, "but-ter-fly"},
    // A size string too large, and one too small, for their resources: the
    // search goes by the resource.
    {"SizeStringTooLarge", "yellow", 64, HYPHEN_HYPHENATED, "yel-low"},
    {"SizeStringTooSmall", "zigzag", 64, HYPHEN_HYPHENATED, "zig-zag"},
    {"SizeStringTooSmallFirstWord", "zebra", 64, HYPHEN_HYPHENATED, "ze-bra"},
    {"SizeStringTooLargeUnknown", "yz", 64, HYPHEN_NOT_HYPHENATED, "yz"},
};

INSTANTIATE_TEST_SUITE_P(Table, SyllabrixWords, ::testing::ValuesIn(kWords),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Syllabrix, EveryHandMadeWordIsFound) {
  ASSERT_EQ(0, HyphenOpen());
  const char* words[] = {"a-bout", "a-maz-ing", "ap-ple", "ap-ples", "ba-by", "be-cause", "but-ter-fly",
                         "can-dle", "dan-cing", "e-ven", "ev-er", "for-ev-er", "hap-py", "hel-lo", "i-de-a",
                         "lit-tle", "Ma-ry", "mu-sic", "night", "o-cean", "pa-per", "sing-ing", "sum-mer",
                         "to-geth-er", "yel-low", "yes-ter-day", "ze-bra", "zig-zag"};
  for (const char* marked : words) {
    std::string plain;
    for (const char* p = marked; *p; ++p)
      if (*p != '-')
        plain += *p;
    std::string out;
    EXPECT_EQ(HYPHEN_HYPHENATED, Hyphenate(plain.c_str(), 64, &out)) << plain;
    EXPECT_EQ(marked, out);
  }
}

}  // namespace
