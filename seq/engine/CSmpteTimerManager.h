// Clock source 2: the song follows incoming SMPTE / MIDI time code.
#pragma once

#include "CSyncTimerManager.h"

class CSmpteTimerManager : public CSyncTimerManager {
public:
  CSmpteTimerManager() : CSyncTimerManager(2) {}
  BOOL CanSendSongPosition() override { return TRUE; }
};
