// What the test driver was asked, and how it answers, for tests that check
// what the engine tells a device. The driver keeps one log per load; tests
// reach it through the driver's exported FxTestLog().
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win32/Win32Module.h"
#include "win32/Win32Types.h"

class CAudTrack;

class CAudEvent;

struct CFxTestLog {
  // SetTrackOutput calls: the track and the output (-1: given back).
  struct Output {
    CAudTrack* pTrack;
    int nOutput;
  };
  std::vector<Output> outputs;
  int nRefuseOutput = -1;   // SetTrackOutput of this output fails
  // IMidiController::SendController calls.
  struct Controller {
    int nPort;
    DWORD dwTrack;
    DWORD dwMsg;
  };
  std::vector<Controller> controllers;
  int nControllerResets = 0;   // IMidiController::ResetControllers calls
  // Offered only when set before the engine opens: the output meters.
  int nOutputMeters = -1;
  // The mix automation finds a control for every lookup, each its own
  // filter with parameter 10 x index; what is set is logged as
  // "<lookup> <index> p<param> <value>".
  bool bFindControls = false;
  std::vector<std::string> params;
  // Point lists sent: "<lookup> <index> p<param> t<time> v<value> s<shape>".
  std::vector<std::string> points;
  // Envelope modes set: "<lookup> <index> p<param> hold" (the current value
  // stays) or "... follow" (the envelope leads again).
  std::vector<std::string> modes;
  // The effect chains' plug-ins: "insert <name>" (also refused ones, name
  // "unknown" for a class the list lacks), "load <name> <hex bytes>".
  std::vector<std::string> fx;
  // The inputs the driver has, and what each recorded: (start sample,
  // clip) pairs that GetRecordEvents hands over (the caller owns them).
  int nInputs = 0;
  std::vector<std::vector<std::pair<LONG, CAudEvent*>>> recorded;
  // The transport: the position the device reports (hrPosition: how it
  // answers), the positions it was set to, and how Stop answers.
  LONG lDevicePosition = 0;
  HRESULT hrPosition = 0;
  std::vector<LONG> positionsSet;
  HRESULT hrStop = 0;
  // What the device's IsPlaying answers.
  bool bPlaying = false;
  // IFxFactory::DisableTakeVault calls.
  int nTakeVaultOff = 0;
  // The real-time mixdown (IMixdown): whether each output's mix is switched
  // on, how EnableMixdown answers, and the (left, right) clips each
  // output's mix recorded, which GetMixdownEvents hands over (the caller
  // owns them; an output without an entry recorded nothing). Asking for an
  // output that is not switched on fails.
  std::vector<bool> mixdownOn = std::vector<bool>(2, false);
  HRESULT hrEnableMixdown = 0;
  std::vector<std::pair<CAudEvent*, CAudEvent*>> mixdown;
};

typedef CFxTestLog* (*LPFXTESTLOG)();

// The log of the loaded test driver; null when it is not loaded.
inline CFxTestLog* FxTestDriverLog() {
  HMODULE h = GetModuleHandle("FmFxTestDriver");
  auto fn = h ? reinterpret_cast<LPFXTESTLOG>(GetProcAddress(h, "FxTestLog")) : nullptr;
  return fn ? fn() : nullptr;
}
