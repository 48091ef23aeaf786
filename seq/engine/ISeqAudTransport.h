// The audio engine's transport as the MIDI engine drives it: the play
// document's audio and video follow (or lead) the song while it plays. The
// audio engine installs its implementation with SeqSetAudTransport; until it
// does, the engine plays without audio, and the default object answers as a
// transport with no hardware, no document and nothing to play.
#pragma once

#include "win32/Win32Types.h"

class CAudTimeMaster;
class CAudTimeAdvise;

class ISeqAudTransport {
public:
  virtual BOOL IsHardwareInstalled() = 0;
  // The clock the streaming follows (null: the audio device leads) with the
  // timing core's sync value.
  virtual BOOL SetTimeMaster(CAudTimeMaster* pMaster, void* pSyncValue) = 0;
  virtual void SetTimeAdvise(CAudTimeAdvise* pAdvise, CAudTimeAdvise* pCoreValue) = 0;
  virtual BOOL EnableLoopPlay(LONG lStartSample, LONG lEndSample) = 0;
  virtual BOOL DisableLoopPlay() = 0;
  virtual BOOL PreRoll() = 0;
  virtual BOOL Start() = 0;
  virtual BOOL Stop() = 0;
  virtual BOOL StartRecord() = 0;
  virtual BOOL StopRecord() = 0;
  virtual BOOL PumpData() = 0;
  virtual BOOL SetPosition(LONG lSamples) = 0;
  virtual LONG GetPosition() = 0;
  virtual LONG GetAudioDuration() = 0;
  virtual BOOL IsRecordEnabled() = 0;
  virtual BOOL IsMoreAudioRemaining() = 0;
  virtual BOOL IsMoreVideoRemaining() = 0;
  // Distance in 100-ns units; 0 exactly at the loop end.
  virtual BOOL LoopBack(LONGLONG llDistance) = 0;
  // The play document: its sample rate (0 without one), its Now in samples
  // (set from the song's Now), whether any of its audio tracks has audio,
  // whether an audio input is armed, whether it has a video of nonzero
  // length, and stopping and placing that video.
  virtual LONG GetPlaySampleRate() = 0;
  virtual LONG GetPlayDocNow() = 0;
  virtual void SetPlayDocNow(LONG lSamples) = 0;
  virtual BOOL HasAudioToPlay() = 0;
  virtual BOOL IsAnyInputArmed() = 0;
  virtual BOOL HasVideo() = 0;
  virtual void StopVideo(LONGLONG llRefTime) = 0;

protected:
  ~ISeqAudTransport() = default;
};

// The transport in force: never null.
ISeqAudTransport* SeqGetAudTransport();
// Null restores the default object without audio.
void SeqSetAudTransport(ISeqAudTransport* pTransport);
