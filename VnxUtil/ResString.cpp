#include "ResString.h"

#include <cstring>
#include <new>

#include "CStringDict.h"
#include "win32/Resources.h"

namespace {

// Handed out for every failure.
const char s_szEmpty[] = "";

// The process's cache, made on first use and never destroyed: the
// per-module dictionaries and the texts stay allocated until the process
// ends, so every pointer handed out stays valid, and a call from another
// module's static destructor at exit still finds a whole cache.
CStringDictDict& Cache() {
  static CStringDictDict* cache = new CStringDictDict(16);
  return *cache;
}

}  // namespace

LPCSTR GetCachedResString(HINSTANCE module, int id) {
  CStringDict* strings = nullptr;
  if (!Cache().Lookup(module, &strings)) {
    strings = new (std::nothrow) CStringDict(16);
    if (!strings)
      return s_szEmpty;
    if (!Cache().Add(module, strings)) {
      delete strings;
      return s_szEmpty;
    }
  }
  char* text = nullptr;
  if (strings->Lookup(id, &text))
    return text;

  char buf[256];
  int n = LoadStringA(module, (UINT)id, buf, sizeof buf);
  if (n < 1)
    return s_szEmpty;
  text = new (std::nothrow) char[(size_t)n + 1];
  if (!text)
    return s_szEmpty;
  memcpy(text, buf, (size_t)n + 1);
  if (!strings->Add(id, text)) {
    delete[] text;
    return s_szEmpty;
  }
  return text;
}

BOOL LoadFilterString(HINSTANCE module, int id, LPSTR buffer, int size) {
  if (!buffer || size < 1)
    return FALSE;
  int n = LoadStringA(module, (UINT)id, buffer, size);
  if (n < 1 || n > size)
    return FALSE;
  int replaced = 0;
  for (int i = 0; i < n; ++i) {
    if (buffer[i] == '^' || buffer[i] == 0) {
      buffer[i] = 0;
      ++replaced;
    }
  }
  // A list whose last character was a separator already ends in two zeros.
  if (buffer[n - 1] == 0)
    return replaced % 2 == 0;
  if (n >= size - 1)
    return FALSE;   // no room for the second zero
  buffer[n + 1] = 0;
  return (replaced + 1) % 2 == 0;
}
