// The host's view of the wave-device driver's channels: outputs, inputs,
// main busses and their names, the controllers of audio outputs and their
// route into the mix, and record arming. Without a driver the counts are 0,
// the names empty and the arming calls FALSE.
#pragma once

#include "win32/Win32Types.h"

class CAudTrack;
class CAudEvent;
struct WAVEFORMATEX;

class CAudChannels {
 public:
  static int GetOutputCount();
  static int GetInputCount();
  static int GetMainBusCount();
  // The driver's name of the channel in a buffer of the kind's own (valid
  // until the next call of the same kind); empty without one.
  static LPCSTR GetOutputDescription(int nIndex);
  static LPCSTR GetInputDescription(int nIndex);
  static LPCSTR GetMainBusDescription(int nIndex);
  // A MIDI controller sent to an audio output: the play document keeps the
  // value; aux returns (92 volume, 93 pan), aux masters (95, 96) and main
  // bus volumes (40..55) go to the play document's mix automation when it
  // has that control; anything else goes to the driver's MIDI controller.
  static void OnController(int nPort, int nChannel, int nController, int nValue);
  static void ResetControllers();
  static int GetControllerCount();
  static BOOL GetControllerInfo(int nIndex, int* pnController, LPSTR pszName, int cbName);
  static BOOL ArmRecord(int nInput, BOOL bArm, DWORD dwValue);
  static BOOL IsRecordArmed(int nInput);
  static BOOL GetRecordEvents(int nInput, CAudTrack* pTrack);

  // Meters (dB of full scale, -1e30 for silence) and input monitoring: 0 or
  // FALSE without the driver's meter interface.
  static int GetOutputMeterCount();
  // Mono operation: the driver meters each output on its own (one meter
  // per output). FALSE without a driver or its meter interface.
  static BOOL IsMonoOutput();
  static int GetInputMeterCount();
  static BOOL GetOutputMeters(float* pLevels);
  static BOOL GetInputMeters(float* pLevels);
  // Under the transport lock.
  static BOOL EnableInputMonitor(BOOL bOn);
  // How often the monitor was switched on and off through the driver (the
  // calls it took), and the last switch; for the tests of its callers.
  static void GetInputMonitorSwitches(int* pOn, int* pOff);
  static BOOL IsInputMonitorOn();

  // Real-time mixdown: FALSE without the driver's interface.
  static BOOL IsMixdownSupported();
  static BOOL EnableMixdown(int nBus, BOOL bOn);
  static BOOL GetMixdownEvents(int nBus, CAudEvent** ppLeft, CAudEvent** ppRight);

  // Offline mixdown of the play document into files: FALSE without the
  // driver's interface. DoOfflineMixdown is FALSE also when cancelled.
  static BOOL IsOfflineMixdownSupported();
  static BOOL EnableOfflineMixdown(int nBus, BOOL bOn);
  static BOOL SetOfflineMixdownFormat(const WAVEFORMATEX* pFormat, BOOL bFilePerChannel);
  static BOOL DoOfflineMixdown();
  static BOOL AbortOfflineMixdown();
  static BOOL SetOfflineMixdownFiles(int nBus, LPCSTR pszFirst, LPCSTR pszSecond);
  // The names are the caller's to free (CoTaskMemFree).
  static BOOL GetOfflineMixdownFiles(int nBus, LPSTR* ppszFirst, LPSTR* ppszSecond);
  // The clips are the caller's.
  static BOOL GetOfflineMixdownEvents(int nBus, CAudEvent** ppLeft, CAudEvent** ppRight);
};
