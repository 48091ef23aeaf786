// The wave core's callback object, which the engine's timing core calls:
// controller messages of audio tracks go to the core's mixer values, and the
// start notice sets the core's start request.
#pragma once

#include "CAudCoreAdvise.h"

class CCore32Advise : public CAudCoreAdvise {
public:
  void OnTrackMessage(WORD track, DWORD message) override;
  void OnSyncStart() override;
};

extern CCore32Advise theCore32Advise;
