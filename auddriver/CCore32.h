// The wave core over the system's wave calls: device blocks in page-locked
// memory, the completion routines that keep each block's timing, the mixer
// controller table and the chase lock's drift block.
#pragma once

#include "IDXWaveCore.h"

class CCore32 : public IDXWaveCore {
public:
  BOOL Open() override;
  BOOL Close() override;
  DXDEVBLOCK* AllocDeviceBlock(int buffers, int queue, DWORD bytes) override;
  void FreeDeviceBlock(DXDEVBLOCK* block) override;
  WAVEFORMATEX* GetFormat() override { return &m_format; }
  DXDRIFT* GetDrift() override { return &m_drift; }
  DXCONTROLLERS* GetControllers() override { return &m_controllers; }
  DXTIMING* GetTiming() override { return &m_timing; }
  CAudCoreAdvise* GetCoreAdvise() override;
  BOOL SetEvent(HANDLE event) override;
  void SetBufferTime(DWORD) override {}
  void Stopped() override {}
  void Controller(int entry, DWORD msg) override;
  DWORD MeasureDmaBuffer(DXDEVBLOCK* block) override;
  MMRESULT OutOpen(DXDEVBLOCK* block, UINT device, DWORD flags) override;
  MMRESULT OutClose(DXDEVBLOCK* block) override;
  MMRESULT OutPrepare(DXDEVBLOCK* block, WAVEHDR* hdr) override;
  MMRESULT OutUnprepare(DXDEVBLOCK* block, WAVEHDR* hdr) override;
  MMRESULT OutWrite(DXDEVBLOCK* block, WAVEHDR* hdr) override;
  MMRESULT OutPause(DXDEVBLOCK* block) override;
  MMRESULT OutRestart(DXDEVBLOCK* block) override;
  MMRESULT OutReset(DXDEVBLOCK* block) override;
  DWORD OutPosition(DXDEVBLOCK* block) override;
  MMRESULT InOpen(DXDEVBLOCK* block, UINT device, DWORD flags) override;
  MMRESULT InClose(DXDEVBLOCK* block) override;
  MMRESULT InPrepare(DXDEVBLOCK* block, WAVEHDR* hdr) override;
  MMRESULT InUnprepare(DXDEVBLOCK* block, WAVEHDR* hdr) override;
  MMRESULT InAddBuffer(DXDEVBLOCK* block, WAVEHDR* hdr) override;
  MMRESULT InStart(DXDEVBLOCK* block) override;
  MMRESULT InStop(DXDEVBLOCK* block) override;
  MMRESULT InReset(DXDEVBLOCK* block) override;
  DWORD InPosition(DXDEVBLOCK* block) override;

  // The completion logic for the block's next buffer: from the device's
  // callback, or from the driver when it simulates completions (event mode).
  static void OnOutputDone(DXDEVBLOCK* block);
  static void OnInputDone(DXDEVBLOCK* block);

  // The start request that the core advise sets and the play graph's pump clears.
  WORD m_wStartRequest = 0;
  int GetOpenCount() const { return s_nOpen; }
  // The event the core sets when a device returns a buffer; null when none.
  static HANDLE GetWaveEvent() { return s_hEvent; }

private:
  WAVEFORMATEX m_format{};
  DXDRIFT m_drift{};
  DXCONTROLLERS m_controllers{};
  DXTIMING m_timing{};

  static int s_nOpen;
  static HANDLE s_hEvent;
};

// The naps of the DMA measurement and the wave profiler's waits: real
// sleeps, unless a test under a stepped clock moves the clock in their place.
void DXSleep(DWORD ms);
void DXSetSleep(void (*sleep)(DWORD ms));

// The one Win32 core of the library.
extern CCore32 theCore32;
