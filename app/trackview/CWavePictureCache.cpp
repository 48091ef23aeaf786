/*
 * Serves waveform pictures from a fixed set of buffers and asks the event to render only on a
 * miss. A picture wider than the limit goes through slot 0, visible part only, and is rendered on
 * each call; the others are found by event and width, rendered whole, and returned as a pointer to
 * the first visible column. That pointer points into the cache, so its contents last only until a
 * later call renders into the same slot.
 */
#include "CWavePictureCache.h"

#include <algorithm>

#include "CAudEvent.h"

CWavePictureCache::CWavePictureCache(int nMaxWidth) : m_slots(kSlots + 1), m_nMaxWidth(std::max(1, nMaxWidth)) {
  // One column more than the widest picture, because GetPicture can return the position of column
  // nWidth itself. A limit of 1024 gives 2050 LONGs per slot.
  for (Slot& s : m_slots) s.pairs.assign(2 * ((size_t)m_nMaxWidth + 1), 0);
}

int CWavePictureCache::FindSlot(const CAudEvent* pEvent, int nWidth) const {
  for (int i = 1; i <= kSlots; ++i)
    if (m_slots[i].pKey == pEvent && m_slots[i].nWidth == nWidth) return i;
  return 0;
}

const LONG* CWavePictureCache::GetPicture(const CAudEvent* pEvent, int nWidth, LONG lFirst, LONG lEnd, int nVisible,
                                          CFileRef** ppPending) {
  if (ppPending) *ppPending = nullptr;
  const LONG length = pEvent ? pEvent->GetDuration() : 0;
  // A null event counts as length 0 and leaves here, so the calls through pEvent and the division
  // by length below are reached only with a real, non-empty event.
  if (nVisible > m_nMaxWidth || length == 0 || nVisible < 0) return nullptr;
  CFileRef* pending = nullptr;
  if (nWidth > m_nMaxWidth) {
    Slot& scratch = m_slots[0];
    ++m_nRenders;
    if (!pEvent->GetWavePicture(lFirst, lEnd, scratch.pairs.data(), nVisible, &pending) || pending) {
      if (ppPending) *ppPending = pending;
      return nullptr;
    }
    return scratch.pairs.data();
  }
  int hit = 0, empty = 0;
  for (int i = 1; i <= kSlots && !hit; ++i) {
    if (m_slots[i].pKey == pEvent && m_slots[i].nWidth == nWidth) hit = i;
    else if (!m_slots[i].pKey && !empty) empty = i;
  }
  if (!hit) {
    int victim = empty;
    if (!victim) {
      victim = 1;
      for (int i = 2; i <= kSlots; ++i)
        if (m_slots[i].nStamp < m_slots[victim].nStamp) victim = i;
    }
    Slot& s = m_slots[victim];
    // The key goes before the engine writes into the buffer: a render that
    // fails or is pending leaves an empty slot, never a stale picture under
    // another event's key.
    s.pKey = nullptr;
    s.nWidth = 0;
    ++m_nRenders;
    if (!pEvent->GetWavePicture(0, length, s.pairs.data(), nWidth, &pending) || pending) {
      if (ppPending) *ppPending = pending;
      return nullptr;
    }
    s.pKey = pEvent;
    s.nWidth = nWidth;
    s.nStamp = ++m_nUses;
    hit = victim;
  }
  // An event of 44100 samples drawn 200 columns wide with lFirst 11025 gives column 50, so the
  // result starts 100 LONGs into the buffer. The product is taken in 64 bits because width times
  // samples can pass 32.
  const long long column = (long long)nWidth * std::max<LONG>(0, lFirst) / length;
  return m_slots[hit].pairs.data() + 2 * std::min<long long>(column, nWidth);
}
