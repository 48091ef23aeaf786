// GUIDs: 16 bytes in the platform's byte order, with the braced upper-case text form.
#pragma once

#include <cstring>
#include <string>

#include "Win32Types.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
static_assert(sizeof(GUID) == 16);
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline bool operator<(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
inline BOOL IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)

extern const GUID GUID_NULL;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string GuidToString(REFGUID g);
// Accepts the braced form (either case); FALSE and GUID_NULL on anything else.
BOOL GuidFromString(const char* text, GUID* out);

// The 16 bytes as they lie in memory and in files (Data1..3 little-endian).
void GuidToBytes(REFGUID g, BYTE out[16]);
GUID GuidFromBytes(const BYTE in[16]);
