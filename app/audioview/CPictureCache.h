// The audio view's waveform pictures: up to 16 whole-clip pictures kept at
// the scale they were built for (scrolling then needs nothing of the
// engine), keyed by the clip's region list so that linked clips share one;
// the last pictures of parts of long clips, by clip and range, so that a
// repaint of the same view asks the engine for nothing; and a scratch
// buffer for raw samples. A column is a (minimum, maximum) pair of
// full-scale 32-bit values; a cached picture is never wider than the screen.
#pragma once

#include <set>
#include <vector>

#include "win32/Win32Types.h"

class CAudEvent;
class CFileRef;

class CPictureCache {
 public:
  static constexpr int kCount = 16;
  static constexpr int kRanges = 2 * kCount;  // parts of long clips kept

  CPictureCache();
  ~CPictureCache();
  CPictureCache(const CPictureCache&) = delete;
  CPictureCache& operator=(const CPictureCache&) = delete;

  // Makes the entries and their buffers for a screen of nScreenWidth
  // pixels; FALSE when memory is short.
  BOOL Allocate(int nScreenWidth);
  BOOL IsAllocated() const { return !m_entries.empty(); }
  // Empties every entry; the pictures count as built for the new scale.
  void Reset(float fScale);
  // Empties the caches of every audio view (the clips' audio moved).
  static void ResetAll();

  // The columns (or, at a sample a pixel or less, the raw samples) for
  // [from, to) of the clip, from its start; null when none can be had.
  // *ppPending gets the file whose overview is still being rendered.
  const LONG* GetPicture(const CAudEvent* pEvent, LONG lFrom, LONG lTo, int nColumns, CFileRef** ppPending);

  float GetScale() const { return m_fScale; }
  int GetScreenWidth() const { return m_nScreenWidth; }
  // The entry holding the clip's picture (1..16), 0 when none does.
  int FindEntry(const CAudEvent* pEvent) const;

  // Every picture request made of the engine by any cache (tests).
  static long s_nEngineRequests;

 private:
  struct Entry {
    const void* key = nullptr;
    unsigned age = 0;
    std::vector<LONG> buffer;
  };
  std::vector<Entry> m_entries;  // entry 0 is the scratch buffer
  struct Range {
    const void* key = nullptr;
    LONG lFrom = 0, lTo = 0;
    int nColumns = 0;
    unsigned age = 0;
    std::vector<LONG> buffer;
  };
  std::vector<Range> m_ranges;
  unsigned m_nRangeBuilds = 0;
  float m_fScale = 1000.0f;
  unsigned m_nBuilds = 0;
  int m_nScreenWidth = 0;
  static std::set<CPictureCache*>& Live();
};
