// A stand-in of the hyphenation library for the lyrics view's tests, built
// once per version (STUB_MAJOR, STUB_MINOR, STUB_BUILD). It exports the
// plain entry names only, as an ELF library does, and hyphenates a word of
// four or more letters at its middle ("abcd" -> "ab-cd"); a word starting
// with 'q' it refuses (result 6) with a hyphen in the buffer, which the
// host must not take.
#include <cstring>

extern "C" {

__attribute__((visibility("default"))) int HyphenGetVersion(int* major, int* minor, int* build) {
  *major = STUB_MAJOR;
  *minor = STUB_MINOR;
  *build = STUB_BUILD;
  return 0;
}

static int g_open = 0;

__attribute__((visibility("default"))) int HyphenOpen() {
  if (g_open) return 2;
  g_open = 1;
  return 0;
}

__attribute__((visibility("default"))) int HyphenClose() {
  if (!g_open) return 1;
  g_open = 0;
  return 0;
}

__attribute__((visibility("default"))) int HyphenateWord(const char* word, char* out, int size) {
  if (!g_open) return 1;
  const int n = (int)std::strlen(word);
  if (n + 2 > size) return 4;
  if (word[0] == 'q') {
    std::strcpy(out, "q-broken");
    return 6;
  }
  if (n < 4) {
    std::strcpy(out, word);
    return 6;
  }
  const int half = n / 2;
  std::memcpy(out, word, (size_t)half);
  out[half] = '-';
  std::memcpy(out + half + 1, word + half, (size_t)(n - half) + 1);
  return 5;
}
}
