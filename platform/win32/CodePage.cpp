#include "CodePage.h"

#include <array>
#include <cstring>

namespace {

// Windows-1252, bytes 0x80..0x9F; the rest of the page is Latin-1. The five
// undefined bytes stand for the C1 controls of the same number.
constexpr char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Code page 437, bytes 0x80..0xFF.
constexpr char16_t k437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

struct ByteMaps {
  std::array<unsigned char, 256> ansiToOem;
  std::array<unsigned char, 256> oemToAnsi;
};

const ByteMaps& Maps() {
  static const ByteMaps maps = [] {
    ByteMaps m;
    for (int b = 0; b < 256; ++b) {
      int o = UnicodeToOem(AnsiToUnicode((unsigned char)b));
      m.ansiToOem[b] = (unsigned char)(o < 0 ? kCodePageReplacement : o);
      int a = UnicodeToAnsi(OemToUnicode((unsigned char)b));
      m.oemToAnsi[b] = (unsigned char)(a < 0 ? kCodePageReplacement : a);
    }
    return m;
  }();
  return maps;
}

constexpr char32_t kBad = 0xFFFFFFFF;

// Decodes one UTF-8 character at s[i] and advances i; kBad (advancing one
// byte) for a byte that does not begin a valid, shortest-form sequence.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  unsigned char c = (unsigned char)s[i];
  if (c < 0x80) {
    ++i;
    return c;
  }
  int n;
  char32_t u, min;
  if ((c & 0xE0) == 0xC0) { n = 1; u = c & 0x1F; min = 0x80; }
  else if ((c & 0xF0) == 0xE0) { n = 2; u = c & 0x0F; min = 0x800; }
  else if ((c & 0xF8) == 0xF0) { n = 3; u = c & 0x07; min = 0x10000; }
  else { ++i; return kBad; }
  if (i + n >= s.size()) { ++i; return kBad; }
  for (int k = 1; k <= n; ++k) {
    unsigned char cc = (unsigned char)s[i + k];
    if ((cc & 0xC0) != 0x80) { ++i; return kBad; }
    u = (u << 6) | (cc & 0x3F);
  }
  if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) { ++i; return kBad; }
  i += n + 1;
  return u;
}

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += (char)u;
  } else if (u < 0x800) {
    out += (char)(0xC0 | (u >> 6));
    out += (char)(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += (char)(0xE0 | (u >> 12));
    out += (char)(0x80 | ((u >> 6) & 0x3F));
    out += (char)(0x80 | (u & 0x3F));
  } else {
    out += (char)(0xF0 | (u >> 18));
    out += (char)(0x80 | ((u >> 12) & 0x3F));
    out += (char)(0x80 | ((u >> 6) & 0x3F));
    out += (char)(0x80 | (u & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t u) {
  if (u < 0x10000) {
    out += (char16_t)u;
  } else {
    u -= 0x10000;
    out += (char16_t)(0xD800 + (u >> 10));
    out += (char16_t)(0xDC00 + (u & 0x3FF));
  }
}

// Decodes one UTF-16 character; kBad for an unpaired surrogate.
char32_t DecodeUtf16(std::u16string_view s, size_t& i) {
  char16_t c = s[i++];
  if (c < 0xD800 || c > 0xDFFF)
    return c;
  if (c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF)
    return 0x10000 + (((char32_t)c - 0xD800) << 10) + (s[i++] - 0xDC00);
  return kBad;
}

// Unicode text to 1252, one '?' for each character 1252 cannot hold.
template <class View, class Decode>
std::string ToAnsi(View in, Decode decode, bool* pLost) {
  std::string out;
  out.reserve(in.size());
  bool lost = false;
  for (size_t i = 0; i < in.size();) {
    char32_t u = decode(in, i);
    int a = u == kBad ? -1 : UnicodeToAnsi(u);
    if (a < 0) {
      lost = true;
      a = kCodePageReplacement;
    }
    out += (char)a;
  }
  if (pLost)
    *pLost = lost;
  return out;
}

enum class Page { Ansi, Oem, Utf8, Bad };
Page PageOf(UINT cp) {
  switch (cp) {
    case CP_ACP: case CP_1252: return Page::Ansi;
    case CP_OEMCP: case CP_437: return Page::Oem;
    case CP_UTF8: return Page::Utf8;
    default: return Page::Bad;
  }
}

}  // namespace

char32_t AnsiToUnicode(unsigned char c) {
  return (c >= 0x80 && c < 0xA0) ? k1252High[c - 0x80] : c;
}

int UnicodeToAnsi(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
    return (int)u;
  for (int i = 0; i < 32; ++i)
    if (k1252High[i] == u)
      return 0x80 + i;
  return -1;
}

char32_t OemToUnicode(unsigned char c) {
  return c < 0x80 ? c : k437High[c - 0x80];
}

int UnicodeToOem(char32_t u) {
  if (u < 0x80)
    return (int)u;
  for (int i = 0; i < 128; ++i)
    if (k437High[i] == u)
      return 0x80 + i;
  return -1;
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi)
    AppendUtf8(out, AnsiToUnicode((unsigned char)c));
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8, bool* pLost) {
  return ToAnsi(utf8, DecodeUtf8, pLost);
}

std::u16string AnsiToUtf16(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  for (char c : ansi)
    out += (char16_t)AnsiToUnicode((unsigned char)c);
  return out;
}

std::string Utf16ToAnsi(std::u16string_view utf16, bool* pLost) {
  return ToAnsi(utf16, DecodeUtf16, pLost);
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcLen, WCHAR* dst, int dstLen) {
  Page page = PageOf(codePage);
  if (page == Page::Bad || !src || srcLen < -1 || srcLen == 0 || dstLen < 0 || (dstLen > 0 && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string_view in(src, srcLen == -1 ? strlen(src) + 1 : (size_t)srcLen);
  std::u16string out;
  out.reserve(in.size());
  if (page == Page::Utf8) {
    for (size_t i = 0; i < in.size();) {
      char32_t u = DecodeUtf8(in, i);
      AppendUtf16(out, u == kBad ? 0xFFFD : u);
    }
  } else {
    for (char c : in)
      out += (char16_t)(page == Page::Ansi ? AnsiToUnicode((unsigned char)c) : OemToUnicode((unsigned char)c));
  }
  if (dstLen == 0)
    return (int)out.size();
  if (out.size() > (size_t)dstLen) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  memcpy(dst, out.data(), out.size() * sizeof(WCHAR));
  return (int)out.size();
}

int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR* src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR defaultChar, LPBOOL usedDefault) {
  Page page = PageOf(codePage);
  if (page == Page::Bad || !src || srcLen < -1 || srcLen == 0 || dstLen < 0 || (dstLen > 0 && !dst) ||
      (page == Page::Utf8 && (defaultChar || usedDefault))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = 0;
  if (srcLen == -1) {
    while (src[n])
      ++n;
    ++n;
  } else {
    n = (size_t)srcLen;
  }
  std::u16string_view in(src, n);
  std::string out;
  out.reserve(in.size());
  bool used = false;
  char repl = defaultChar ? *defaultChar : kCodePageReplacement;
  for (size_t i = 0; i < in.size();) {
    char32_t u = DecodeUtf16(in, i);
    if (page == Page::Utf8) {
      AppendUtf8(out, u == kBad ? 0xFFFD : u);
      continue;
    }
    int b = u == kBad ? -1 : (page == Page::Ansi ? UnicodeToAnsi(u) : UnicodeToOem(u));
    if (b < 0) {
      used = true;
      out += repl;
    } else {
      out += (char)b;
    }
  }
  if (usedDefault)
    *usedDefault = used ? TRUE : FALSE;
  if (dstLen == 0)
    return (int)out.size();
  if (out.size() > (size_t)dstLen) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  memcpy(dst, out.data(), out.size());
  return (int)out.size();
}

BOOL CharToOemBuff(LPCSTR src, LPSTR dst, DWORD len) {
  if (!src || !dst)
    return FALSE;
  const ByteMaps& m = Maps();
  for (DWORD i = 0; i < len; ++i)
    dst[i] = (char)m.ansiToOem[(unsigned char)src[i]];
  return TRUE;
}

BOOL OemToCharBuff(LPCSTR src, LPSTR dst, DWORD len) {
  if (!src || !dst)
    return FALSE;
  const ByteMaps& m = Maps();
  for (DWORD i = 0; i < len; ++i)
    dst[i] = (char)m.oemToAnsi[(unsigned char)src[i]];
  return TRUE;
}

BOOL CharToOem(LPCSTR src, LPSTR dst) {
  return src ? CharToOemBuff(src, dst, (DWORD)strlen(src) + 1) : FALSE;
}

BOOL OemToChar(LPCSTR src, LPSTR dst) {
  return src ? OemToCharBuff(src, dst, (DWORD)strlen(src) + 1) : FALSE;
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b) {
  if (codePage != CP_932) return FALSE;
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
