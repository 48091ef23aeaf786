// Code pages: the system's texts are Windows-1252 bytes (the ANSI code page);
// OEM texts are code page 437. Unicode (UTF-8 for files and the terminal,
// UTF-16 for Qt) meets them only at the layer's edges.
//
// The one replacement: a character that the target code page cannot hold
// becomes '?' (0x3F), one '?' per character; so does a byte sequence that is
// not valid UTF-8 or an unpaired UTF-16 surrogate. The five bytes 1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls U+0081 ...
// and back, so any byte string survives a round trip through Unicode.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Win32Types.h"

constexpr UINT CP_ACP = 0;        // the ANSI code page: 1252
constexpr UINT CP_OEMCP = 1;      // the OEM code page: 437
constexpr UINT CP_1252 = 1252;
constexpr UINT CP_437 = 437;
constexpr UINT CP_932 = 932;      // Japanese (Shift-JIS), for texts in character set 128
constexpr UINT CP_UTF8 = 65001;
constexpr char kCodePageReplacement = '?';

// Unicode of one 1252 byte, and the 1252 byte of a code point (-1 when 1252
// has none).
char32_t AnsiToUnicode(unsigned char c);
int UnicodeToAnsi(char32_t u);
// The same for code page 437 (bytes below 0x20 and 0x7F are the controls).
char32_t OemToUnicode(unsigned char c);
int UnicodeToOem(char32_t u);

// Text conversions. pLost, when given, is set when a replacement was made.
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8, bool* pLost = nullptr);
std::u16string AnsiToUtf16(std::string_view ansi);
std::string Utf16ToAnsi(std::u16string_view utf16, bool* pLost = nullptr);

// In the platform's shapes. The code pages are CP_ACP/1252, CP_OEMCP/437 and
// CP_UTF8, and CP_932 as below; flags are ignored. A length of -1 means up to and with the
// terminating zero. With an output size of 0 the functions return the size
// needed; otherwise the units written, or 0 with ERROR_INSUFFICIENT_BUFFER
// when they do not fit (ERROR_INVALID_PARAMETER for a bad code page).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, WCHAR* dst, int dstLen);
// defaultChar replaces what the code page cannot hold ('?' when null) and
// usedDefault reports it; both must be null for CP_UTF8.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR defaultChar, LPBOOL usedDefault);

// 1252 <-> 437 (src and dst may be the same buffer). A 1252 character that
// 437 cannot hold becomes '?', and the reverse likewise.
BOOL CharToOem(LPCSTR src, LPSTR dst);
BOOL OemToChar(LPCSTR src, LPSTR dst);
BOOL CharToOemBuff(LPCSTR src, LPSTR dst, DWORD len);
BOOL OemToCharBuff(LPCSTR src, LPSTR dst, DWORD len);

// Whether a byte opens a two-byte character of the code page: only code
// page 932 has two-byte characters (lead bytes 0x81..0x9F and 0xE0..0xFC).
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b);

// Texts of a code page: CP_ACP/1252 as above; CP_932 (Shift-JIS as the
// system's Japanese texts use it, for text in character set 128) through
// glibc's iconv. In 932 a byte that begins no character, or a lead byte
// without its trail, becomes '?' and the next byte is read on its own; a
// character 932 cannot hold becomes one '?'.
std::u16string CodePageToUtf16(UINT codePage, std::string_view text);
std::string Utf16ToCodePage(UINT codePage, std::u16string_view text, bool* pLost = nullptr);
// The bytes each UTF-16 unit of a text takes in the code page, as
// Utf16ToCodePage writes it: 1 in 1252; in 932, 2 for a double-byte
// character, and 0 for the second unit of a surrogate pair (the pair
// becomes one '?').
std::vector<int> CodePageUnitBytes(UINT codePage, std::u16string_view text);
