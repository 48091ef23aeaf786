#include "Syllabrix.h"

#include <cstdlib>
#include <cstring>

#include "win32/Resources.h"
#include "win32/Win32Module.h"

#define SYLLABRIX_EXPORT __attribute__((visibility("default")))

namespace {

// The module whose resources hold the dictionary: this library's own image.
HMODULE ThisModule() {
  static const HMODULE module = ModuleFromAddress((const void*)&ThisModule);
  return module;
}
[[maybe_unused]] const HMODULE g_moduleAtLoad = ThisModule();

bool g_open = false;

// The two working buffers every look-up shares: the word's first letter
// followed by a dictionary line without its hyphens (for comparing), and
// followed by the line as stored (the answer). A line is cut at what fits.
constexpr size_t kWorkSize = 128;
char g_compare[kWorkSize];
char g_result[kWorkSize];

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Fills both working buffers from the line that holds offset at.
void TakeLine(const char* data, DWORD size, DWORD at) {
  DWORD start = at;
  while (start > 0 && data[start - 1] != '\n')
    --start;
  size_t r = 1, c = 1;
  for (DWORD i = start; i < size && data[i] != '\n' && data[i] != 0 && r < kWorkSize - 1; ++i) {
    g_result[r++] = data[i];
    if (data[i] != '-')
      g_compare[c++] = data[i];
  }
  g_result[r] = 0;
  g_compare[c] = 0;
}

// Whether the dictionary holds the word; on a hit g_result holds the answer.
bool LookUp(LPCSTR word) {
  const char letter[2] = {word[0], 0};
  HRSRC res = FindResource(ThisModule(), letter, "DICT");
  if (!res)
    return false;
  HGLOBAL handle = LoadResource(ThisModule(), res);
  const char* data = static_cast<const char*>(LockResource(handle));
  // The size string of the letter says the same as the resource, but only
  // the resource's own size bounds what the search may read.
  DWORD length = SizeofResource(ThisModule(), res);
  bool hit = false;
  if (data && length > 0) {
    g_compare[0] = g_result[0] = word[0];
    DWORD low = 0, high = length - 1;
    while (high >= low) {
      DWORD mid = (low + high) / 2;
      TakeLine(data, length, mid);
      int order = _strcmpi(word, g_compare);
      if (order == 0) {
        hit = true;
        break;
      }
      if (order < 0) {
        if (mid == 0)
          break;
        high = mid - 1;
      } else {
        low = mid + 1;
      }
    }
  }
  FreeResource(handle);
  return hit;
}

// Copies text and its terminator when they fit in size bytes.
bool CopyOut(LPCSTR text, LPSTR out, int size) {
  size_t n = strlen(text);
  if (size < 0 || n + 1 > (size_t)size)
    return false;
  memcpy(out, text, n + 1);
  return true;
}

}  // namespace

extern "C" {

SYLLABRIX_EXPORT int HyphenGetVersion(int* major, int* minor, int* build) {
  *major = 1;
  *minor = 1;
  *build = 0;
  return HYPHEN_OK;
}

SYLLABRIX_EXPORT int HyphenOpen() {
  if (g_open)
    return HYPHEN_ALREADY_OPEN;
  g_open = true;
  return HYPHEN_OK;
}

SYLLABRIX_EXPORT int HyphenClose() {
  if (!g_open)
    return HYPHEN_NOT_OPEN;
  g_open = false;
  return HYPHEN_OK;
}

SYLLABRIX_EXPORT int HyphenateWord(LPCSTR word, LPSTR out, int size) {
  if (!g_open)
    return HYPHEN_NOT_OPEN;
  if ((size_t)(size < 0 ? 0 : size) < strlen(word))
    return HYPHEN_BUFFER_TOO_SMALL;
  if (IsLetter(word[0])) {
    if (word[1] == 0 || strchr(word, '-'))
      return HYPHEN_NOT_HYPHENATED;
    if (LookUp(word))
      return CopyOut(g_result, out, size) ? HYPHEN_HYPHENATED : HYPHEN_BUFFER_TOO_SMALL;
  }
  return CopyOut(word, out, size) ? HYPHEN_NOT_HYPHENATED : HYPHEN_BUFFER_TOO_SMALL;
}

}  // extern "C"

// The names the host asks for.
WIN32_EXPORT_STDCALL(HyphenGetVersion, 12);
WIN32_EXPORT_STDCALL(HyphenOpen, 0);
WIN32_EXPORT_STDCALL(HyphenClose, 0);
WIN32_EXPORT_STDCALL(HyphenateWord, 12);
