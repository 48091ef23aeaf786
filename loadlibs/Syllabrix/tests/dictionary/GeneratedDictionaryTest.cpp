// The library as the host meets it: loaded by name from the library folder,
// its entry points found by their decorated names, over the dictionary
// generated at build time from the word list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "win32/Win32.h"

namespace {

typedef int (*HyphenGetVersionFn)(int*, int*, int*);
// Serves HyphenClose too, which has the same signature.
typedef int (*HyphenOpenFn)();
typedef int (*HyphenateWordFn)(const char*, char*, int);

// Loads the library anew for each test and resolves its entry points by name. A failed assertion
// in SetUp skips the test body but not TearDown, hence the null check there.
class GeneratedDictionary : public ::testing::Test {
protected:
  void SetUp() override {
    m_lib = LoadLibrary("Syllabrix");
    ASSERT_NE(nullptr, m_lib) << "libSyllabrix.so in " << GetLibraryFolder();
    m_open = reinterpret_cast<HyphenOpenFn>(GetProcAddress(m_lib, "_HyphenOpen@0"));
    m_close = reinterpret_cast<HyphenOpenFn>(GetProcAddress(m_lib, "_HyphenClose@0"));
    m_word = reinterpret_cast<HyphenateWordFn>(GetProcAddress(m_lib, "_HyphenateWord@12"));
    m_version = reinterpret_cast<HyphenGetVersionFn>(GetProcAddress(m_lib, "_HyphenGetVersion@12"));
    ASSERT_TRUE(m_open && m_close && m_word && m_version);
  }
  void TearDown() override {
    if (m_lib)
      FreeLibrary(m_lib);
  }

  // The lines of a letter's resource.
  std::vector<std::string> Lines(char letter) {
    const char name[2] = {letter, 0};
    HRSRC res = FindResource(m_lib, name, "DICT");
    std::vector<std::string> lines;
    if (!res)
      return lines;
    const char* data = static_cast<const char*>(LockResource(LoadResource(m_lib, res)));
    // Built with an explicit length, because the resource's size, not a terminator, marks its end.
    std::string all(data, SizeofResource(m_lib, res));
    std::istringstream in(all);
    std::string line;
    // The newline that ends the last line adds no empty entry: "x\ny\n" gives two lines.
    while (std::getline(in, line))
      lines.push_back(line);
    return lines;
  }

  HMODULE m_lib = nullptr;
  HyphenOpenFn m_open = nullptr, m_close = nullptr;
  HyphenateWordFn m_word = nullptr;
  HyphenGetVersionFn m_version = nullptr;
};

TEST_F(GeneratedDictionary, PlainAndDecoratedNamesAreTheSameEntryPoints) {
  for (auto [plain, decorated] : {std::pair{"HyphenGetVersion", "_HyphenGetVersion@12"},
                                  std::pair{"HyphenOpen", "_HyphenOpen@0"}, std::pair{"HyphenClose", "_HyphenClose@0"},
                                  std::pair{"HyphenateWord", "_HyphenateWord@12"}}) {
    FARPROC p = GetProcAddress(m_lib, plain);
    EXPECT_NE(nullptr, p) << plain;
    EXPECT_EQ(p, GetProcAddress(m_lib, decorated)) << decorated;
  }
  // Build starts at -1 because the expected value is 0; an entry point that stored nothing would
  // otherwise pass.
  int major = 0, minor = 0, build = -1;
  EXPECT_EQ(0, m_version(&major, &minor, &build));
  EXPECT_EQ(1, major);
  EXPECT_EQ(1, minor);
  EXPECT_EQ(0, build);
}

// Each letter's resource is the file the generator wrote, and its size
// string says its size.
TEST_F(GeneratedDictionary, SizeStringsEqualTheirResources) {
  for (int i = 0; i < 26; ++i) {
    char letter = (char)('A' + i);
    const char name[2] = {letter, 0};
    HRSRC res = FindResource(m_lib, name, "DICT");
    ASSERT_NE(nullptr, res) << letter;
    char text[16] = {};
    // String ids 0 to 25 stand for A to Z. A result of 0 means no text, and atol would then hide
    // the missing string as a size of 0.
    ASSERT_GT(LoadString(m_lib, (UINT)i, text, sizeof text), 0) << letter;
    EXPECT_EQ(SizeofResource(m_lib, res), (DWORD)atol(text)) << letter;
    // Binary mode keeps the bytes as written, which the comparison and the search for '\r' below
    // depend on.
    std::ifstream in(std::string(FM_DICT_DIR) + "/" + letter + ".txt", std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* data = static_cast<const char*>(LockResource(LoadResource(m_lib, res)));
    EXPECT_EQ(file, std::string(data, SizeofResource(m_lib, res))) << letter;
    EXPECT_GT(file.size(), 0u) << letter;
    EXPECT_EQ('\n', file.back()) << letter;
    // The library ends a line at '\n' or NUL, so a '\r' would count as part of the word and spoil
    // the comparison.
    EXPECT_EQ(std::string::npos, file.find('\r')) << letter;
  }
}

// Every stored word is found, and the answer is what a scan from the start
// of its letter meets first (the lines in their order, compared as the
// library compares).
TEST_F(GeneratedDictionary, EveryWordIsFoundAsALinearScanFindsIt) {
  ASSERT_EQ(0, m_open());
  size_t words = 0;
  for (int i = 0; i < 26; ++i) {
    char letter = (char)('a' + i);
    std::vector<std::string> lines = Lines((char)('A' + i));
    std::vector<std::string> plain;
    // A line lacks the word's first letter: "p-ple" under A becomes "pple" here, and the 'a' is
    // put back below to make "apple".
    for (const std::string& l : lines) {
      std::string p;
      for (char c : l)
        if (c != '-')
          p += c;
      plain.push_back(p);
    }
    for (size_t k = 0; k < lines.size(); ++k) {
      if (k > 0) {
        // The library's binary search needs strictly rising lines under this same comparison. With
        // equal neighbours, the line it found would depend on where the midpoints fall.
        ASSERT_LT(_strcmpi(plain[k - 1].c_str(), plain[k].c_str()), 0)
            << letter << ": '" << lines[k - 1] << "' before '" << lines[k] << "'";
      }
      std::string word = std::string(1, letter) + plain[k];
      // Given the order asserted above, the scan can stop only at k itself.
      size_t first = k;
      for (size_t j = 0; j < lines.size(); ++j)
        if (_strcmpi(plain[j].c_str(), plain[k].c_str()) == 0) {
          first = j;
          break;
        }
      char out[160] = {};
      // The library builds answers in a 128-byte buffer, so 160 bytes hold any of them. 5 is also
      // the result for a stored word without a hyphen.
      ASSERT_EQ(5, m_word(word.c_str(), out, sizeof out)) << word;
      ASSERT_EQ(std::string(1, letter) + lines[first], out) << word;
      ++words;
    }
  }
  // Missing or empty resources would pass the loops above without a single check; the total
  // catches that.
  EXPECT_GT(words, 90000u) << "the whole word list";
  // The open flag belongs to the library, so if the module stayed loaded, a flag left set would
  // make the next m_open answer 2.
  EXPECT_EQ(0, m_close());
}

TEST_F(GeneratedDictionary, CommonLyricWords) {
  ASSERT_EQ(0, m_open());
  char out[64];
  // The first letter comes back as typed, hence "Yes-ter-day". The breaks are those of the
  // generated list, which has "to-gether" where the hand-made one has "to-geth-er".
  for (auto [word, want] : {std::pair{"beautiful", "beau-ti-ful"}, std::pair{"together", "to-gether"},
                            std::pair{"Yesterday", "Yes-ter-day"}}) {
    EXPECT_EQ(5, m_word(word, out, sizeof out)) << word;
    EXPECT_STREQ(want, out) << word;
  }
  EXPECT_EQ(6, m_word("Fretmora", out, sizeof out));
  EXPECT_STREQ("Fretmora", out);
  EXPECT_EQ(0, m_close());
}

}  // namespace
