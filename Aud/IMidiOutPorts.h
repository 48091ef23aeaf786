// The engine's MIDI output ports as the audio engine reaches them (handed
// over once at engine open). Slot order is the contract.
#pragma once

#include "win32/Win32Types.h"

class IMidiOutPorts {
public:
  virtual int GetCount() = 0;
  virtual LPCSTR GetName(int nPort) = 0;
  virtual BOOL IsOpen(int nPort) = 0;
  virtual BOOL SendShortMsg(int nPort, DWORD dwMsg) = 0;
  virtual BOOL SendSysx(int nPort, const BYTE* pData, DWORD cb) = 0;

protected:
  ~IMidiOutPorts() = default;
};
