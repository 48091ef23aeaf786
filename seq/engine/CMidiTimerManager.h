// Clock source 1: the song follows incoming MIDI clock.
#pragma once

#include "CSyncTimerManager.h"

class CMidiTimerManager : public CSyncTimerManager {
public:
  CMidiTimerManager() : CSyncTimerManager(1) {}
  BOOL CanSendSongPosition() override { return FALSE; }
};
