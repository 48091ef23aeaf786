// Code-page conversions on arbitrary bytes: the decoders of UTF-8 and UTF-16
// must stay inside their input, never produce more than one byte per input
// unit, and give back every 1252 byte string unchanged after a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "win32/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);

  std::string ansi = Utf8ToAnsi(bytes);
  if (ansi.size() > bytes.size())
    abort();
  if (Utf8ToAnsi(AnsiToUtf8(bytes)) != bytes)
    abort();

  std::u16string wide(size / 2, u'\0');
  for (size_t i = 0; i < wide.size(); ++i)
    wide[i] = (char16_t)(data[2 * i] | (data[2 * i + 1] << 8));
  if (Utf16ToAnsi(wide).size() > wide.size())
    abort();
  if (Utf16ToAnsi(AnsiToUtf16(bytes)) != bytes)
    abort();

  if (size > 0 && size < 4096) {
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)size, nullptr, 0);
    std::vector<WCHAR> out((size_t)n + 1);
    if (MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)size, out.data(), n) != n)
      abort();
    int m = WideCharToMultiByte(CP_UTF8, 0, out.data(), n, nullptr, 0, nullptr, nullptr);
    std::string back((size_t)m, '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, out.data(), n, back.data(), m, nullptr, nullptr) != m)
      abort();
    std::vector<char> oem(size);
    CharToOemBuff(bytes.data(), oem.data(), (DWORD)size);
    OemToCharBuff(oem.data(), oem.data(), (DWORD)size);
  }
  return 0;
}
