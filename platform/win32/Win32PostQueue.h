// Messages posted to windows and to the user-interface thread
// (PostMessage, PostThreadMessage). A post may come from any thread, the
// timing core's timer and input threads included: it copies the message into
// a fixed ring without a lock or an allocation and wakes the thread that
// owns the queue, which drains it and dispatches each message in order. The
// window layer binds the queue to its thread and checks, when it dispatches,
// that the handle still names its window (a handle carries its slot's
// generation, so a destroyed window's handle never names the window made
// later in that slot); a post never touches a window's data.
#pragma once

#include <atomic>
#include <cstddef>

#include "Win32Types.h"

typedef struct HWND__* HWND;

struct Win32PostedMsg {
  HWND hwnd = nullptr;   // nullptr for a thread message
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;   // timeGetTime() when posted
};

class Win32PostQueue {
public:
  static constexpr size_t kCapacity = 4096;   // a power of two

  // The one queue of the process, owned by the user-interface thread.
  static Win32PostQueue& Instance();

  // Makes the calling thread the owner (the one that drains) and returns a
  // descriptor that is readable while posts wait. Called again by the owner,
  // it only returns the descriptor.
  int Bind();
  DWORD OwnerThread() const { return m_owner.load(std::memory_order_acquire); }

  // Any thread. FALSE when no thread owns the queue or the ring is full.
  BOOL Post(HWND h, UINT msg, WPARAM w, LPARAM l);

  // The owner only: hands each message posted before the call to fn, in the
  // order posted. Messages the handlers post meanwhile wait for the next
  // drain (the descriptor stays readable), so a handler that posts to itself
  // cannot hold the thread. Returns how many it handed over.
  template <typename Fn>
  size_t Drain(Fn&& fn) {
    Rearm();
    const size_t end = m_enq.load(std::memory_order_acquire);
    size_t n = 0;
    Win32PostedMsg m;
    while (m_deq < end && Pop(m)) {
      fn(m);
      ++n;
    }
    if (Waiting()) Wake();
    return n;
  }

  // Whether posts wait (the owner only).
  bool Waiting() const;

private:
  struct Cell {
    // The cell's sequence number minus its index, so that a zeroed ring is
    // an empty one and the queue needs no constructor to run before a post.
    std::atomic<size_t> seq;
    Win32PostedMsg msg;
  };
  bool Pop(Win32PostedMsg& m);
  void Wake();
  void Rearm();

  Cell m_cells[kCapacity];
  alignas(64) std::atomic<size_t> m_enq;
  alignas(64) size_t m_deq = 0;   // the owner's alone
  std::atomic<bool> m_signalled;
  std::atomic<DWORD> m_owner;
  std::atomic<int> m_fd;
};

// The platform's calls. PostMessage needs a window handle; the window layer
// drops a message whose window is gone by the time it is dispatched.
// PostThreadMessage accepts the owning thread's id only.
BOOL PostMessage(HWND h, UINT msg, WPARAM w, LPARAM l);
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM w, LPARAM l);
