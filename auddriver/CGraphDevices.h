// The driver's devices and settings as the mixing graph sees them: the one
// device set (theWaveDevices), the configuration (theDXConfig), the wave
// core's event and the output timing record. The driver object installs it
// for the mixing graph while it lives.
#pragma once

#include <mutex>

#include "IGraphDevices.h"

class CGraphDevices : public sonadrive::IGraphDevices {
 public:
  const sonadrive::CGraphConfig& GetGraphConfig() override;
  BOOL IsScrubbing() override;
  LONG GetScrubBytes() override;
  int GetOutputPortCount() override;
  int GetInputPortCount() override;
  const WAVEFORMATEX& GetFormat() override;
  LONG GetOutputBufferBytes() override;
  HANDLE GetWaveEvent() override;
  void SetPortUsed(int nPort, BOOL bUsed) override;
  int GetOutputPortsUsed() override;
  int GetOutputDevicesOpen() override;
  HRESULT RenderBlock(int nPort, IMediaSample* pSample) override;
  HRESULT Prepare() override;
  HRESULT Run() override;
  HRESULT Stop() override;
  void SimulateCompletions() override;
  void PumpTiming() override;
  void StartProcessorTiming() override;
  void StopProcessorTiming() override;
  void StartDiskTiming() override;
  void StopDiskTiming() override;
  BOOL GetOutputTiming(int* pnQueued, int* pnQueueCount, int* pnWakeups) override;
  void AdjustCompletionInterval(int nDelta) override;
  void ConsumeWakeup() override;
  void GetLoop(LONG* plFrom, LONG* plThru) override;
  HRESULT SetStartPosition(LONG lSample) override;
  void ClearTimingFlags() override;
  HRESULT ProcessInputs() override;
  BOOL TakeStartRequest() override;
  void SetRecordContext(IDXRecordContext* pContext) override;
  IDXRecordContext* GetRecordContext() override;
  BOOL IsHalfDuplex() override;
  BOOL HasTimeMaster() override;
  HRESULT ChaseCorrection(LONG lFrames, LONG* plCorrection, LONG* plDrift) override;
  HRESULT AddChaseSample(LONG lDrift) override;
  LONG GetTransportPosition() override;
  BOOL GetDiskFree(LONGLONG* pllFree) override;
  HRESULT SwitchToInput() override;
  HRESULT SwitchToOutput() override;
  BOOL GetInputTiming(int* pnQueued) override;
  void ClearWakeups() override;
  BOOL IsTakeVaultOn() override;

 private:
  sonadrive::CGraphConfig m_config;
  std::mutex m_csConfig;
  WAVEFORMATEX m_format{};
};
