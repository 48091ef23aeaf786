// A stand-in for the audio engine library in the engine's tests: it answers
// AudOpen with the status a test chose, offers four audio outputs and two
// controllers, and records what the engine handed it.
#include <cstdio>
#include <cstring>

#include "CAudCoreAdvise.h"
#include "IMidiOutPorts.h"
#include "win32/Win32Types.h"

namespace {

class CFakeAdvise : public CAudCoreAdvise {
public:
  void OnTrackMessage(WORD, DWORD) override {}
  void OnSyncStart() override {}
};

CFakeAdvise g_advise;
int g_status = 0;
// The counters only ever go up while the library is loaded, and no function here sets them back. A
// test that shares the process with others has to compare against a count it took earlier.
int g_opens = 0;
int g_closes = 0;
int g_adviseAsked = 0;
IMidiOutPorts* g_ports = nullptr;
// Holds the last message in the order output, channel, controller number, value. All four are -1
// until AudChannelsOnController is first called.
int g_lastController[4] = {-1, -1, -1, -1};
int g_trackController[3] = {-1, -1, -1};
int g_controllerResets = 0;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void FakeAudioSetStatus(int s) { g_status = s; }
__attribute__((visibility("default"))) int FakeAudioOpens() { return g_opens; }
__attribute__((visibility("default"))) int FakeAudioCloses() { return g_closes; }
__attribute__((visibility("default"))) int FakeAudioAdviseAsked() { return g_adviseAsked; }
__attribute__((visibility("default"))) IMidiOutPorts* FakeAudioPorts() { return g_ports; }
__attribute__((visibility("default"))) const int* FakeAudioLastController() { return g_lastController; }
__attribute__((visibility("default"))) const int* FakeAudioLastTrackController() { return g_trackController; }
__attribute__((visibility("default"))) int FakeAudioControllerResets() { return g_controllerResets; }

__attribute__((visibility("default"))) int AudOpen(const char* path, BOOL, int) {
  g_opens++;
  // A null path gives 13 whatever status was chosen. The open is counted before this, so a failed
  // open shows in FakeAudioOpens too.
  return path ? g_status : 13;
}
__attribute__((visibility("default"))) void AudClose() { g_closes++; }
__attribute__((visibility("default"))) BOOL AudGetCoreAdvise(CAudCoreAdvise** pp) {
  g_adviseAsked++;
  *pp = &g_advise;
  return TRUE;
}
// Keeps only the pointer, so FakeAudioPorts hands back the object the engine still owns, or null
// before the first call.
__attribute__((visibility("default"))) void AudSetMidiOutPorts(IMidiOutPorts* p) { g_ports = p; }
__attribute__((visibility("default"))) int AudChannelsGetOutputCount() { return 4; }
__attribute__((visibility("default"))) BOOL AudChannelsGetOutputDescription(int n, char* buf, int cb) {
  // Indexes start at 0 but names at 1: index 0 gives "Fake Out 1" and index 3 "Fake Out 4".
  if (n < 0 || n >= 4) return FALSE;
  std::snprintf(buf, (size_t)cb, "Fake Out %d", n + 1);
  return TRUE;
}
// One more than the controllers that answer. Index 1 fails, so a caller must go on past it to find
// controller 41 at index 2.
__attribute__((visibility("default"))) int AudChannelsGetControllerCount() { return 3; }
__attribute__((visibility("default"))) BOOL AudChannelsGetControllerInfo(int i, int* num, char* buf, int cb) {
  if (i == 1) return FALSE;   // a query that fails is passed over
  *num = i == 0 ? 40 : 41;
  std::snprintf(buf, (size_t)cb, "%s", i == 0 ? "Fader 1" : "Fader 2");
  return TRUE;
}
__attribute__((visibility("default"))) void AudChannelsResetControllers() { g_controllerResets++; }
__attribute__((visibility("default"))) void AudChannelsOnController(int out, int ch, int num, int val) {
  g_lastController[0] = out;
  g_lastController[1] = ch;
  g_lastController[2] = num;
  g_lastController[3] = val;
}
}
