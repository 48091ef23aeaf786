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
    if (dev && doc->GetSampleRate() > 0 && SUCCEEDED(dev->GetPosition(&pos)))
      ms = (DWORD)((LONGLONG)pos * 1000 / doc->GetSampleRate());
  }
  std::lock_guard<std::mutex> lock(m_lock);
  // A step forward of the 32-bit count (over its wrap too) moves the clock;
  // a step back only moves the point it is measured from.
  const int32_t step = (int32_t)(ms - m_dwLastSource);
  if (step > 0) m_llMs += step;
  m_dwLastSource = ms;
  return (REFERENCE_TIME)m_llMs * 10000;
}
