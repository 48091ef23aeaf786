#include "Win32PostQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "Win32Sync.h"
#include "Win32Time.h"

namespace {
// Constant-initialised: a post from a thread that starts before main sees a
// valid (unowned) queue.
constinit Win32PostQueue g_queue;
constexpr size_t kMask = Win32PostQueue::kCapacity - 1;
}  // namespace

Win32PostQueue& Win32PostQueue::Instance() { return g_queue; }

int Win32PostQueue::Bind() {
  const DWORD me = GetCurrentThreadId();
  if (m_owner.load(std::memory_order_acquire) != me) {
    // A zeroed queue has descriptor 0, which is standard input: 0 and a
    // failed eventfd both mean "none", and posts then wait for a drain.
    if (m_fd.load() <= 0) m_fd.store(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    m_owner.store(me, std::memory_order_release);
  }
  return m_fd.load();
}

BOOL Win32PostQueue::Post(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (!m_owner.load(std::memory_order_acquire)) return FALSE;
  size_t pos = m_enq.load(std::memory_order_relaxed);
  Cell* cell;
  for (;;) {
    cell = &m_cells[pos & kMask];
    const size_t seq = cell->seq.load(std::memory_order_acquire) + (pos & kMask);
    const intptr_t diff = (intptr_t)seq - (intptr_t)pos;
    if (diff == 0) {
      if (m_enq.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) break;
    } else if (diff < 0) {
      return FALSE;   // full: the owner has not drained a whole ring
    } else {
      pos = m_enq.load(std::memory_order_relaxed);
    }
  }
  cell->msg = Win32PostedMsg{h, msg, w, l, timeGetTime()};
  cell->seq.store(pos + 1 - (pos & kMask), std::memory_order_release);
  Wake();
  return TRUE;
}

bool Win32PostQueue::Pop(Win32PostedMsg& m) {
  const size_t pos = m_deq;
  Cell& cell = m_cells[pos & kMask];
  const size_t seq = cell.seq.load(std::memory_order_acquire) + (pos & kMask);
  if (seq != pos + 1) return false;   // empty, or the next post is still being written
  m = cell.msg;
  cell.seq.store(pos + kCapacity - (pos & kMask), std::memory_order_release);
  m_deq = pos + 1;
  return true;
}

bool Win32PostQueue::Waiting() const {
  const size_t pos = m_deq;
  const Cell& cell = m_cells[pos & kMask];
  return cell.seq.load(std::memory_order_acquire) + (pos & kMask) == pos + 1;
}

void Win32PostQueue::Wake() {
  // One write per drain is enough: the owner clears the flag before it
  // looks at the ring, so a post after that look writes again. The write is
  // a system call on a counter: no lock, no allocation.
  if (m_signalled.exchange(true)) return;
  const int fd = m_fd.load(std::memory_order_relaxed);
  if (fd <= 0) return;
  const uint64_t one = 1;
  while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void Win32PostQueue::Rearm() {
  // Read the descriptor empty first, then clear the flag: a post that finds
  // the flag set wrote after this read or is seen by the drain that follows.
  // The exchange pairs with the posters' one, so their cells are visible.
  const int fd = m_fd.load(std::memory_order_relaxed);
  if (fd > 0) {
    uint64_t n;
    while (read(fd, &n, sizeof n) < 0 && errno == EINTR) {
    }
  }
  m_signalled.exchange(false);
}

BOOL PostMessage(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (!h) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return g_queue.Post(h, msg, w, l);
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM w, LPARAM l) {
  if (!threadId || threadId != g_queue.OwnerThread()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return g_queue.Post(nullptr, msg, w, l);
}
