// One clip's samples as a mono source, in the clip's own frames from 0.
// Reads past the clip's end give silence, so that a tail can be summed over
// a clip that ends before it.
#pragma once

#include "CAudioSource.h"

class CAudEvent;

class CAudioEventSource : public CAudioSource {
 public:
  // A length of -1 is the clip's duration.
  CAudioEventSource(const CAudEvent* event, LONG length);
  BOOL GetWaveData(LONG first, LONG end, char* buffer) override;
  BOOL GetWaveDataFloat(LONG first, LONG end, float* buffer) override;
  int GetNumChannels() override { return 1; }

 private:
  const CAudEvent* m_pEvent;
};
