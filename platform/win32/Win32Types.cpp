/*
 * Backs the header's small services: a per-thread error code, rounded scaling, interlocked
 * arithmetic, a fixed version answer and name comparison. The interlocked functions reach the
 * caller's plain LONG through Ref, so that object must be aligned for std::atomic_ref. The two
 * unbounded comparisons call _strnicmp with SIZE_MAX as the limit and so depend on both texts
 * being terminated.
 */
#include "Win32Types.h"

#include <atomic>
#include <cctype>
#include <cstring>

namespace {
thread_local DWORD t_lastError = 0;

std::atomic_ref<LONG> Ref(volatile LONG* p) { return std::atomic_ref<LONG>(*const_cast<LONG*>(p)); }
}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t p = (int64_t)a * (int64_t)b;
  bool neg = (p < 0) != (c < 0);
  uint64_t ap = p < 0 ? (uint64_t)(-(p + 1)) + 1 : (uint64_t)p;
  uint64_t ac = c < 0 ? (uint64_t)(-(int64_t)c) : (uint64_t)c;
  // Adding half the divisor to the magnitude rounds halves away from zero: for -5 * 1 / 2, ap is 5
  // and ac is 2, so q is 3 and the result -3.
  uint64_t q = (ap + ac / 2) / ac;
  // A negative result may reach 2147483648 in magnitude, a positive one only 2147483647.
  if (q > (uint64_t)INT32_MAX + (neg ? 1 : 0)) return -1;
  return neg ? (int)(-(int64_t)q) : (int)q;
}

// The atomic add wraps at 32 bits; the returned new value must wrap the same
// way (a plain + 1 on the old value would overflow a signed int).
LONG InterlockedIncrement(volatile LONG* p) { return (LONG)((uint32_t)Ref(p).fetch_add(1) + 1u); }
LONG InterlockedDecrement(volatile LONG* p) { return (LONG)((uint32_t)Ref(p).fetch_sub(1) - 1u); }
LONG InterlockedExchange(volatile LONG* p, LONG v) { return Ref(p).exchange(v); }
LONG InterlockedExchangeAdd(volatile LONG* p, LONG v) { return Ref(p).fetch_add(v); }
LONG InterlockedCompareExchange(volatile LONG* p, LONG exchange, LONG comparand) {
  // On a mismatch the call writes the value it found into comparand; on a match comparand already
  // equals it. Returning comparand therefore gives the old value either way.
  Ref(p).compare_exchange_strong(comparand, exchange);
  return comparand;
}

BOOL GetVersionEx(LPOSVERSIONINFO info) {
  if (!info) return FALSE;
  info->dwMajorVersion = 5;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 2195;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  info->szCSDVersion[0] = 0;
  return TRUE;
}

int _strnicmp(LPCSTR a, LPCSTR b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // The cast keeps bytes above 0x7F from reaching tolower as negative values, which is
    // undefined.
    int ca = std::tolower((unsigned char)a[i]);
    int cb = std::tolower((unsigned char)b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

int _strcmpi(LPCSTR a, LPCSTR b) { return _strnicmp(a, b, SIZE_MAX); }

int lstrcmpi(LPCSTR a, LPCSTR b) { return _strnicmp(a ? a : "", b ? b : "", SIZE_MAX); }
