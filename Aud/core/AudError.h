// Sonacore's last error and its translation into a status.
//
// Every failing function of the library stores its HRESULT in theAudHR
// before it returns it; only AudGetLastError and a first AudOpen clear it.
// Several threads may fail at once: the last writer wins, never a torn value.
#pragma once

#include <atomic>

#include "win32/Win32Types.h"

// The engine's own HRESULTs (facility 0xCA0).
constexpr HRESULT AUDERR_NOHARDWARE = (HRESULT)0x8CA00006u;    // no usable audio hardware
constexpr HRESULT AUDERR_BADFORMAT = (HRESULT)0x8CA00020u;     // format missing, unsupported or incompatible
constexpr HRESULT AUDERR_WAVEFILE = (HRESULT)0x8CA00101u;      // wave file cannot be opened or referenced
constexpr HRESULT AUDERR_CANTOPEN = (HRESULT)0x8CA00103u;      // file or folder cannot be made or opened
constexpr HRESULT AUDERR_READ = (HRESULT)0x8CA00105u;          // a read failed or a header is missing or damaged
constexpr HRESULT AUDERR_WRITE = (HRESULT)0x8CA00106u;         // a write or format setting failed
constexpr HRESULT AUDERR_SEEK = (HRESULT)0x8CA00107u;          // positioning failed
constexpr HRESULT AUDERR_ARCHIVE = (HRESULT)0x8CA00109u;       // unknown archive magic or no file table
// The driver's own HRESULTs (facility 0xCA1).
constexpr HRESULT AUDERR_TOOMANYEFFECTS = (HRESULT)0x8CA10001u;  // the driver's limit of live effects is reached

typedef int AudStatus;
constexpr AudStatus AUDSTAT_OK = 0;
constexpr AudStatus AUDSTAT_NOHARDWARE = 3;
constexpr AudStatus AUDSTAT_ABORT = 4;
constexpr AudStatus AUDSTAT_FAILED = 7;
constexpr AudStatus AUDSTAT_NODRIVER = 9;
constexpr AudStatus AUDSTAT_NOINTERFACE = 10;
constexpr AudStatus AUDSTAT_OPENFAILED = 11;
constexpr AudStatus AUDSTAT_NOMEMORY = 12;
constexpr AudStatus AUDSTAT_INVALIDARG = 13;
constexpr AudStatus AUDSTAT_WAVEFILE = 14;
constexpr AudStatus AUDSTAT_BADFORMAT = 16;
constexpr AudStatus AUDSTAT_ENGINE = 17;
constexpr AudStatus AUDSTAT_ENGINE2 = 18;

extern std::atomic<HRESULT> theAudHR;

// Stores a failure in theAudHR and returns it; a success passes unchanged.
inline HRESULT AudFail(HRESULT hr) {
  if (FAILED(hr)) theAudHR.store(hr);
  return hr;
}

// The status an HRESULT translates to (AudGetLastError's table).
AudStatus AudStatusFromHResult(HRESULT hr);

extern "C" {
// Takes and clears theAudHR: the HRESULT into *hr and its low 16 bits into
// *code (each when not null), and its status.
AudStatus AudGetLastError(UINT* code, LONG* hr);
}
