/*
 * Converts 16-byte identifiers between the struct, braced text and a little-endian byte layout.
 * Parsing moves one cursor left to right through ReadHex, and the caller's result is filled in
 * only once the whole text has matched.
 */
#include "Guid.h"
#include "Unknown.h"

#include <cstdio>

const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

std::string GuidToString(REFGUID g) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", (unsigned)g.Data1,
                (unsigned)g.Data2, (unsigned)g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads exactly the given number of digits and leaves p just after them; on failure p stays on the
// offending character, so a terminating zero is never stepped over. At most 8 digits fit in out.
bool ReadHex(const char*& p, int digits, uint32_t& out) {
  out = 0;
  for (int i = 0; i < digits; ++i) {
    int d = HexDigit(*p);
    if (d < 0) return false;
    out = (out << 4) | (uint32_t)d;
    ++p;
  }
  return true;
}
}  // namespace

BOOL GuidFromString(const char* text, GUID* out) {
  if (!out) return FALSE;
  *out = GUID_NULL;
  if (!text || *text != '{') return FALSE;
  const char* p = text + 1;
  GUID g{};
  uint32_t v;
  if (!ReadHex(p, 8, v) || *p++ != '-') return FALSE;
  g.Data1 = v;
  if (!ReadHex(p, 4, v) || *p++ != '-') return FALSE;
  g.Data2 = (WORD)v;
  if (!ReadHex(p, 4, v) || *p++ != '-') return FALSE;
  g.Data3 = (WORD)v;
  for (int i = 0; i < 8; ++i) {
    if (i == 2 && *p++ != '-') return FALSE;
    if (!ReadHex(p, 2, v)) return FALSE;
    g.Data4[i] = (BYTE)v;
  }
  // The second test runs only after the brace matched, so it never reads past the terminator; text
  // after the brace is refused.
  if (*p++ != '}' || *p != 0) return FALSE;
  *out = g;
  return TRUE;
}

void GuidToBytes(REFGUID g, BYTE out[16]) {
  // Shifting fixes the order whatever the host's: 0x11223344 is written as 44 33 22 11.
  for (int i = 0; i < 4; ++i) out[i] = (BYTE)(g.Data1 >> (8 * i));
  out[4] = (BYTE)g.Data2;
  out[5] = (BYTE)(g.Data2 >> 8);
  out[6] = (BYTE)g.Data3;
  out[7] = (BYTE)(g.Data3 >> 8);
  std::memcpy(out + 8, g.Data4, 8);
}

GUID GuidFromBytes(const BYTE in[16]) {
  GUID g;
  g.Data1 = (DWORD)in[0] | ((DWORD)in[1] << 8) | ((DWORD)in[2] << 16) | ((DWORD)in[3] << 24);
  g.Data2 = (WORD)(in[4] | (in[5] << 8));
  g.Data3 = (WORD)(in[6] | (in[7] << 8));
  std::memcpy(g.Data4, in + 8, 8);
  return g;
}
