// The engine's audio transport (ISeqAudTransport) over the audio library's
// CAudTransport: installed by SeqOpen once the audio engine is open, with
// or without hardware. The play document is the one the play song's bridge
// handed over. This build has no video: every video call answers "none".
#pragma once

#include "ISeqAudTransport.h"

class CSeqAudTransport final : public ISeqAudTransport {
 public:
  // Frames between two time advises of the device.
  static constexpr DWORD kAdvisePeriod = 512;

  static void Install();
  static void Uninstall();

  BOOL IsHardwareInstalled() override;
  BOOL SetTimeMaster(CAudTimeMaster* pMaster, void* pSyncValue) override;
  void SetTimeAdvise(CAudTimeAdvise* pAdvise, CAudTimeAdvise* pCoreValue) override;
  BOOL EnableLoopPlay(LONG lStartSample, LONG lEndSample) override;
  BOOL DisableLoopPlay() override;
  BOOL PreRoll() override;
  BOOL Start() override;
  BOOL Stop() override;
  BOOL StartRecord() override;
  BOOL StopRecord() override;
  BOOL PumpData() override;
  BOOL SetPosition(LONG lSamples) override;
  LONG GetPosition() override;
  LONG GetAudioDuration() override;
  BOOL IsRecordEnabled() override;
  BOOL IsMoreAudioRemaining() override;
  BOOL IsMoreVideoRemaining() override { return FALSE; }
  BOOL LoopBack(LONGLONG llDistance) override;
  LONG GetPlaySampleRate() override;
  LONG GetPlayDocNow() override;
  void SetPlayDocNow(LONG lSamples) override;
  BOOL HasAudioToPlay() override;
  BOOL IsAnyInputArmed() override;
  BOOL HasVideo() override { return FALSE; }
  void StopVideo(LONGLONG) override {}
};
