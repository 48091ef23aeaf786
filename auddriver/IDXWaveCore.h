// The wave core: the one object through which the driver reaches the wave
// devices. No IUnknown: the first slot is a real operation. Multimedia
// results pass unchanged (0 = success).
#pragma once

#include "CAudCoreAdvise.h"
#include "DXWaveCore.h"

class IDXWaveCore {
public:
  virtual BOOL Open() = 0;
  virtual BOOL Close() = 0;
  virtual DXDEVBLOCK* AllocDeviceBlock(int buffers, int queue, DWORD bytes) = 0;
  virtual void FreeDeviceBlock(DXDEVBLOCK* block) = 0;
  virtual WAVEFORMATEX* GetFormat() = 0;
  virtual DXDRIFT* GetDrift() = 0;
  virtual DXCONTROLLERS* GetControllers() = 0;
  virtual DXTIMING* GetTiming() = 0;
  virtual CAudCoreAdvise* GetCoreAdvise() = 0;
  virtual BOOL SetEvent(HANDLE event) = 0;
  virtual void SetBufferTime(DWORD ms) = 0;
  virtual void Stopped() = 0;
  virtual void Controller(int entry, DWORD msg) = 0;
  virtual DWORD MeasureDmaBuffer(DXDEVBLOCK* block) = 0;
  virtual MMRESULT OutOpen(DXDEVBLOCK* block, UINT device, DWORD flags) = 0;
  virtual MMRESULT OutClose(DXDEVBLOCK* block) = 0;
  virtual MMRESULT OutPrepare(DXDEVBLOCK* block, WAVEHDR* hdr) = 0;
  virtual MMRESULT OutUnprepare(DXDEVBLOCK* block, WAVEHDR* hdr) = 0;
  virtual MMRESULT OutWrite(DXDEVBLOCK* block, WAVEHDR* hdr) = 0;
  virtual MMRESULT OutPause(DXDEVBLOCK* block) = 0;
  virtual MMRESULT OutRestart(DXDEVBLOCK* block) = 0;
  virtual MMRESULT OutReset(DXDEVBLOCK* block) = 0;
  virtual DWORD OutPosition(DXDEVBLOCK* block) = 0;
  virtual MMRESULT InOpen(DXDEVBLOCK* block, UINT device, DWORD flags) = 0;
  virtual MMRESULT InClose(DXDEVBLOCK* block) = 0;
  virtual MMRESULT InPrepare(DXDEVBLOCK* block, WAVEHDR* hdr) = 0;
  virtual MMRESULT InUnprepare(DXDEVBLOCK* block, WAVEHDR* hdr) = 0;
  virtual MMRESULT InAddBuffer(DXDEVBLOCK* block, WAVEHDR* hdr) = 0;
  virtual MMRESULT InStart(DXDEVBLOCK* block) = 0;
  virtual MMRESULT InStop(DXDEVBLOCK* block) = 0;
  virtual MMRESULT InReset(DXDEVBLOCK* block) = 0;
  virtual DWORD InPosition(DXDEVBLOCK* block) = 0;

protected:
  ~IDXWaveCore() = default;
};

// The core the driver object chose and opened; null when none.
extern IDXWaveCore* theWaveCore;
