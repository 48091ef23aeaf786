// The clips pane's waveform pictures: the whole picture of an audio event
// at the width the pane draws it, for the last 32 events drawn, so that
// scrolling asks nothing of the audio engine. Slot 0 is scratch space for
// pictures wider than the screen, of which only the visible part is
// rendered. Every buffer is allocated once, for a screen width of columns;
// a column is a pair of full-scale 32-bit extremes.
#pragma once

#include <vector>

#include "win32/Win32Types.h"

class CAudEvent;
class CFileRef;

class CWavePictureCache {
 public:
  static constexpr int kSlots = 32;

  explicit CWavePictureCache(int nMaxWidth);
  CWavePictureCache(const CWavePictureCache&) = delete;
  CWavePictureCache& operator=(const CWavePictureCache&) = delete;

  // The pairs from the column of lFirst on (samples from the event's
  // start) of the event drawn nWidth columns wide; the visible part ends at
  // lEnd and is nVisible columns wide. Null when there is no picture: too
  // wide, an empty event, the engine failing, or the overview still being
  // rendered (then *ppPending is the file to poll).
  const LONG* GetPicture(const CAudEvent* pEvent, int nWidth, LONG lFirst, LONG lEnd, int nVisible,
                         CFileRef** ppPending);

  int GetMaxWidth() const { return m_nMaxWidth; }
  // The slot (1..32) holding the event's picture at the width, 0 for none.
  int FindSlot(const CAudEvent* pEvent, int nWidth) const;
  // The event whose picture a slot holds (null: empty).
  const void* GetSlotKey(int nSlot) const { return m_slots[nSlot].pKey; }
  // Every render asked of the engine (tests and the benchmark).
  long m_nRenders = 0;

 private:
  struct Slot {
    const void* pKey = nullptr;
    int nWidth = 0;
    unsigned nStamp = 0;
    std::vector<LONG> pairs;
  };
  std::vector<Slot> m_slots;  // kSlots + 1, slot 0 the scratch
  int m_nMaxWidth;
  unsigned m_nUses = 0;
};
