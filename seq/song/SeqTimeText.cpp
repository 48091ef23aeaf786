#include "SeqTimeText.h"

#include <cstring>

int SeqSplitTimeText(const char* psz, int* pValues, BOOL* pbRead, int nMax) {
  static const char kSeparators[] = ": |.";
  for (int i = 0; i < nMax; i++) {
    pValues[i] = 0;
    pbRead[i] = FALSE;
  }
  if (!psz) return 0;
  int nPieces = 0;
  const char* p = psz;
  while (*p && nPieces < nMax) {
    p += std::strspn(p, kSeparators);
    if (!*p) break;
    size_t n = std::strcspn(p, kSeparators);
    if (n <= 5) {
      // At most five characters: no overflow. A sign or stray character ends
      // the number the way the C library's reading of decimals does.
      int v = 0;
      BOOL bNeg = FALSE;
      size_t i = 0;
      if (i < n && (p[i] == '-' || p[i] == '+')) bNeg = (p[i++] == '-');
      for (; i < n && p[i] >= '0' && p[i] <= '9'; i++) v = v * 10 + (p[i] - '0');
      pValues[nPieces] = bNeg ? -v : v;
      pbRead[nPieces] = TRUE;
    }
    nPieces++;
    p += n;
  }
  return nPieces;
}
