// Clock source 2: the song follows incoming SMPTE / MIDI time code.
#pragma once

#include "CSyncTimerManager.h"

class CSmpteTimerManager : public CSyncTimerManager {
public:
  CSmpteTimerManager() : CSyncTimerManager(2) {}
  BOOL CanSendSongPosition() override { return TRUE; }
  // A song with MIDI Machine Control on locates and starts its machine
  // before the core waits for its time code, and stops it after.
  void Start(LONG lTick) override;
  void Stop() override;
};
