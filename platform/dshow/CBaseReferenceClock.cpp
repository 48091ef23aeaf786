/*
 * Provides a clock whose reported time does not go backwards, and signals events and semaphores
 * when their times come. The advise methods add entries under m_lock and start a single thread on
 * first use. That thread polls about once a millisecond while entries exist and sleeps on m_wake
 * when there are none.
 */
#include "CBaseReferenceClock.h"

#include <chrono>

#include "win32/Win32Sync.h"
#include "win32/Win32Time.h"

CBaseReferenceClock::CBaseReferenceClock(const char* name, IUnknown* outer, HRESULT*) : CUnknown(name, outer) {}

// The thread works on this object's members, so it has to be joined before they are destroyed.
CBaseReferenceClock::~CBaseReferenceClock() { StopAdviseThread(); }

HRESULT CBaseReferenceClock::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IReferenceClock) return GetInterface(static_cast<IReferenceClock*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(iid, out);
}

REFERENCE_TIME CBaseReferenceClock::GetPrivateTime() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

HRESULT CBaseReferenceClock::GetTime(REFERENCE_TIME* time) {
  if (!time) return E_POINTER;
  REFERENCE_TIME now = GetPrivateTime();
  std::lock_guard<std::mutex> lock(m_lock);
  // The reading was taken before the lock, so threads may arrive out of order. With m_rtLast at
  // 500, a reading of 480 returns 500 and S_FALSE.
  if (now > m_rtLast) {
    m_rtLast = now;
    *time = now;
    return S_OK;
  }
  *time = m_rtLast;
  return S_FALSE;   // the clock stood still
}

void CBaseReferenceClock::StartThreadLocked() {
  // The caller holds m_lock, so two advises cannot both start a thread. Once m_bQuit is set none
  // is started.
  if (!m_thread.joinable() && !m_bQuit) m_thread = std::thread([this] { AdviseThread(); });
}

HRESULT CBaseReferenceClock::AdviseTime(REFERENCE_TIME base, REFERENCE_TIME offset, HEVENT event, DWORD_PTR* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!event || base < 0 || offset < 0) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  *cookie = m_nextCookie++;
  // A period of 0 marks a single advise, which the thread erases after signalling.
  m_advises[*cookie] = {base + offset, 0, event};
  StartThreadLocked();
  m_wake.notify_all();
  return S_OK;
}

HRESULT CBaseReferenceClock::AdvisePeriodic(REFERENCE_TIME start, REFERENCE_TIME period, HSEMAPHORE semaphore,
                                            DWORD_PTR* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!semaphore || start < 0 || period <= 0) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  *cookie = m_nextCookie++;
  m_advises[*cookie] = {start, period, semaphore};
  StartThreadLocked();
  m_wake.notify_all();
  return S_OK;
}

HRESULT CBaseReferenceClock::Unadvise(DWORD_PTR cookie) {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_advises.erase(cookie) ? S_OK : S_FALSE;
}

void CBaseReferenceClock::StopAdviseThread() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bQuit = true;
  }
  m_wake.notify_all();
  // Joined with m_lock free, because the thread needs that lock to see m_bQuit and leave.
  if (m_thread.joinable()) m_thread.join();
}

void CBaseReferenceClock::AdviseThread() {
  std::unique_lock<std::mutex> lock(m_lock);
  while (!m_bQuit) {
    if (m_advises.empty()) {
      m_wake.wait(lock, [this] { return m_bQuit || !m_advises.empty(); });
      continue;
    }
    // GetTime locks m_lock itself and a std::mutex cannot be locked twice by one thread. Entries
    // may change meanwhile, so the walk starts only after relocking.
    lock.unlock();
    REFERENCE_TIME now = 0;
    GetTime(&now);
    lock.lock();
    for (auto it = m_advises.begin(); it != m_advises.end();) {
      Advise& a = it->second;
      if (now < a.due) {
        ++it;
      } else if (a.period == 0) {
        SetEvent((HANDLE)a.handle);
        it = m_advises.erase(it);
      } else {
        ReleaseSemaphore((HANDLE)a.handle, 1, nullptr);
        a.due += a.period;
        // With due 100, period 10 and now 135, 110 is already past, so the next is 145 and the
        // semaphore is released once.
        if (a.due <= now) a.due = now + a.period;   // periods missed while the clock jumped are not made up
        ++it;
      }
    }
    m_wake.wait_for(lock, std::chrono::milliseconds(1));
  }
}
