// Clock source 0: the timing core's own clock drives the song.
#pragma once

#include "CTimerManager.h"

// No outside clock is followed, so looping, count-in, click and sending the song position are
// answered TRUE whatever the state.
class CInternalTimerManager : public CTimerManager {
public:
  BOOL IsExternalSync() override { return FALSE; }
  BOOL CanLoop() override { return TRUE; }
  BOOL CanCountIn() override { return TRUE; }
  BOOL CanClick() override { return TRUE; }
  BOOL CanSendSongPosition() override { return TRUE; }
  BOOL IsFinished() override;
  BOOL Open() override;
  // The class has no fields of its own, so it holds nothing to give back here.
  void Close() override {}
  void Start(LONG lTick) override;
  BOOL Pump() override;
  void Stop() override;
  BOOL StartRecord(BOOL bPlaying) override;
  BOOL StopRecord(BOOL bPlaying) override;
  void SetRate(int nRatio64) override;
};
