// The registry in the shapes the system calls it: the roots
// HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT, keys with
// subkeys and typed values, names compared without regard to case.
//
// Each root lives in one text file of the settings folder in the registry's
// export format (HKEY_CURRENT_USER.reg ..., see Win32RegFile.h). Every change
// re-reads its file under a lock, applies only itself and replaces the file
// atomically, so two programs never lose each other's changes and a crash
// leaves the old file whole. Reads see the file as it stands (a parsed copy is
// reused while the file is unchanged).
//
// Beneath the user's files of HKEY_CLASSES_ROOT and HKEY_LOCAL_MACHINE lies
// the install's machine registry (the data folder's "registry" folder, the
// same file form), which the install step fills with the classes of the
// shipped libraries: reads see its keys and values where the user's file
// has none of its own; changes go to the user's file alone.
//
// Handles name a key by its path: a key deleted while a handle is open makes
// that handle's operations return ERROR_KEY_DELETED. Key classes and
// last-write times are not kept (read back as "" and zero).
//
// Access rights are checked as the platform does for the rights the system
// asks for: values need KEY_QUERY_VALUE to be read and KEY_SET_VALUE to be
// written or deleted, subkeys KEY_ENUMERATE_SUB_KEYS to be listed and
// KEY_CREATE_SUB_KEY to be created.
#pragma once

#include "Win32Sync.h"
#include "Win32Types.h"

typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;
constexpr REGSAM KEY_READ = READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
constexpr REGSAM KEY_WRITE = READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Registry results beyond the general ones.
constexpr LONG ERROR_NOACCESS = 998;
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_BADKEY = 1010;
constexpr LONG ERROR_CANTOPEN = 1011;

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
// Full access, as the old form gives.
LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM desired,
                    LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCloseKey(HKEY key);
LONG RegFlushKey(HKEY key);

// A null or empty name is the default value. lpData null with lpcbData
// asks for the size; a buffer too small gives ERROR_MORE_DATA with the size
// needed in *lpcbData and leaves the buffer alone.
LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD cbData);
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD cbData);
LONG RegDeleteValue(HKEY key, LPCSTR valueName);
// The subkey must have no subkeys of its own (ERROR_ACCESS_DENIED). A null or
// empty name deletes the key of the handle itself.
LONG RegDeleteKey(HKEY key, LPCSTR subKey);

// Subkeys in the platform's order (by upper-case names); values in the order
// they were made. cchName counts characters with room for the zero on the way
// in, without it on the way out. Past the last one: ERROR_NO_MORE_ITEMS.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD cchName, LPDWORD reserved, LPSTR keyClass,
                  LPDWORD cchClass, FILETIME* lastWriteTime);
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD cchName);
LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD cchValueName, LPDWORD reserved, LPDWORD type,
                  LPBYTE data, LPDWORD cbData);
LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD cchClass, LPDWORD reserved, LPDWORD subKeys,
                     LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen,
                     LPDWORD maxValueLen, LPDWORD securityDescriptor, FILETIME* lastWriteTime);

// The 8-bit names the system's code calls.
inline LONG RegOpenKeyExA(HKEY k, LPCSTR s, DWORD o, REGSAM d, PHKEY r) { return RegOpenKeyEx(k, s, o, d, r); }
inline LONG RegOpenKeyA(HKEY k, LPCSTR s, PHKEY r) { return RegOpenKey(k, s, r); }
inline LONG RegCreateKeyExA(HKEY k, LPCSTR s, DWORD r0, LPSTR c, DWORD o, REGSAM d, LPSECURITY_ATTRIBUTES sa,
                            PHKEY r, LPDWORD disp) {
  return RegCreateKeyEx(k, s, r0, c, o, d, sa, r, disp);
}
inline LONG RegCreateKeyA(HKEY k, LPCSTR s, PHKEY r) { return RegCreateKey(k, s, r); }
inline LONG RegQueryValueExA(HKEY k, LPCSTR n, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD c) {
  return RegQueryValueEx(k, n, r, t, d, c);
}
inline LONG RegSetValueExA(HKEY k, LPCSTR n, DWORD r, DWORD t, const BYTE* d, DWORD c) {
  return RegSetValueEx(k, n, r, t, d, c);
}
inline LONG RegDeleteValueA(HKEY k, LPCSTR n) { return RegDeleteValue(k, n); }
inline LONG RegDeleteKeyA(HKEY k, LPCSTR s) { return RegDeleteKey(k, s); }
inline LONG RegEnumKeyExA(HKEY k, DWORD i, LPSTR n, LPDWORD cn, LPDWORD r, LPSTR c, LPDWORD cc, FILETIME* t) {
  return RegEnumKeyEx(k, i, n, cn, r, c, cc, t);
}
inline LONG RegEnumKeyA(HKEY k, DWORD i, LPSTR n, DWORD cn) { return RegEnumKey(k, i, n, cn); }
inline LONG RegEnumValueA(HKEY k, DWORD i, LPSTR n, LPDWORD cn, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD c) {
  return RegEnumValue(k, i, n, cn, r, t, d, c);
}
inline LONG RegQueryInfoKeyA(HKEY k, LPSTR c, LPDWORD cc, LPDWORD r, LPDWORD sk, LPDWORD msk, LPDWORD mc,
                             LPDWORD v, LPDWORD mvn, LPDWORD mv, LPDWORD sd, FILETIME* t) {
  return RegQueryInfoKey(k, c, cc, r, sk, msk, mc, v, mvn, mv, sd, t);
}
