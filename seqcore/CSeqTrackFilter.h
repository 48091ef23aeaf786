// What the player applies to one track's events: mute, key and velocity
// offsets, and the numbers it suppresses per kind and channel.
#pragma once

#include "win32/Win32Types.h"

class CSeqTrackFilter {
public:
  enum { kNotes, kKeyAftertouch, kControllers, kRpn, kNrpn, kChannelAftertouch, kPitchWheel, kSets };

  CSeqTrackFilter() = default;
  ~CSeqTrackFilter();
  CSeqTrackFilter(const CSeqTrackFilter&) = delete;
  CSeqTrackFilter& operator=(const CSeqTrackFilter&) = delete;

  // channel -1 (all channels) or 0-15; anything else changes nothing.
  void Set(int set, BOOL add, int channel, DWORD number);
  // In the all-channels list or the list of the channel.
  bool Matches(int set, int channel, DWORD number) const;

  BYTE m_mute = 0;
  signed char m_keyOffset = 0;
  signed char m_velocityOffset = 0;

private:
  // A sorted array without duplicates, grown in steps of 16; null while empty.
  struct CList {
    DWORD* items = nullptr;
    int count = 0;
    int capacity = 0;
  };
  static bool Has(const CList& l, DWORD n, int* at);
  CList m_lists[kSets][17];   // index 0 all channels, 1-16 channels 0-15
};
