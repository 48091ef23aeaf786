/*
 * Creates the engine's five critical sections together and hands out pointers to them, which
 * callers lock and unlock themselves.
 */
#include "SeqEngineLocks.h"

#include <initializer_list>

namespace {

struct SeqLocks {
  CRITICAL_SECTION play, stream, hostValue, delayedCommand, sysx;
  SeqLocks() {
    for (LPCRITICAL_SECTION cs : {&play, &stream, &hostValue, &delayedCommand, &sysx}) InitializeCriticalSection(cs);
  }
  ~SeqLocks() {
    for (LPCRITICAL_SECTION cs : {&play, &stream, &hostValue, &delayedCommand, &sysx}) DeleteCriticalSection(cs);
  }
};

// Built on first use, so a static object elsewhere that asks for a lock during its own
// construction still gets an initialized one.
SeqLocks& Locks() {
  static SeqLocks s_locks;
  return s_locks;
}

// Made while static objects are constructed, before the program's own code.
[[maybe_unused]] SeqLocks& g_madeEarly = Locks();

}  // namespace

LPCRITICAL_SECTION SeqGetPlayLock() { return &Locks().play; }
LPCRITICAL_SECTION SeqGetStreamLock() { return &Locks().stream; }
LPCRITICAL_SECTION SeqGetHostValueLock() { return &Locks().hostValue; }
LPCRITICAL_SECTION SeqGetDelayedCommandLock() { return &Locks().delayedCommand; }
LPCRITICAL_SECTION SeqGetSysxLock() { return &Locks().sysx; }
