// A device record of the driver's device set: one per output or input port.
// It owns the port's device block (allocated through the wave core).
#pragma once

#include "DXWaveCore.h"

class CWaveDev {
public:
  explicit CWaveDev(UINT device) : m_nDevice(device) {}
  virtual ~CWaveDev();
  CWaveDev(const CWaveDev&) = delete;
  CWaveDev& operator=(const CWaveDev&) = delete;

  // The device's own position in samples (through the core).
  virtual DWORD GetPosition() = 0;
  bool IsOpen() const { return m_pBlock && DXLoad(m_pBlock->hDevice); }

  DXDEVBLOCK* m_pBlock = nullptr;   // null until buffers are allocated
  LONG m_lStartPos = 0;             // the device position at start
  BOOL m_bEnabled = FALSE;          // outputs: in use; inputs: armed
  LONG m_lRunPos = 0;               // samples of the data queued so far
  UINT m_nDevice;                   // the system device number of the port
};
