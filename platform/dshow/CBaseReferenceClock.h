// A reference clock: GetTime reads the private time of the derived clock
// (GetPrivateTime; the base's is the performance counter) and never goes
// back: a private time below the last one given out reads as that one.
// Advise requests are checked every millisecond on the clock's own thread,
// started with the first request.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "CUnknown.h"

class CBaseReferenceClock : public CUnknown, public IReferenceClock {
 public:
  CBaseReferenceClock(const char* name, IUnknown* outer, HRESULT* hr);
  ~CBaseReferenceClock() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  HRESULT GetTime(REFERENCE_TIME* time) override;
  HRESULT AdviseTime(REFERENCE_TIME base, REFERENCE_TIME offset, HEVENT event, DWORD_PTR* cookie) override;
  HRESULT AdvisePeriodic(REFERENCE_TIME start, REFERENCE_TIME period, HSEMAPHORE semaphore,
                         DWORD_PTR* cookie) override;
  HRESULT Unadvise(DWORD_PTR cookie) override;

  virtual REFERENCE_TIME GetPrivateTime();

 protected:
  // Stops the advise thread; a derived clock calls it first in its
  // destructor, so that the thread never reads a half-destroyed clock.
  void StopAdviseThread();

 private:
  struct Advise {
    REFERENCE_TIME due;
    REFERENCE_TIME period;   // 0 for a one-shot request
    DWORD_PTR handle;
  };
  void AdviseThread();
  void StartThreadLocked();

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::map<DWORD_PTR, Advise> m_advises;
  DWORD_PTR m_nextCookie = 1;
  REFERENCE_TIME m_rtLast = 0;
  std::thread m_thread;
  bool m_bQuit = false;
};
