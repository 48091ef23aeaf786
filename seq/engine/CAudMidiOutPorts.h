// The engine's MIDI output ports as the audio engine reaches them. One
// static object without data for the process.
#pragma once

#include "IMidiOutPorts.h"

class CAudMidiOutPorts : public IMidiOutPorts {
public:
  int GetCount() override;
  LPCSTR GetName(int nPort) override;
  BOOL IsOpen(int nPort) override;
  BOOL SendShortMsg(int nPort, DWORD dwMsg) override;
  BOOL SendSysx(int nPort, const BYTE* pData, DWORD cb) override;

  static CAudMidiOutPorts* Get();
};
