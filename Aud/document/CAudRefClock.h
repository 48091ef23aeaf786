// The engine's reference clock: its time follows the time master when one
// is set, else the wave device's position in the playing document, else
// stands at 0. Read from graph threads.
//
// The clock moves on by what its source moves forward; a source that goes
// back (a rewind, a loop jump, a change from the master to the device) is
// taken up from where it now is, so that the clock never stands waiting for
// its source to come back to where it was. Until a source goes back, the
// clock's time is the source's.
#pragma once

#include <mutex>

#include "dshow/CBaseReferenceClock.h"

class CAudRefClock : public CBaseReferenceClock {
 public:
  explicit CAudRefClock(HRESULT* hr);
  ~CAudRefClock() override;
  ULONG NonDelegatingRelease() override;
  // Milliseconds as an unsigned 32-bit count, in 100 ns units.
  REFERENCE_TIME GetPrivateTime() override;

 private:
  // The source's milliseconds as last read (32-bit, wrapping), and the
  // clock's time in milliseconds; under m_lock.
  std::mutex m_lock;
  DWORD m_dwLastSource = 0;
  LONGLONG m_llMs = 0;
};
