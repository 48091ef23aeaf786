/*
 * Holds the display switches and the integer rules for stepping, parsing and VARIANT conversion.
 * StepInt and PropAtoi calculate in long long, so a result past the limits is held to them instead
 * of overflowing.
 */
#include "CProperty.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int g_bRpnMsbLsb = 0;
int g_bTimesAsSmpte = 0;

namespace {
BYTE g_textCharSet = 128;
}

BYTE GetTextCharSet() { return g_textCharSet; }
void SetTextCharSet(BYTE charSet) { g_textCharSet = charSet; }

// A step that would pass a limit lands on it: 98 with '+', small 5 and max 100 gives 100. Other
// keys write nothing.
void StepInt(UINT key, int* value, int min, int max, int small, int large) {
  long long v = *value;
  switch (key) {
    case '+': v = v <= (long long)max - small ? v + small : max; break;
    case '-': v = (long long)min + small <= v ? v - small : min; break;
    case ']': v = v <= (long long)max - large ? v + large : max; break;
    case '[': v = (long long)min + large <= v ? v - large : min; break;
    default: return;
  }
  *value = (int)v;
}

long PropAtoi(LPCSTR text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  bool neg = false;
  if (*text == '-' || *text == '+') neg = *text++ == '-';
  long long v = 0;
  while (*text >= '0' && *text <= '9') {
    v = v * 10 + (*text++ - '0');
    // Stopping one above INT_MAX still lets -2147483648 through.
    if (v > (long long)INT_MAX + 1) v = (long long)INT_MAX + 1;   // far beyond every range: refused later
  }
  v = neg ? -v : v;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return (long)v;
}

LONG PropVariantToLong(const VARIANT& v) {
  COleVariant c(v);
  c.ChangeType(VT_I4);
  return c.lVal;
}
