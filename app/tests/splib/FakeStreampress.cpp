// An encoder library for the RealAudio export's tests: the six entry points
// note each call and keep each request; an encode moves the progress bar
// and, when asked, presses the progress window's Cancel while it runs.
// Built once whole and once without GetWaveInfo.
#include <string>
#include <vector>

#include "Streampress/Streampress.h"
#include "Afx.h"

struct FakeSpLog {
  std::vector<std::string> calls;
  std::vector<SP_ENCODE_PARAMS> requests;
  int progressSeen = -1;
  bool cancelDuringEncode = false;
};

namespace {
FakeSpLog g_log;
}

extern "C" {
__attribute__((visibility("default"))) FakeSpLog* FakeSpGetLog() { return &g_log; }

__attribute__((visibility("default"))) BOOL DoInit(HWND) {
  g_log.calls.push_back("DoInit");
  return TRUE;
}

__attribute__((visibility("default"))) BOOL DoEncode(HWND progress, const SP_ENCODE_PARAMS* params) {
  g_log.calls.push_back("DoEncode");
  g_log.requests.push_back(*params);
  ::SendMessage(progress, SP_PROGRESS_MSG, 60, 0);
  g_log.progressSeen = (int)::SendMessage(progress, PBM_GETPOS, 0, 0);
  if (g_log.cancelDuringEncode) {
    ::SendMessage(::GetParent(progress), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    g_log.calls.push_back("DoEncode returns");
  }
  return TRUE;
}

__attribute__((visibility("default"))) BOOL DoAbort() {
  g_log.calls.push_back("DoAbort");
  return TRUE;
}

__attribute__((visibility("default"))) BOOL DoEnd() {
  g_log.calls.push_back("DoEnd");
  return TRUE;
}

#ifndef FAKE_SP_PARTIAL
__attribute__((visibility("default"))) BOOL GetWaveInfo(LPCSTR, int32_t*, int32_t*, int32_t*, int32_t*) { return FALSE; }
#endif

__attribute__((visibility("default"))) LPCSTR GetBWNFileName(UINT option) {
  static std::string name;
  name = "opt" + std::to_string(option) + ".ra";
  return name.c_str();
}
}
