#include <cstring>

#include "MmWaveBackend.h"
#include "win32/Win32PostQueue.h"
#include "win32/Win32Sync.h"

namespace mm {

std::atomic<unsigned> CWaveStream::s_underruns{0};
std::atomic<unsigned> CWaveStream::s_xruns{0};

namespace {

// The header's flags are shared between the application, the device thread
// and the delivery thread: they change by atomic operations only.
void SetFlags(LPWAVEHDR h, DWORD set, DWORD clear) {
  std::atomic_ref<DWORD> f(h->dwFlags);
  DWORD old = f.load();
  while (!f.compare_exchange_weak(old, (old | set) & ~clear)) {
  }
}

}  // namespace

CWaveStream::CWaveStream(bool output, HANDLE h, const WAVEFORMATEX& format, DWORD flags, DWORD_PTR callback,
                         DWORD_PTR instance)
    : m_output(output), m_handle(h), m_format(format), m_flags(flags), m_callback(callback), m_instance(instance) {
  sem_init(&m_wake, 0, 0);
}

CWaveStream::~CWaveStream() {
  EndDelivery();
  sem_destroy(&m_wake);
}

void CWaveStream::StartDelivery() { m_thread = std::thread([this] { DeliveryLoop(); }); }

void CWaveStream::EndDelivery() {
  if (!m_thread.joinable()) return;
  m_quit.store(true);
  sem_post(&m_wake);
  m_thread.join();
}

void CWaveStream::Call(UINT msg, DWORD_PTR p1) {
  switch (m_flags & CALLBACK_TYPEMASK) {
  case CALLBACK_FUNCTION:
    if (m_callback) reinterpret_cast<LPWAVECALLBACK>(m_callback)(m_handle, msg, m_instance, p1, 0);
    break;
  case CALLBACK_EVENT:
    if (m_callback && (msg == WOM_DONE || msg == WIM_DATA)) SetEvent(reinterpret_cast<HANDLE>(m_callback));
    break;
  case CALLBACK_WINDOW:
    // Posted, so the window hears it on its own thread; a window that is
    // gone by then loses the post, as the platform's does.
    if (m_callback) PostMessage(reinterpret_cast<HWND>(m_callback), msg, (WPARAM)m_handle, (LPARAM)p1);
    break;
  default:
    break;
  }
}

void CWaveStream::DeliveryLoop() {
  m_deliveryId.store(std::this_thread::get_id());
  Call(m_output ? WOM_OPEN : WIM_OPEN, 0);
  for (;;) {
    while (sem_wait(&m_wake) != 0) {
    }
    uint64_t tail = m_doneTail.load(std::memory_order_relaxed);
    if (tail != m_doneHead.load(std::memory_order_acquire)) {
      LPWAVEHDR h = m_done[tail % kMaxQueued];
      m_doneTail.store(tail + 1, std::memory_order_release);
      m_inFlight.fetch_sub(1);
      Call(m_output ? WOM_DONE : WIM_DATA, (DWORD_PTR)h);
      std::lock_guard<std::mutex> g(m_deliveredLock);
      m_delivered++;
      m_deliveredCv.notify_all();
      continue;
    }
    if (m_quit.load()) break;
  }
  Call(m_output ? WOM_CLOSE : WIM_CLOSE, 0);
  std::lock_guard<std::mutex> g(m_deliveredLock);
  m_delivered = UINT64_MAX;   // nothing more will be delivered: no one waits
  m_deliveredCv.notify_all();
}

void CWaveStream::WaitDelivered(uint64_t n) {
  if (std::this_thread::get_id() == m_deliveryId.load()) return;
  std::unique_lock<std::mutex> g(m_deliveredLock);
  // A callback that blocks for long must not hang the stepping thread for ever.
  m_deliveredCv.wait_for(g, std::chrono::seconds(10), [&] { return m_delivered >= n; });
}

// Posts one completed buffer; the caller is the one producer of the ring.
void CWaveStream::Complete(LPWAVEHDR hdr) {
  SetFlags(hdr, WHDR_DONE, WHDR_INQUEUE);
  uint64_t head = m_doneHead.load(std::memory_order_relaxed);
  m_done[head % kMaxQueued] = hdr;
  m_doneHead.store(head + 1, std::memory_order_release);
  m_posted.fetch_add(1);
  sem_post(&m_wake);
}

MMRESULT CWaveStream::Queue(LPWAVEHDR hdr) {
  std::lock_guard<std::mutex> g(m_ctl);
  if (m_inFlight.load() >= kMaxQueued) return MMSYSERR_NOMEM;
  m_inFlight.fetch_add(1);
  if (m_output) {
    m_written.store(true);
  } else {
    hdr->dwBytesRecorded = 0;
  }
  SetFlags(hdr, WHDR_INQUEUE, WHDR_DONE);
  uint64_t head = m_pendHead.load(std::memory_order_relaxed);
  m_pending[head % kMaxQueued] = hdr;
  m_pendHead.store(head + 1, std::memory_order_release);
  return MMSYSERR_NOERROR;
}

LPWAVEHDR CWaveStream::PopPending() {
  uint64_t tail = m_pendTail.load(std::memory_order_relaxed);
  if (tail == m_pendHead.load(std::memory_order_acquire)) return nullptr;
  LPWAVEHDR h = m_pending[tail % kMaxQueued];
  m_pendTail.store(tail + 1, std::memory_order_release);
  return h;
}

bool CWaveStream::Enter() {
  m_busy.store(true);
  if (m_hold.load()) {
    m_busy.store(false);
    return false;
  }
  return true;
}

void CWaveStream::Hold() {
  m_hold.store(true);
  while (m_busy.load()) std::this_thread::yield();
}

void CWaveStream::Pause(bool on) {
  std::lock_guard<std::mutex> g(m_ctl);
  m_paused.store(on);
}

void CWaveStream::Start(bool on) {
  std::unique_lock<std::mutex> g(m_ctl);
  Hold();
  if (!on && m_cur && m_curOff) {
    m_cur->dwBytesRecorded = m_curOff;
    Complete(m_cur);
    m_cur = nullptr;
    m_curOff = 0;
  }
  m_started.store(on);
  Unhold();
  g.unlock();
  // As the call returns, the buffer it handed back has been called back.
  WaitDelivered(m_posted.load());
}

void CWaveStream::Reset() {
  std::unique_lock<std::mutex> g(m_ctl);
  Hold();
  if (m_cur) {
    if (!m_output) m_cur->dwBytesRecorded = m_curOff;
    Complete(m_cur);
    m_cur = nullptr;
    m_curOff = 0;
  }
  while (LPWAVEHDR h = PopPending()) Complete(h);
  m_position.store(0, std::memory_order_release);
  m_written.store(false);
  m_starved.store(false);
  if (!m_output) m_started.store(false);
  Unhold();
  g.unlock();
  WaitDelivered(m_posted.load());
}

bool CWaveStream::Running() const {
  if (!m_output) return m_started.load();
  return !m_paused.load() || (m_completeWhilePaused.load() && m_written.load());
}

// Moves frames between the device's data and the queued buffers, in queue
// order, completing each buffer as it fills or empties. The device side only.
size_t CWaveStream::Transfer(BYTE* device, size_t frames) {
  const DWORD a = BlockAlign();
  size_t done = 0;
  while (done < frames) {
    if (!m_cur) {
      m_cur = PopPending();
      m_curOff = 0;
      if (!m_cur) break;
    }
    DWORD len = m_cur->dwBufferLength / a * a;
    size_t n = std::min<size_t>((len - m_curOff) / a, frames - done);
    if (n) {
      if (m_output)
        memcpy(device + done * a, m_cur->lpData + m_curOff, n * a);
      else
        memcpy(m_cur->lpData + m_curOff, device + done * a, n * a);
    }
    m_curOff += (DWORD)(n * a);
    done += n;
    if (!m_output) m_cur->dwBytesRecorded = m_curOff;
    if (m_curOff >= len) {
      Complete(m_cur);
      m_cur = nullptr;
      m_curOff = 0;
    }
  }
  m_position.fetch_add(done, std::memory_order_release);
  return done;
}

size_t CWaveStream::Render(BYTE* dst, size_t frames) {
  const DWORD a = BlockAlign();
  size_t done = 0;
  if (Enter()) {
    if (Running() && !m_neverComplete.load()) {
      done = Transfer(dst, frames);
      if (done < frames && m_written.load()) {
        // Starved: silence until something is queued again, counted once.
        if (!m_starved.exchange(true)) s_underruns.fetch_add(1);
      } else if (done == frames) {
        m_starved.store(false);
      }
    }
    Leave();
  }
  if (done < frames) memset(dst + done * a, m_format.wBitsPerSample == 8 ? 0x80 : 0, (frames - done) * a);
  return done;
}

size_t CWaveStream::Capture(const BYTE* src, size_t frames) {
  size_t done = 0;
  if (!Enter()) return 0;
  if (m_started.load()) {
    done = Transfer(const_cast<BYTE*>(src), frames);
    if (done < frames) {
      // No buffer to record into: the frames are lost.
      if (!m_starved.exchange(true)) s_xruns.fetch_add(1);
    } else {
      m_starved.store(false);
    }
  }
  Leave();
  return done;
}

}  // namespace mm
