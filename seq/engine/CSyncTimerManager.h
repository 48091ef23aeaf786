// What the MIDI clock and time code managers share: the external source
// starts the core itself, sets the speed and tells when it stopped.
#pragma once

#include "CTimerManager.h"

class CSyncTimerManager : public CTimerManager {
public:
  explicit CSyncTimerManager(int nKind) : m_nKind(nKind) {}
  BOOL IsExternalSync() override { return TRUE; }
  BOOL CanLoop() override { return FALSE; }
  BOOL CanCountIn() override { return FALSE; }
  BOOL CanClick() override { return TRUE; }
  BOOL Open() override;
  void Close() override {}
  void Start(LONG lTick) override;
  BOOL Pump() override;
  void Stop() override;
  BOOL StartRecord(BOOL bPlaying) override;
  BOOL StopRecord(BOOL bPlaying) override;

private:
  int m_nKind;  // the core's sync source kind: 1 MIDI clock, 2 time code
};
