// A library for KSL's DLL built-in: each procedure reports the arguments it
// was given, in order and at their widths, and returns a 32-bit value.
#include <cstdint>
#include <cstdio>
#include <cstring>

static char g_seen[256];

extern "C" {

// int16, uint16, int32, uint32, text: printed into the last call's record.
__attribute__((visibility("default"))) uint32_t KslWidths(int16_t a, uint16_t b, int32_t c, uint32_t d, const char* s) {
  std::snprintf(g_seen, sizeof g_seen, "%d %u %d %u %s", a, b, c, d, s ? s : "(null)");
  return 0xFFFFFFFEu;
}

__attribute__((visibility("default"))) uint32_t KslNoArgs() { return 7; }

__attribute__((visibility("default"))) const char* KslLastCall() { return g_seen; }
}
