#include "ReportAudioError.h"

#include "CShellHooks.h"

#include <cstdio>

#include "AudioCmdRes.h"
#include "CBaseApp.h"
#include "AfxRes.h"
#include "win32/Win32FormatMessage.h"
#include "win32/Win32Module.h"

namespace {

// The filter graph's error codes.
constexpr DWORD kFirstDirectShowCode = 0x80040200u;
constexpr DWORD kLastDirectShowCode = 0x80040265u;
// The graph's codes for a format the filter refuses.
constexpr DWORD kTypeNotAccepted = 0x8004022Au;
constexpr DWORD kNoAcceptableTypes = 0x80040207u;
// Texts of a module's message table are cut here.
constexpr DWORD kMaxModuleText = 1024;

std::string Format(UINT nId, LPCSTR pszWhat, DWORD dwCode) {
  std::string fmt = AfxLoadResString(nId);
  char buf[512];
  if (pszWhat)
    std::snprintf(buf, sizeof buf, fmt.c_str(), pszWhat, (unsigned long)dwCode);
  else
    std::snprintf(buf, sizeof buf, fmt.c_str(), (unsigned)dwCode);
  return buf;
}

std::string ModuleText(LPCSTR pszModule, DWORD dwCode) {
  HMODULE h = LoadLibraryEx(pszModule, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!h) return "";
  char text[kMaxModuleText + 1];
  DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, h, dwCode,
                          MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
  FreeLibrary(h);
  return std::string(text, n);
}

std::string SystemText(DWORD dwCode) {
  char text[kMaxModuleText + 1];
  DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, dwCode,
                          MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
  return std::string(text, n);
}

CAudErrorMessage ById(UINT nId) {
  CAudErrorMessage m;
  m.bShow = TRUE;
  m.nStringId = nId;
  return m;
}

CAudErrorMessage ByText(std::string text) {
  CAudErrorMessage m;
  m.bShow = TRUE;
  m.strText = std::move(text);
  return m;
}

}  // namespace

CAudErrorMessage DescribeAudioError(AudStatus nStatus, UINT nCode, HRESULT hr) {
  const DWORD dw = (DWORD)hr;
  if (nStatus == AUDSTAT_OK || nStatus == AUDSTAT_ABORT) return CAudErrorMessage{};
  // The engine's own codes (facility 0xCA0): a failed write is a full disk
  // as far as the user can tell; the others have no text of their own.
  if (nStatus == AUDSTAT_ENGINE)
    return nCode == 262 ? ById(IDS_AUDERR_DISK_FULL) : ByText(Format(IDS_AUDERR_ENGINE_CODE, nullptr, dw));
  // The driver's limit of live effects is its own code of facility 0xCA1.
  if (hr == AUDERR_TOOMANYEFFECTS) return ById(IDS_AUDERR_TOO_MANY_EFFECTS);
  // The common codes before their facility: they have texts of their own.
  if (hr == E_INVALIDARG) return ById(IDS_AUDERR_INVALID_PARAM);
  if (hr == E_FAIL) return ById(IDS_AUDERR_UNKNOWN);
  if (hr == E_OUTOFMEMORY) return ById(IDS_AUDERR_NO_MEMORY);
  if (dw >= kFirstDirectShowCode && dw <= kLastDirectShowCode) {
    std::string text = Format(IDS_AUDERR_CODE_LINE, "DirectShow", dw);
    if (dw == kTypeNotAccepted || dw == kNoAcceptableTypes)
      text += AfxLoadResString(IDS_AUDERR_FORMAT);
    else
      text += ModuleText("QUARTZ.DLL", dw);
    return ByText(text);
  }
  if (HRESULT_FACILITY(hr) == FACILITY_WIN32)
    return ByText(Format(IDS_AUDERR_CODE_LINE, "Win32", dw) + SystemText(dw));
  return ByText(Format(IDS_AUDERR_ENGINE_CODE, nullptr, dw));
}

namespace {
// The consoles' effects bins report through the shell's hook.
[[maybe_unused]] const bool g_bHooked = (CShellHooks::Get().reportAudioError = [] { return ReportAudioError(); }, true);
}  // namespace

BOOL ReportAudioError() {
  UINT code = 0;
  LONG hr = 0;
  const AudStatus st = AudGetLastError(&code, &hr);
  const CAudErrorMessage m = DescribeAudioError(st, code, (HRESULT)hr);
  if (!m.bShow) return FALSE;
  CBaseApp* app = CBaseApp::Get();
  if (!app) return FALSE;
  if (m.nStringId)
    app->MessageBoxId(m.nStringId, 0);
  else
    app->MessageBoxText(m.strText.c_str(), 0);
  return FALSE;
}
