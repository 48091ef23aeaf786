#include "Win32Sync.h"
#include "Win32Realtime.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

// Every waitable object lives under one process-wide lock and one condition
// variable. Waits are short and few, so the simplicity is worth more than
// avoiding the occasional spurious wake-up.
namespace {

std::mutex g_lock;
std::condition_variable g_changed;
int g_takenWaits = 0;   // FmWaitEventTaken calls under way: they look for new waits

struct KObject {
  std::atomic<int> refs{1};
  std::string name;
  int waiters = 0;       // waits under way that include this object
  bool waited = false;   // some wait has ever included it
  virtual ~KObject() = default;
  virtual bool Signaled(DWORD tid) const = 0;
  virtual void Take(DWORD tid) {}
  // A pulse releases only the waits that began before it: each wait keeps
  // the pulse count it saw when it began, and a pulse since then counts as
  // signalled for that wait alone.
  virtual uint64_t Pulses() const { return 0; }
  virtual bool Ready(DWORD tid, uint64_t pulsesAtStart) const { return Signaled(tid); }
  virtual void Acquire(DWORD tid, uint64_t) { Take(tid); }
  // True once for the wait that takes a mutex whose owner ended holding it.
  virtual bool TakeAbandoned() { return false; }
};

struct KEvent : KObject {
  bool manual = false;
  bool state = false;
  bool Signaled(DWORD) const override { return state; }
  void Take(DWORD) override {
    if (!manual) state = false;
  }
  uint64_t pulses = 0;   // pulses so far
  uint64_t claimed = 0;  // for auto-reset: the last pulse a wait took
  uint64_t Pulses() const override { return pulses; }
  bool Ready(DWORD, uint64_t since) const override {
    return state || (pulses != since && (manual || claimed != pulses));
  }
  void Acquire(DWORD tid, uint64_t) override {
    if (state)
      Take(tid);
    else if (!manual)
      claimed = pulses;  // an auto-reset pulse releases one wait
  }
};

struct KMutex : KObject {
  DWORD owner = 0;
  int depth = 0;
  bool Signaled(DWORD tid) const override { return depth == 0 || owner == tid; }
  bool abandoned = false;
  void Take(DWORD tid) override {
    owner = tid;
    ++depth;
  }
  bool TakeAbandoned() override { return std::exchange(abandoned, false); }
};

struct KSemaphore : KObject {
  LONG count = 0;
  LONG maximum = 1;
  bool Signaled(DWORD) const override { return count > 0; }
  void Take(DWORD) override { --count; }
};

struct KThread : KObject {
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID param = nullptr;
  bool suspended = false;
  bool finished = false;
  DWORD exitCode = STILL_ACTIVE;
  DWORD tid = 0;
  pthread_t pthread{};
  bool hasPthread = false;
  bool joinable = false;  // its last handle, closed after it ended, joins it
  int priority = THREAD_PRIORITY_NORMAL;
  bool Signaled(DWORD) const override { return finished; }
};

std::unordered_set<KObject*>& Live() {
  static std::unordered_set<KObject*> s;
  return s;
}
std::map<std::string, KObject*>& Named() {
  static std::map<std::string, KObject*> m;
  return m;
}

// Caller holds g_lock.
KObject* Lookup(HANDLE h) {
  auto* o = static_cast<KObject*>(h);
  return Live().count(o) ? o : nullptr;
}

// Threads that ended and whose last handle has gone: joined by JoinEnded once
// g_lock is let go (a thread's own end may still take it).
std::vector<pthread_t>& Ended() {
  static std::vector<pthread_t> v;
  return v;
}

void Release(KObject* o) {  // caller holds g_lock
  if (--o->refs == 0) {
    if (auto* t = dynamic_cast<KThread*>(o); t && t->joinable) Ended().push_back(t->pthread);
    Live().erase(o);
    if (!o->name.empty()) {
      auto it = Named().find(o->name);
      if (it != Named().end() && it->second == o) Named().erase(it);
    }
    delete o;
  }
}

HANDLE Register(KObject* o, LPCSTR name) {  // caller holds g_lock
  if (name && *name) {
    o->name = name;
    Named()[o->name] = o;
  }
  Live().insert(o);
  return o;
}

thread_local KThread* t_self = nullptr;

const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

void ApplyPriority(pthread_t th, pid_t tid, int priority) {
  // Real-time scheduling where the system allows it (directly or through
  // RTKit); otherwise a nice value, and the user is told once.
  if (priority >= THREAD_PRIORITY_HIGHEST) {
    if (FmMakeThreadRealtime((unsigned long)th, tid, priority >= THREAD_PRIORITY_TIME_CRITICAL ? 80 : 60)) return;
  } else {
    sched_param sp{};
    pthread_setschedparam(th, SCHED_OTHER, &sp);
  }
  int nice = 0;
  if (priority <= THREAD_PRIORITY_IDLE)
    nice = 19;
  else if (priority < 0)
    nice = -priority * 5;
  else if (priority > 0)
    nice = -priority * 5;
  setpriority(PRIO_PROCESS, (id_t)tid, nice);  // refused raises are not errors
}

struct CritSec {
  std::recursive_mutex m;
};
static_assert(sizeof(CritSec) <= sizeof(CRITICAL_SECTION::storage));

CritSec* CS(LPCRITICAL_SECTION cs) { return std::launder(reinterpret_cast<CritSec*>(cs->storage)); }

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  new (cs->storage) CritSec();
  cs->initialized = true;
}
void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs->initialized) return;
  CS(cs)->~CritSec();
  cs->initialized = false;
}
void EnterCriticalSection(LPCRITICAL_SECTION cs) { CS(cs)->m.lock(); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) { return CS(cs)->m.try_lock() ? TRUE : FALSE; }
void LeaveCriticalSection(LPCRITICAL_SECTION cs) { CS(cs)->m.unlock(); }

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  std::lock_guard<std::mutex> g(g_lock);
  if (name && *name) {
    auto it = Named().find(name);
    if (it != Named().end()) {
      if (!dynamic_cast<KEvent*>(it->second)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      ++it->second->refs;
      SetLastError(ERROR_ALREADY_EXISTS);
      return it->second;
    }
  }
  auto* e = new (std::nothrow) KEvent();
  if (!e) return nullptr;
  e->manual = manualReset != 0;
  e->state = initialState != 0;
  SetLastError(0);
  return Register(e, name);
}

static BOOL SetEventState(HANDLE h, int mode) {
  std::lock_guard<std::mutex> g(g_lock);
  auto* e = dynamic_cast<KEvent*>(Lookup(h));
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  e->state = mode != 0;
  if (mode) g_changed.notify_all();
  return TRUE;
}

BOOL SetEvent(HANDLE event) { return SetEventState(event, 1); }
BOOL ResetEvent(HANDLE event) { return SetEventState(event, 0); }
BOOL PulseEvent(HANDLE event) {
  // Releases the waits under way now (one of them for an auto-reset event)
  // and leaves the event reset; with nobody waiting the pulse is lost, as on
  // the platform. Clearing the state alone would wake nobody: a woken wait
  // looks again only after the state is already down.
  std::lock_guard<std::mutex> g(g_lock);
  auto* e = dynamic_cast<KEvent*>(Lookup(event));
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  e->state = false;
  ++e->pulses;
  g_changed.notify_all();
  return TRUE;
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  std::lock_guard<std::mutex> g(g_lock);
  if (name && *name) {
    auto it = Named().find(name);
    if (it != Named().end()) {
      ++it->second->refs;
      SetLastError(ERROR_ALREADY_EXISTS);
      return it->second;
    }
  }
  auto* m = new (std::nothrow) KMutex();
  if (!m) return nullptr;
  if (initialOwner) m->Take(GetCurrentThreadId());
  SetLastError(0);
  return Register(m, name);
}

BOOL ReleaseMutex(HANDLE mutex) {
  std::lock_guard<std::mutex> g(g_lock);
  auto* m = dynamic_cast<KMutex*>(Lookup(mutex));
  if (!m || m->depth == 0 || m->owner != GetCurrentThreadId()) return FALSE;
  if (--m->depth == 0) {
    m->owner = 0;
    g_changed.notify_all();
  }
  return TRUE;
}

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> g(g_lock);
  auto* s = new (std::nothrow) KSemaphore();
  if (!s) return nullptr;
  s->count = initialCount;
  s->maximum = maximumCount;
  return Register(s, name);
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount) {
  std::lock_guard<std::mutex> g(g_lock);
  auto* s = dynamic_cast<KSemaphore*>(Lookup(semaphore));
  if (!s || releaseCount <= 0 || s->count + releaseCount > s->maximum) return FALSE;
  if (previousCount) *previousCount = s->count;
  s->count += releaseCount;
  g_changed.notify_all();
  return TRUE;
}

// The handle of a thread is signalled as its function returns; the thread is
// gone only once its exit (thread-local destructors, its stack) is done. The
// last handle's release waits for that, so that whoever waited for a thread
// and closed it never meets it still ending (at the process's exit, say).
void JoinEnded() {
  std::vector<pthread_t> ended;
  {
    std::lock_guard<std::mutex> g(g_lock);
    ended.swap(Ended());
  }
  for (pthread_t th : ended) pthread_join(th, nullptr);
}

BOOL CloseHandle(HANDLE h) {
  {
    std::lock_guard<std::mutex> g(g_lock);
    KObject* o = Lookup(h);
    if (!o) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    Release(o);
  }
  JoinEnded();
  return TRUE;
}

BOOL DuplicateHandle(HANDLE h, LPHANDLE out) {
  std::lock_guard<std::mutex> g(g_lock);
  KObject* o = Lookup(h);
  if (!o || !out) return FALSE;
  ++o->refs;
  *out = o;
  return TRUE;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  const DWORD tid = GetCurrentThreadId();
  std::unique_lock<std::mutex> g(g_lock);
  KObject* objs[MAXIMUM_WAIT_OBJECTS];
  uint64_t pulses[MAXIMUM_WAIT_OBJECTS];
  for (DWORD i = 0; i < count; ++i) {
    objs[i] = Lookup(handles[i]);
    if (!objs[i]) {
      for (DWORD j = 0; j < i; ++j) Release(objs[j]);
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    ++objs[i]->refs;  // keep alive across the wait even if closed meanwhile
    pulses[i] = objs[i]->Pulses();
    ++objs[i]->waiters;
    objs[i]->waited = true;
  }
  if (ms != 0 && g_takenWaits) g_changed.notify_all();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  DWORD result = WAIT_TIMEOUT;
  for (;;) {
    if (waitAll) {
      bool all = true;
      for (DWORD i = 0; i < count && all; ++i) all = objs[i]->Ready(tid, pulses[i]);
      if (all) {
        result = WAIT_OBJECT_0;
        for (DWORD i = 0; i < count; ++i) {
          objs[i]->Acquire(tid, pulses[i]);
          if (objs[i]->TakeAbandoned()) result = WAIT_ABANDONED;
        }
        break;
      }
    } else {
      DWORD hit = count;
      for (DWORD i = 0; i < count; ++i)
        if (objs[i]->Ready(tid, pulses[i])) {
          hit = i;
          break;
        }
      if (hit < count) {
        objs[hit]->Acquire(tid, pulses[hit]);
        result = (objs[hit]->TakeAbandoned() ? WAIT_ABANDONED : WAIT_OBJECT_0) + hit;
        break;
      }
    }
    if (ms == 0) break;
    if (ms == INFINITE)
      g_changed.wait(g);
    else if (g_changed.wait_until(g, deadline) == std::cv_status::timeout &&
             std::chrono::steady_clock::now() >= deadline) {
      // one last look below
      ms = 0;
    }
  }
  for (DWORD i = 0; i < count; ++i) {
    --objs[i]->waiters;
    Release(objs[i]);
  }
  g.unlock();
  JoinEnded();
  return result;
}

DWORD WaitForSingleObject(HANDLE h, DWORD ms) { return WaitForMultipleObjects(1, &h, FALSE, ms); }

DWORD FmWaitEventTaken(HANDLE event, DWORD ms) {
  std::unique_lock<std::mutex> g(g_lock);
  auto* e = dynamic_cast<KEvent*>(Lookup(event));
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  if (!e->waited) return WAIT_OBJECT_0;
  ++e->refs;
  ++g_takenWaits;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  DWORD result = WAIT_OBJECT_0;
  while (e->state || e->waiters == 0) {
    if (g_changed.wait_until(g, deadline) == std::cv_status::timeout && std::chrono::steady_clock::now() >= deadline) {
      if (e->state || e->waiters == 0) result = WAIT_TIMEOUT;
      break;
    }
  }
  --g_takenWaits;
  Release(e);
  return result;
}

namespace {
void* ThreadMain(void* arg) {
  auto* t = static_cast<KThread*>(arg);
  {
    std::unique_lock<std::mutex> g(g_lock);
    t->tid = (DWORD)syscall(SYS_gettid);
    t->pthread = pthread_self();
    t->hasPthread = true;
    g_changed.notify_all();
    g_changed.wait(g, [t] { return !t->suspended; });
    // Under the lock: a SetThreadPriority from another thread either lands
    // before this (and is applied here) or after (and applies itself).
    if (t->priority != THREAD_PRIORITY_NORMAL) ApplyPriority(t->pthread, (pid_t)t->tid, t->priority);
  }
  t_self = t;
  DWORD code = t->start(t->param);
  std::lock_guard<std::mutex> g(g_lock);
  // Mutexes the thread still holds go to the next wait, which learns that
  // their owner ended (else that wait would never return).
  for (KObject* o : Live())
    if (auto* m = dynamic_cast<KMutex*>(o); m && m->depth > 0 && m->owner == t->tid) {
      m->depth = 0;
      m->owner = 0;
      m->abandoned = true;
    }
  t->exitCode = code;
  t->finished = true;
  t->hasPthread = false;
  g_changed.notify_all();
  // No handle left to join it: it ends on its own.
  if (t->refs == 1 && t->joinable) {
    pthread_detach(pthread_self());
    t->joinable = false;
  }
  Release(t);  // the thread's own reference
  return nullptr;
}
}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID param,
                    DWORD flags, LPDWORD threadId) {
  if (!start) return nullptr;
  auto* t = new (std::nothrow) KThread();
  if (!t) return nullptr;
  t->start = start;
  t->param = param;
  t->suspended = (flags & CREATE_SUSPENDED) != 0;
  t->refs = 2;  // the caller's handle and the running thread
  {
    std::lock_guard<std::mutex> g(g_lock);
    Register(t, nullptr);
  }
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (stackSize) pthread_attr_setstacksize(&attr, stackSize < 65536 ? 65536 : stackSize);
  pthread_t th;
  int rc = pthread_create(&th, &attr, ThreadMain, t);
  pthread_attr_destroy(&attr);
  std::unique_lock<std::mutex> g(g_lock);
  if (rc != 0) {
    Release(t);
    Release(t);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  t->pthread = th;
  t->joinable = true;
  g_changed.wait(g, [t] { return t->tid != 0; });
  if (threadId) *threadId = t->tid;
  return t;
}

DWORD ResumeThread(HANDLE thread) {
  std::lock_guard<std::mutex> g(g_lock);
  auto* t = dynamic_cast<KThread*>(Lookup(thread));
  if (!t) return (DWORD)-1;
  DWORD prev = t->suspended ? 1 : 0;
  t->suspended = false;
  g_changed.notify_all();
  return prev;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  std::lock_guard<std::mutex> g(g_lock);
  if (thread == kCurrentThread) {
    if (t_self) t_self->priority = priority;
    ApplyPriority(pthread_self(), (pid_t)GetCurrentThreadId(), priority);
    return TRUE;
  }
  auto* t = dynamic_cast<KThread*>(Lookup(thread));
  if (!t) return FALSE;
  t->priority = priority;
  if (t->hasPthread && !t->suspended) ApplyPriority(t->pthread, (pid_t)t->tid, priority);
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  std::lock_guard<std::mutex> g(g_lock);
  if (thread == kCurrentThread) return t_self ? t_self->priority : THREAD_PRIORITY_NORMAL;
  auto* t = dynamic_cast<KThread*>(Lookup(thread));
  return t ? t->priority : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD code) {
  std::lock_guard<std::mutex> g(g_lock);
  auto* t = dynamic_cast<KThread*>(Lookup(thread));
  if (!t || !code) return FALSE;
  *code = t->exitCode;
  return TRUE;
}

// Asked for on every message posted: each thread asks the kernel once. A
// child made by fork is a new thread with its parent's copy, so it forgets
// the parent's answer.
namespace {
thread_local DWORD t_threadId = 0;
}
DWORD GetCurrentThreadId() {
  if (t_threadId == 0) {
    static const int s_forgetAtFork = pthread_atfork(nullptr, nullptr, [] { t_threadId = 0; });
    (void)s_forgetAtFork;
    t_threadId = (DWORD)syscall(SYS_gettid);
  }
  return t_threadId;
}
HANDLE GetCurrentThread() { return kCurrentThread; }
DWORD GetCurrentProcessId() { return (DWORD)getpid(); }
HANDLE GetCurrentProcess() { return kCurrentProcess; }

namespace {
std::atomic<DWORD> g_priorityClass{NORMAL_PRIORITY_CLASS};
}
DWORD GetPriorityClass(HANDLE) { return g_priorityClass.load(); }
BOOL SetPriorityClass(HANDLE, DWORD priorityClass) {
  g_priorityClass.store(priorityClass);
  return TRUE;
}
