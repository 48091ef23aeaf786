// Clock source 3: the audio engine's playback position drives song time.
// The audio engine reports its position through the CAudTimeAdvise part on
// its streaming thread; those calls only feed the core's clock.
#pragma once

#include "CAudTimeAdvise.h"
#include "CTimerManager.h"

class CAudioTimerManager : public CTimerManager, public CAudTimeAdvise {
public:
  BOOL IsExternalSync() override { return FALSE; }
  BOOL CanLoop() override { return TRUE; }
  BOOL CanCountIn() override { return TRUE; }
  BOOL CanClick() override { return TRUE; }
  BOOL CanSendSongPosition() override { return TRUE; }
  BOOL IsFinished() override;
  BOOL Open() override;
  void Close() override {}
  void Locate(LONG lTick) override;
  void Start(LONG lTick) override;
  BOOL Pump() override;
  void Stop() override;
  BOOL StartRecord(BOOL bPlaying) override;
  BOOL StopRecord(BOOL bPlaying) override;

  void OnStart(DWORD dwSampleTime) override;
  void OnNewTime(DWORD dwSampleTime, DWORD dwValue) override;
  void OnStop() override {}

  // The core's clock count for a sample position: counts per second (low
  // 16 bits) x samples x 1,000,000 / sample rate, in 64 bits, cut to 32.
  static DWORD ClockForSamples(DWORD dwClocksPerSec, LONG lSamples, LONG lRate);
  LONG GetLastSampleTime() const { return m_nLastSampleTime; }

private:
  LONG m_nSampleRate = 0;
  LONG m_nLastSampleTime = 0;
};
