// What the player applies to one track's events: mute, key and velocity
// offsets, and the numbers it suppresses per kind and channel.
//
// The setters run on client threads while the timer reads the record. The
// three single values are relaxed atomics. Each list is an array that is
// never changed once the timer can see it: a setter builds the changed list,
// swaps the pointer and frees the old list only after the timer callback
// that may still be reading it has returned.
#pragma once

#include <atomic>
#include <mutex>

#include "win32/Win32Types.h"

class CSeqClock;

class CSeqTrackFilter {
public:
  enum { kNotes, kKeyAftertouch, kControllers, kRpn, kNrpn, kChannelAftertouch, kPitchWheel, kSets };

  CSeqTrackFilter() = default;
  ~CSeqTrackFilter();
  CSeqTrackFilter(const CSeqTrackFilter&) = delete;
  CSeqTrackFilter& operator=(const CSeqTrackFilter&) = delete;

  // channel -1 (all channels) or 0-15; anything else changes nothing. The
  // list replaced is freed once no callback of timer (null: none runs) can
  // still hold it.
  void Set(int set, BOOL add, int channel, DWORD number, const CSeqClock* timer);
  // In the all-channels list or the list of the channel.
  bool Matches(int set, int channel, DWORD number) const;

  std::atomic<BYTE> m_mute{0};
  std::atomic<signed char> m_keyOffset{0};
  std::atomic<signed char> m_velocityOffset{0};

private:
  // A sorted array without duplicates, with room in steps of 16; no list
  // (null) while empty.
  struct CList {
    int count;
    // The numbers follow the header in the same block.
    DWORD* Items() { return reinterpret_cast<DWORD*>(this + 1); }
    const DWORD* Items() const { return reinterpret_cast<const DWORD*>(this + 1); }
  };
  static bool Has(const CList* l, DWORD n, int* at);
  std::atomic<CList*> m_lists[kSets][17] = {};   // index 0 all channels, 1-16 channels 0-15
  std::mutex m_setLock;                          // setters among themselves; never the timer
};
