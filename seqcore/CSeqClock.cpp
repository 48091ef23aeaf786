#include "CSeqClock.h"

#include <algorithm>
#include <thread>

#include "SeqCoreClient.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Time.h"

namespace {
// Settings read at the first timer start of a client.
DWORD g_period = 2, g_resolution = 1;
BOOL g_rateTweak = TRUE;
}  // namespace

void CSeqClock::AddHistory() {
  m_historyPos = (m_historyPos + 1) % kHistory;
  m_history[m_historyPos] = {timeGetTime(), m_increment, (uint64_t)m_tickLength * m_period};
  if (m_historyCount < kHistory) ++m_historyCount;
}

void CSeqClock::Recompute() {
  uint64_t nominal = (uint64_t)m_timebase * m_periodUs;
  m_increment = (DWORD)((nominal * m_rate + 32) / 64);
  m_minIncrement = (DWORD)(nominal / 2);
  m_maxIncrement = (DWORD)(nominal * 2);
  m_smallError = m_increment * 8;
  m_reestimate = m_increment * 128;
}

BOOL CSeqClock::StartTimer(CSyncSource* source) {
  if (m_timerActive) return FALSE;
  m_rate = 64;
  m_source = source;
  if (!source) return FALSE;
  if (m_settingsPending) {
    TIMECAPS caps;
    if (timeGetDevCaps(&caps, sizeof(caps)) != TIMERR_NOERROR) return FALSE;
    DWORD period = GetPrivateProfileInt(kSeqIniSection, "TimerPeriod", 2, kSeqIniFile);
    period = std::max<DWORD>(period, caps.wPeriodMin);
    period = std::min<DWORD>(period, caps.wPeriodMax);
    period = std::min<DWORD>(period, 65);
    DWORD res = GetPrivateProfileInt(kSeqIniSection, "TimerResolution", 1, kSeqIniFile);
    if (res == 0) res = 1;
    if (res >= 55) res = 55;
    g_period = period;
    g_resolution = res;
    g_rateTweak = GetPrivateProfileInt(kSeqIniSection, "SyncAllowRateTweak", 1, kSeqIniFile) != 0;
    m_settingsPending = false;
  }
  m_period = g_period;
  m_halfPeriod = (m_period + 1) / 2;
  m_periodUs = m_period * 1000;
  m_resolution = g_resolution;
  m_rateTweak = g_rateTweak;
  Recompute();
  AddHistory();

  m_running = 0;
  timeBeginPeriod(m_resolution);
  m_nextDue = timeGetTime() + m_halfPeriod;
  m_alignDue = 1;
  m_timerId = timeSetEvent(m_period, m_resolution, TimerProc, (DWORD_PTR)this, TIME_PERIODIC);
  if (!m_timerId) {
    timeEndPeriod(m_resolution);
    return FALSE;
  }
  m_timerActive = true;
  return TRUE;
}

void CSeqClock::StopTimer() {
  m_running = 0;
  if (m_timerActive) {
    timeKillEvent(m_timerId);
    timeEndPeriod(m_resolution);
    m_timerActive = false;
  }
}

void CSeqClock::SetTempo(DWORD t) {
  if (t < 2) return;
  m_tickLength = (DWORD)((6000000000ull + t / 2) / t);
  AddHistory();
}

void CSeqClock::SetTimebase(DWORD ppq) {
  if (ppq == 0 || ppq == m_timebase) return;
  m_timebase = ppq;
  Recompute();
  AddHistory();
}

void CSeqClock::SetRate(DWORD rate) {
  m_rate = rate;
  Recompute();
  AddHistory();
}

void CSeqClock::SetCount(DWORD c) {
  m_count = m_baseCount = c;
  m_error = 0;
}

void CSeqClock::StartCount(DWORD c) {
  LONG late = (LONG)(timeGetTime() - m_nextDue);
  DWORD due = (!m_alignDue && late >= 0 && m_period) ? (DWORD)late / m_period + 1 : 0;
  SetCount(c - due * m_increment);
}

void CSeqClock::ShiftCount(DWORD c) {
  m_threshold += c - m_count;
  m_count = m_baseCount = c;
  m_error = 0;
}

void CSeqClock::Correct(DWORD c) {
  if (!m_rateTweak) {
    SetCount(c);
    return;
  }
  m_error += (LONG)(c - m_count);
  DWORD progress = c - m_baseCount;
  if (progress - (DWORD)m_error >= m_reestimate) {
    DWORD absError = (DWORD)(m_error < 0 ? -(int64_t)m_error : (int64_t)m_error);
    if (!(absError < m_smallError && progress < 0xE0000000u)) {
      DWORD periods = m_increment ? (progress - (DWORD)m_error) / m_increment : 0;
      if (periods) {
        DWORD candidate = (DWORD)(((uint64_t)progress + periods / 2) / periods);
        if (candidate >= m_minIncrement && candidate <= m_maxIncrement) {
          m_increment = candidate;
          m_smallError = m_increment * 8;
          m_reestimate = m_increment * 128;
          AddHistory();
        }
      }
      m_baseCount = c;
      m_error = 0;
    }
  }
  m_count = c;
}

LONG CSeqClock::TicksSince(DWORD t) const {
  // Periods are counted at their deadlines, so the callback's now is one
  // period before the next one due.
  DWORD now = m_nextDue - m_period;
  if ((LONG)(now - t) <= 0) return 0;
  uint64_t ticks = 0;
  DWORD end = now;
  int pos = m_historyPos;
  for (int walked = 0; walked < m_historyCount; ++walked) {
    const CRate& r = m_history[pos];
    DWORD from = (LONG)(r.time - t) > 0 ? r.time : t;
    if ((LONG)(end - from) > 0 && r.lengthPeriod) {
      uint64_t span = end - from;
      ticks += (span * r.increment + r.lengthPeriod / 2) / r.lengthPeriod;
    }
    if ((LONG)(r.time - t) <= 0) break;
    end = r.time;
    pos = (pos + kHistory - 1) % kHistory;
  }
  return (LONG)ticks;
}

void CSeqClock::TimerProc(UINT, UINT, DWORD_PTR user, DWORD_PTR deadline, DWORD_PTR) {
  ((CSeqClock*)user)->OnTimer((DWORD)deadline);
}

namespace {
// Marks one callback as running for WaitForCallback, from its start to its
// return, and which thread runs it: a callback that stops its own clock must
// not wait for itself. (No thread_local here: this library is loaded and
// unloaded at run time, and a thread's dynamic TLS block of an unloaded
// library is left dangling for the leak checker.)
class CCallbackPass {
public:
  CCallbackPass(std::atomic<DWORD>& passes, std::atomic<std::thread::id>& thread) : m_passes(passes), m_thread(thread) {
    m_thread.store(std::this_thread::get_id(), std::memory_order_seq_cst);
    m_passes.fetch_add(1, std::memory_order_seq_cst);
  }
  ~CCallbackPass() {
    m_passes.fetch_add(1, std::memory_order_seq_cst);
    m_thread.store(std::thread::id(), std::memory_order_seq_cst);
  }

private:
  std::atomic<DWORD>& m_passes;
  std::atomic<std::thread::id>& m_thread;
};
}  // namespace

void CSeqClock::WaitForCallback() const {
  if (m_callbackThread.load(std::memory_order_seq_cst) == std::this_thread::get_id()) return;
  // Read by a read-modify-write, not a load: the passes are then one order
  // with the callbacks' own marks. A callback that marks itself after this
  // sees what the caller stored before (Pause's stopped clock); one that
  // marked itself before is seen here running and waited for. A plain load
  // could miss a callback that has begun and still read the old flag.
  DWORD seen = m_passes.fetch_add(0, std::memory_order_seq_cst);
  if (!(seen & 1)) return;
  while (m_passes.load(std::memory_order_seq_cst) == seen) std::this_thread::yield();
}

void CSeqClock::OnTimer(DWORD deadline) {
  if (InterlockedIncrement(&m_reentry) != 1) {
    InterlockedDecrement(&m_reentry);
    return;
  }
  CCallbackPass pass(m_passes, m_callbackThread);
  // The timer's deadlines are whole milliseconds of the clock read below: a
  // period is due exactly when its deadline is, and wake-up latency below a
  // period never moves a period into the next call.
  if (m_alignDue) {
    m_nextDue = deadline;
    m_alignDue = 0;
  }
  m_jumps = 0;
  while ((LONG)(timeGetTime() - m_nextDue) >= 0) {
    m_nextDue += m_period;
    if (m_running.Acquire()) {
      m_count += m_increment;
      while ((LONG)(m_count - m_threshold) >= 0) {
        m_source->SongTick();
        m_threshold += m_tickLength;
        if (m_jumps > 10) {
          m_nextDue = timeGetTime() + 50;
          InterlockedDecrement(&m_reentry);
          return;
        }
      }
    }
    m_client->input.DrainRaw(m_nextDue);
    m_client->player.CountDownDelayed(m_period);
  }
  InterlockedDecrement(&m_reentry);
}
