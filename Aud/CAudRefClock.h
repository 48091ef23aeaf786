// The engine's reference clock: its time follows the time master when one
// is set, else the wave device's position in the playing document, else
// stands at 0. Read from graph threads.
#pragma once

#include "dshow/CBaseReferenceClock.h"

class CAudRefClock : public CBaseReferenceClock {
 public:
  explicit CAudRefClock(HRESULT* hr);
  ~CAudRefClock() override;
  ULONG NonDelegatingRelease() override;
  // Milliseconds as an unsigned 32-bit count, in 100 ns units.
  REFERENCE_TIME GetPrivateTime() override;
};
