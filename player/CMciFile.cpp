#include "CMciFile.h"

#include <cstdio>

std::string CMciFile::FormatSeconds(double s) {
  const int whole = (int)s;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d\n", (int)(s / 60), whole % 60, (int)((s - whole) * 100));
  return buf;
}

std::string CMciFile::CurrentTimeTextOf(LONG posMs, LONG lengthMs, int* pnPosition) {
  if (lengthMs <= 0) return {};
  if (pnPosition) *pnPosition = (int)((double)posMs / lengthMs * 100);
  return FormatSeconds(posMs * 0.001);
}

std::string CMciFile::TimeTextAtOf(LONG lengthMs, int q) {
  if (lengthMs <= 0) return "00:00:00";
  return FormatSeconds(lengthMs * q * 0.01 * 0.001);
}
