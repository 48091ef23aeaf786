/*
 * Converts text between Windows-1252, code pages 437 and 932, UTF-8 and UTF-16, and builds the
 * Win32 conversion calls on that. The two single-byte pages go through tables and 932 through
 * iconv, while the UTF decoders and encoders meet in a single char32_t code point. Damaged input
 * does not fail a call: it turns into a replacement character, which some calls report through a
 * flag. MultiByteToWideChar and WideCharToMultiByte build the whole result first and only then
 * compare it with the caller's buffer.
 */
#include "CodePage.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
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

// Direct byte-to-byte tables between 1252 and 437, indexed by the unsigned byte value.
struct ByteMaps {
  std::array<unsigned char, 256> ansiToOem;
  std::array<unsigned char, 256> oemToAnsi;
};

// Built on first use; a function-local static is initialised once even when several threads arrive
// together. Each byte travels through Unicode: 1252's 0xE9 is U+00E9, which stands at 0x82 in 437,
// so ansiToOem[0xE9] is 0x82.
const ByteMaps& Maps() {
  static const ByteMaps maps = [] {
    ByteMaps m;
    for (int b = 0; b < 256; ++b) {
      int o = UnicodeToOem(AnsiToUnicode((unsigned char)b));
      m.ansiToOem[b] = (unsigned char)(o < 0 ? kCodePageReplacement : o);
      int a = UnicodeToAnsi(OemToUnicode((unsigned char)b));
      // The line-drawing characters have no place in 1252: 437's 0xC4 is U+2500, so it gets the
      // replacement.
      m.oemToAnsi[b] = (unsigned char)(a < 0 ? kCodePageReplacement : a);
    }
    return m;
  }();
  return maps;
}

// Lies above U+10FFFF, so it cannot be mistaken for a decoded character.
constexpr char32_t kBad = 0xFFFFFFFF;

// Decodes one UTF-8 character at s[i] and advances i; kBad (advancing one
// byte) for a byte that does not begin a valid, shortest-form sequence.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  // The caller must make sure that i is below s.size().
  unsigned char c = (unsigned char)s[i];
  if (c < 0x80) {
    ++i;
    return c;
  }
  int n;
  char32_t u, min;
  // n counts the continuation bytes, u holds the lead byte's payload bits, and min is the smallest
  // value that needs this length.
  if ((c & 0xE0) == 0xC0) { n = 1; u = c & 0x1F; min = 0x80; }
  else if ((c & 0xF0) == 0xE0) { n = 2; u = c & 0x0F; min = 0x800; }
  else if ((c & 0xF8) == 0xF0) { n = 3; u = c & 0x07; min = 0x10000; }
  else { ++i; return kBad; }
  // i + n is the index of the last byte needed. A character cut off by the end costs one byte, and
  // the bytes after it are judged on their own.
  if (i + n >= s.size()) { ++i; return kBad; }
  for (int k = 1; k <= n; ++k) {
    unsigned char cc = (unsigned char)s[i + k];
    if ((cc & 0xC0) != 0x80) { ++i; return kBad; }
    u = (u << 6) | (cc & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past Unicode's end. The bytes 0xC0 0xAF give
  // 0x2F, which is below min 0x80, so they are no valid spelling of '/'.
  if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) { ++i; return kBad; }
  i += n + 1;
  return u;
}

// The caller passes a valid code point, as no range is checked here. U+20AC takes the three-byte
// branch and gives 0xE2 0x82 0xAC.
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
    // U+1F600 leaves 0xF600; its upper ten bits 0x3D and lower ten 0x200 give the pair 0xD83D
    // 0xDE00.
    u -= 0x10000;
    out += (char16_t)(0xD800 + (u >> 10));
    out += (char16_t)(0xDC00 + (u & 0x3FF));
  }
}

// Decodes one UTF-16 character; kBad for an unpaired surrogate.
char32_t DecodeUtf16(std::u16string_view s, size_t& i) {
  // One unit is consumed before the checks, so an unpaired surrogate costs only itself and the
  // unit after it is decoded afresh.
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
  // Both decoders advance i by at least one even on bad input, which is what ends this loop.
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

enum class Page { Ansi, Oem, Utf8, Sjis, Bad };
// CP_ACP and CP_OEMCP are fixed to 1252 and 437 here, whatever the host's locale.
Page PageOf(UINT cp) {
  switch (cp) {
    case CP_ACP: case CP_1252: return Page::Ansi;
    case CP_OEMCP: case CP_437: return Page::Oem;
    case CP_UTF8: return Page::Utf8;
    case CP_932: return Page::Sjis;
    default: return Page::Bad;
  }
}

// Microsoft's Shift-JIS and the host's UTF-16, through glibc's converters
// (one pair of descriptors per thread, since a descriptor keeps state).
constexpr const char* kUtf16Name = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
// Owns one iconv descriptor; copying is deleted because two owners would close it twice. A failed
// iconv_open leaves -1, which Ok() reports and the destructor skips.
struct Converter {
  iconv_t cd;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != (iconv_t)-1)
      iconv_close(cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Ok() const { return cd != (iconv_t)-1; }
};
// Opened at a thread's first use and closed when that thread ends.
Converter& SjisDecoder() {
  thread_local Converter c(kUtf16Name, "CP932");
  return c;
}
Converter& SjisEncoder() {
  thread_local Converter c("CP932", kUtf16Name);
  return c;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::u16string SjisToUtf16(std::string_view in, bool* pLost) {
  bool lost = false;
  std::u16string out;
  Converter& dec = SjisDecoder();
  // 932 holds no character outside the BMP: a byte gives at most one unit.
  std::u16string buf(in.size() + 1, u'\0');
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  while (left > 0) {
    if (!dec.Ok()) {
      // With no converter, one replacement stands for each byte still unread.
      out.append(left, (char16_t)kCodePageReplacement);
      lost = true;
      break;
    }
    char* dst = reinterpret_cast<char*>(buf.data());
    size_t room = buf.size() * sizeof(char16_t);
    const size_t r = iconv(dec.cd, &src, &left, &dst, &room);
    // iconv moves dst past what it wrote even when it stops at an error, so the good text before a
    // bad byte is kept.
    out.append(buf.data(), (size_t)(reinterpret_cast<char16_t*>(dst) - buf.data()));
    // Any other result means that the input is used up. As buf has more units than the input has
    // bytes, -1 points to the input and not to a full buffer.
    if (r != (size_t)-1)
      break;
    // A byte that begins no character (or a lead byte at the end): one '?'
    // for it, and the next byte is read on its own.
    out += (char16_t)kCodePageReplacement;
    lost = true;
    ++src;
    --left;
    // Puts the descriptor back into its initial state before reading goes on after the skipped
    // byte.
    iconv(dec.cd, nullptr, nullptr, nullptr, nullptr);
  }
  if (pLost)
    *pLost = lost;
  return out;
}

std::string Utf16ToSjis(std::u16string_view in, bool* pLost) {
  bool lost = false;
  std::string out;
  Converter& enc = SjisEncoder();
  // Room for two bytes per UTF-16 unit, the most a 932 character takes.
  std::string buf(in.size() * 2 + 2, '\0');
  char* src = reinterpret_cast<char*>(const_cast<char16_t*>(in.data()));
  // left counts bytes, as iconv does, so it is divided or multiplied by the unit size below.
  size_t left = in.size() * sizeof(char16_t);
  while (left > 0) {
    if (!enc.Ok()) {
      out.append(left / sizeof(char16_t), kCodePageReplacement);
      lost = true;
      break;
    }
    char* dst = buf.data();
    size_t room = buf.size();
    const size_t r = iconv(enc.cd, &src, &left, &dst, &room);
    out.append(buf.data(), (size_t)(dst - buf.data()));
    if (r != (size_t)-1)
      break;
    // A character 932 cannot hold (a surrogate pair is one character, an
    // unpaired surrogate another): one '?'.
    const char16_t* at = reinterpret_cast<const char16_t*>(src);
    // The size test comes first, so at[1] is read only when a second unit exists.
    const size_t units = left >= 2 * sizeof(char16_t) && IsHighSurrogate(at[0]) && IsLowSurrogate(at[1]) ? 2 : 1;
    out += kCodePageReplacement;
    lost = true;
    src += units * sizeof(char16_t);
    left -= std::min(left, units * sizeof(char16_t));
    iconv(enc.cd, nullptr, nullptr, nullptr, nullptr);
  }
  if (pLost)
    *pLost = lost;
  return out;
}

}  // namespace

char32_t AnsiToUnicode(unsigned char c) {
  return (c >= 0x80 && c < 0xA0) ? k1252High[c - 0x80] : c;
}

// Values 0x80 to 0x9F are looked up rather than passed through: U+0081 is in the table and gives
// 0x81, U+0080 is not and gives -1. U+20AC is found at index 0 and gives 0x80.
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

// Returns -1 when 437 has no such character; the callers choose the replacement.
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

// The flags are ignored. A srcLen of -1 takes the terminating zero along and counts it, so "ab"
// gives 3. A dstLen of 0 only asks for the size, and a result that does not fit leaves dst
// untouched.
int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcLen, WCHAR* dst, int dstLen) {
  Page page = PageOf(codePage);
  // An empty source is an error, so a return of 0 always means failure.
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
      // Each byte that DecodeUtf8 gives up on becomes its own U+FFFD.
      AppendUtf16(out, u == kBad ? 0xFFFD : u);
    }
  } else if (page == Page::Sjis) {
    out = SjisToUtf16(in, nullptr);
  } else {
    for (char c : in)
      out += (char16_t)(page == Page::Ansi ? AnsiToUnicode((unsigned char)c) : OemToUnicode((unsigned char)c));
  }
  // Must stand before the size check, where a dstLen of 0 would count as too small.
  if (dstLen == 0)
    return (int)out.size();
  if (out.size() > (size_t)dstLen) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // No terminator is added: the zero is there only if the source length covered it.
  memcpy(dst, out.data(), out.size() * sizeof(WCHAR));
  return (int)out.size();
}

// Follows the length rules of MultiByteToWideChar. Only the first byte of defaultChar is used. For
// UTF-8 both defaultChar and usedDefault must be null, or the call fails.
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
  if (page == Page::Sjis) {
    // Each '?' the conversion made for a character 932 cannot hold becomes
    // the default character (a '?' of the text is kept).
    std::vector<int> bytes = CodePageUnitBytes(CP_932, in);
    std::string sjis = Utf16ToSjis(in, &used);
    size_t b = 0;
    // Walks the units and the bytes in step, b being the start of unit i's bytes. With '_' as
    // default character, U+1F600 is two units with byte counts 1 and 0 and one '?' in sjis; the
    // first unit turns it into '_' and the second is skipped.
    for (size_t i = 0; i < in.size(); ++i) {
      if (bytes[i] == 0)
        continue;
      // Looks at the first byte of a character only, and a '?' there that does not come from a '?'
      // in the text must be a replacement.
      if (sjis[b] == kCodePageReplacement && in[i] != (char16_t)kCodePageReplacement)
        sjis[b] = repl;
      b += (size_t)bytes[i];
    }
    out = std::move(sjis);
  }
  // Does not run for 932, whose output is complete by now.
  for (size_t i = 0; page != Page::Sjis && i < in.size();) {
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
  // Set before the size checks, so a size query or a short buffer reports it too.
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

// Takes exactly len bytes; a zero is converted like the others and does not end the text. Each
// byte is read before its place is written, so src and dst may be the same buffer.
BOOL CharToOemBuff(LPCSTR src, LPSTR dst, DWORD len) {
  if (!src || !dst)
    return FALSE;
  const ByteMaps& m = Maps();
  // A plain char can be negative for high bytes, so the index goes through unsigned char.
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

// The + 1 carries the terminating zero along, so dst needs room for strlen(src) + 1 bytes. A null
// dst is refused by CharToOemBuff.
BOOL CharToOem(LPCSTR src, LPSTR dst) {
  return src ? CharToOemBuff(src, dst, (DWORD)strlen(src) + 1) : FALSE;
}

BOOL OemToChar(LPCSTR src, LPSTR dst) {
  return src ? OemToCharBuff(src, dst, (DWORD)strlen(src) + 1) : FALSE;
}

// The gap between the two ranges, 0xA0 to 0xDF, holds the single-byte katakana, which are no lead
// bytes.
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b) {
  if (codePage != CP_932) return FALSE;
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Only 932 is told apart: any other page number, even CP_437 or CP_UTF8, is read as 1252.
std::u16string CodePageToUtf16(UINT codePage, std::string_view text) {
  return PageOf(codePage) == Page::Sjis ? SjisToUtf16(text, nullptr) : AnsiToUtf16(text);
}

std::string Utf16ToCodePage(UINT codePage, std::u16string_view text, bool* pLost) {
  return PageOf(codePage) == Page::Sjis ? Utf16ToSjis(text, pLost) : Utf16ToAnsi(text, pLost);
}

// Gives one entry per UTF-16 unit: the bytes it takes in the page. For 'a' followed by U+3042,
// which is 0x82 0xA0 in 932, the result is 1, 2.
std::vector<int> CodePageUnitBytes(UINT codePage, std::u16string_view text) {
  std::vector<int> bytes(text.size(), 1);
  if (PageOf(codePage) != Page::Sjis)
    return bytes;
  // Only characters above ASCII can take two bytes; the text is converted
  // once and read alongside, a lead byte telling a two-byte character.
  bool wide = false;
  for (char16_t c : text)
    wide |= c >= 0x80;
  if (!wide)
    return bytes;
  const std::string sjis = Utf16ToSjis(text, nullptr);
  size_t b = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      bytes[i + 1] = 0;
      // 932 has no character for a pair, so Utf16ToSjis wrote a single '?': the first half keeps
      // its initial 1 and the second counts 0.
      ++b;
      ++i;
      continue;
    }
    // The bounds tests keep the reads inside sjis. A replaced character is a '?', which is no lead
    // byte, and so counts 1.
    bytes[i] = b < sjis.size() && IsDBCSLeadByteEx(CP_932, (BYTE)sjis[b]) && b + 1 < sjis.size() ? 2 : 1;
    b += (size_t)bytes[i];
  }
  return bytes;
}
