// What the mixing graph needs of the driver: its settings and its device set
// (formats, ports, buffer sizes, the output timing record, the wave event).
// The driver's device set implements it and installs itself with
// SetGraphDevices while the driver object lives; tests install devices of
// their own.
#pragma once

#include "IDXRecordContext.h"
#include "dshow/DShow.h"
#include "win32/Win32Types.h"

namespace sonadrive {

// The driver settings the graph reads.
struct CGraphConfig {
  int nFs = 1;                 // format index: below 5 stereo, from 5 mono
  int nWaveOutBuffers = 4;     // blocks queued at a device when play starts
  int nExtraStreamBufs = 4;    // buffers a track stream has beyond its ring
  int nNumAuxBusses = 0;
  BOOL bAltTiming = FALSE;
  BOOL bLinkSendPan = FALSE;
  int nDriverID = 0;
  // Recording: the device samples' width and container.
  int nBitsPerSample = 16;
  BOOL bUnpackWide = FALSE;    // wider samples come in 32-bit words
  BOOL bLeftJustify = FALSE;   // ... left-justified in them
  int nSmpteMode = 0;          // 1: audio locked to the time master (chase lock)
};

class IGraphDevices {
 public:
  virtual const CGraphConfig& GetGraphConfig() = 0;
  virtual BOOL IsScrubbing() = 0;
  virtual LONG GetScrubBytes() = 0;

  virtual int GetOutputPortCount() = 0;
  virtual int GetInputPortCount() = 0;
  // The device set's current format and the size of one wave buffer.
  virtual const WAVEFORMATEX& GetFormat() = 0;
  virtual LONG GetOutputBufferBytes() = 0;
  // The event the devices set when they return a buffer; null when none.
  virtual HANDLE GetWaveEvent() = 0;

  virtual void SetPortUsed(int nPort, BOOL bUsed) = 0;
  virtual int GetOutputPortsUsed() = 0;
  virtual int GetOutputDevicesOpen() = 0;
  // Converts a float block and queues it at the port's device.
  virtual HRESULT RenderBlock(int nPort, IMediaSample* pSample) = 0;
  // Opens and primes the outputs; starts; stops (closing nothing).
  virtual HRESULT Prepare() = 0;
  virtual HRESULT Run() = 0;
  virtual HRESULT Stop() = 0;
  // Completions the device layer must find by itself (devices without events).
  virtual void SimulateCompletions() = 0;
  virtual void PumpTiming() = 0;
  // The processor meter times the renderer's service pass, the disk meter
  // the track source's computing of a block, each between a start and a
  // stop on the one thread that does that work.
  virtual void StartProcessorTiming() = 0;
  virtual void StopProcessorTiming() = 0;
  virtual void StartDiskTiming() = 0;
  virtual void StopDiskTiming() = 0;

  // The output timing record: FALSE when no output device is open; else the
  // buffers queued at it, how many it should hold, and the wake-ups (buffers
  // returned) not yet answered by a refill.
  virtual BOOL GetOutputTiming(int* pnQueued, int* pnQueueCount, int* pnWakeups) = 0;
  virtual void AdjustCompletionInterval(int nDelta) = 0;
  virtual void ConsumeWakeup() = 0;

  // The loop in samples (from below 0: no loop).
  virtual void GetLoop(LONG* plFrom, LONG* plThru) = 0;
  virtual HRESULT SetStartPosition(LONG lSample) = 0;
  virtual void ClearTimingFlags() = 0;
  virtual HRESULT ProcessInputs() = 0;
  // The wave core's start request (a sync start): TRUE once after it was set.
  virtual BOOL TakeStartRequest() = 0;

  // Recording. The record side the devices hand input to (null: none).
  virtual void SetRecordContext(IDXRecordContext* pContext) = 0;
  virtual IDXRecordContext* GetRecordContext() = 0;
  virtual BOOL IsHalfDuplex() = 0;
  virtual BOOL HasTimeMaster() = 0;
  // The chase lock: frames more (or fewer) for the next block of one wave
  // buffer, and the drift part of them, which the lock records. Devices
  // without a chase lock give 0.
  virtual HRESULT ChaseCorrection(LONG lFrames, LONG* plCorrection, LONG* plDrift) {
    *plCorrection = *plDrift = 0;
    return S_OK;
  }
  virtual HRESULT AddChaseSample(LONG) { return S_OK; }
  // The engine's transport position in samples.
  virtual LONG GetTransportPosition() = 0;
  // Bytes free on the disk of the wave files; FALSE when it cannot be told.
  virtual BOOL GetDiskFree(LONGLONG* pllFree) = 0;
  // A half-duplex card changes over: outputs closed and inputs running, or
  // inputs stopped and outputs prepared (the caller cues and starts them).
  virtual HRESULT SwitchToInput() = 0;
  virtual HRESULT SwitchToOutput() = 0;
  // The input timing record: FALSE when no input device is open; else the
  // buffers queued at it (0: it has run dry).
  virtual BOOL GetInputTiming(int* pnQueued) = 0;
  // Forgets the wake-ups not yet answered (the card changes over).
  virtual void ClearWakeups() = 0;
  // Whether the take vault may keep recorded takes (the engine can switch
  // it off through the effects factory).
  virtual BOOL IsTakeVaultOn() = 0;

 protected:
  ~IGraphDevices() = default;
};

// The driver's devices, null when none are installed.
IGraphDevices* GetGraphDevices();
void SetGraphDevices(IGraphDevices* pDevices);

}  // namespace sonadrive
