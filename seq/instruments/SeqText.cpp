#include "SeqText.h"

#include <climits>

BOOL SeqParseLeadingNumber(LPCSTR text, long long* pValue, LPCSTR* pEnd) {
  if (!text) return FALSE;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool neg = false;
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  if (*p < '0' || *p > '9') return FALSE;
  long long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (v < 1000000000000LL) v = v * 10 + (*p - '0');
  }
  if (pValue) *pValue = neg ? -v : v;
  if (pEnd) *pEnd = p;
  return TRUE;
}

int SeqAtoi(LPCSTR text) {
  long long v = 0;
  if (!SeqParseLeadingNumber(text, &v, nullptr)) return 0;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return (int)v;
}

std::string SeqOneLine(LPCSTR text, size_t nMax) {
  std::string s = text ? text : "";
  if (s.size() > nMax) s.resize(nMax);
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}
