/*
 * Supplies DirectShow reference time from the engine's transport and has itself forgotten by
 * CGraphUtils when its last reference goes.
 */
#include "CAudRefClock.h"

#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudTimeMaster.h"
#include "CAudTransport.h"
#include "CGraphUtils.h"
#include "IWaveDev.h"

CAudRefClock::CAudRefClock(HRESULT* hr) : CBaseReferenceClock("CAudRefClock", nullptr, hr) {}

CAudRefClock::~CAudRefClock() { StopAdviseThread(); }

ULONG CAudRefClock::NonDelegatingRelease() {
  // The count falls and the clock is forgotten under one hold of this lock, so other holders never
  // see a remembered clock at zero. It is let go before the delete.
  std::unique_lock<std::mutex> lock(CGraphUtils::ClockLock());
  LONG n = --m_cRef;
  if (n != 0) return (ULONG)n;
  CGraphUtils::ForgetReferenceClock(this);
  lock.unlock();
  m_cRef = 1;   // calls made while it is destroyed do not free it again
  delete this;
  return 0;
}

REFERENCE_TIME CAudRefClock::GetPrivateTime() {
  DWORD ms = 0;
  if (CAudTimeMaster* master = CAudTransport::m_pTimeMaster) {
    ms = master->GetAbsoluteMsecTime();
  } else if (CAudDocument* doc = CAudTransport::m_pPlayDoc) {
    IWaveDev* dev = AudGetWaveDev();
    LONG pos = 0;
    // Multiplied in 64 bits: 441000 samples at 44100 make 10000 ms.
    if (dev && doc->GetSampleRate() > 0 && SUCCEEDED(dev->GetPosition(&pos)))
      ms = (DWORD)((LONGLONG)pos * 1000 / doc->GetSampleRate());
  }
  return (REFERENCE_TIME)ms * 10000;
}
