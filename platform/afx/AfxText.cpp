/*
 * Converts text both ways between 8-bit strings and QString, with UTF-16 as the middle step; the
 * overloads that take a code page handle 932 themselves and hand other values to the plain ANSI
 * pair.
 */
#include "AfxText.h"

#include <cstring>
#include <string>

#include "AfxGdi.h"
#include "win32/CodePage.h"

QString AfxToQString(LPCSTR ansi, int len) {
  if (!ansi) return QString();
  // A negative length means the text ends at its NUL; an explicit length is used as given, so such
  // text needs no terminator.
  if (len < 0) len = (int)strlen(ansi);
  std::u16string u = AnsiToUtf16(std::string_view(ansi, (size_t)len));
  return QString::fromUtf16(u.data(), (qsizetype)u.size());
}

CString AfxFromQString(const QString& text) {
  std::u16string u(reinterpret_cast<const char16_t*>(text.utf16()), (size_t)text.size());
  return CString(Utf16ToAnsi(u));
}

QString AfxToQString(LPCSTR text, int len, UINT codePage) {
  if (codePage != CP_932) return AfxToQString(text, len);
  if (!text) return QString();
  if (len < 0) len = (int)strlen(text);
  std::u16string u = CodePageToUtf16(CP_932, std::string_view(text, (size_t)len));
  return QString::fromUtf16(u.data(), (qsizetype)u.size());
}

CString AfxFromQString(const QString& text, UINT codePage) {
  if (codePage != CP_932) return AfxFromQString(text);
  std::u16string u(reinterpret_cast<const char16_t*>(text.utf16()), (size_t)text.size());
  return CString(Utf16ToCodePage(CP_932, u));
}

UINT AfxCodePageOfCharSet(BYTE charSet) { return charSet == SHIFTJIS_CHARSET ? CP_932 : CP_ACP; }
