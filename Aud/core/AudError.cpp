/*
 * Turns failure HRESULTs into status codes: AudGetLastError empties theAudHR and runs what it held
 * through the table in AudStatusFromHResult.
 */
#include "AudError.h"

std::atomic<HRESULT> theAudHR{S_OK};

AudStatus AudStatusFromHResult(HRESULT hr) {
  if (hr >= 0) return AUDSTAT_OK;
  // Drops the severity bit and the two below it: 0x8CA00020 gives facility 0xCA0 and code 0x20,
  // hence AUDSTAT_BADFORMAT.
  UINT facility = ((UINT)hr >> 16) & 0x1FFF;
  UINT code = (UINT)hr & 0xFFFF;
  switch (facility) {
    case 0xCA0:
      return code == 0x20 ? AUDSTAT_BADFORMAT : code == 0x101 ? AUDSTAT_WAVEFILE : AUDSTAT_ENGINE;
    case 0xCA1:
      return AUDSTAT_ENGINE2;
    case 0:
      switch (code) {
        case 0x4001: return AUDSTAT_NODRIVER;
        case 0x4002: return AUDSTAT_NOINTERFACE;
        case 0x4003: return AUDSTAT_NODRIVER;   // E_POINTER: the driver path named nothing loadable
        case 0x4004: return AUDSTAT_ABORT;
        default: break;
      }
      [[fallthrough]];
    case 7:   // the system's error numbers, alike under facility 0 and Win32
      switch (code) {
        case 6:
        case 87: return AUDSTAT_INVALIDARG;
        case 14: return AUDSTAT_NOMEMORY;
        default: return AUDSTAT_FAILED;
      }
    default:
      return AUDSTAT_FAILED;
  }
}

AudStatus AudGetLastError(UINT* code, LONG* hr) {
  // Reads and clears in one atomic step, so a failure another thread stores just afterwards is
  // kept for the next call.
  HRESULT last = theAudHR.exchange(S_OK);
  if (hr) *hr = last;
  if (code) *code = (UINT)last & 0xFFFF;
  return AudStatusFromHResult(last);
}
