#include "AfxText.h"

#include <cstring>

namespace {
// Unicode of the bytes 0x80..0x9F of Windows-1252; 0 where 1252 has no character.
const char16_t k1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
}  // namespace

QString AfxToQString(LPCSTR ansi, int len) {
  if (!ansi) return QString();
  if (len < 0) len = (int)strlen(ansi);
  QString out;
  out.reserve(len);
  for (int i = 0; i < len; ++i) {
    unsigned char b = (unsigned char)ansi[i];
    if (b >= 0x80 && b < 0xA0) {
      char16_t u = k1252High[b - 0x80];
      out.append(QChar(u ? u : (char16_t)b));  // undefined bytes pass through as C1 controls
    } else {
      out.append(QChar((char16_t)b));
    }
  }
  return out;
}

CString AfxFromQString(const QString& text) {
  std::string out;
  out.reserve((size_t)text.size());
  for (QChar qc : text) {
    char16_t u = qc.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out += (char)u;
      continue;
    }
    char b = '?';
    for (int i = 0; i < 32; ++i)
      if (k1252High[i] == u) { b = (char)(0x80 + i); break; }
    if (u >= 0x80 && u < 0xA0) b = (char)u;
    out += b;
  }
  return CString(out);
}
