/*
 * Keeps wave pictures of audio events so that repainting need not ask the engine again. GetPicture
 * serves close zooms from sample data, events that fit the screen from whole pictures, and longer
 * ones from pictures of the exact range. Allocate must succeed first, and Reset is needed when the
 * scale changes, because the keys do not include it.
 */
#include "CPictureCache.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "CAudEvent.h"

long CPictureCache::s_nEngineRequests = 0;

std::set<CPictureCache*>& CPictureCache::Live() {
  // Never deleted, so a cache destroyed late at program exit can still take itself out of the set.
  static std::set<CPictureCache*>* s = new std::set<CPictureCache*>;
  return *s;
}

CPictureCache::CPictureCache() { Live().insert(this); }
CPictureCache::~CPictureCache() { Live().erase(this); }

BOOL CPictureCache::Allocate(int nScreenWidth) {
  m_entries.clear();
  m_ranges.clear();
  m_nScreenWidth = nScreenWidth < 1 ? 1 : nScreenWidth;
  try {
    // Entry 0 is the scratch buffer for sample data, hence one more than kCount. Buffers hold two
    // values a column.
    m_entries.resize(kCount + 1);
    for (Entry& e : m_entries) e.buffer.assign((size_t)(m_nScreenWidth + 1) * 2, 0);
    m_ranges.resize(kRanges);
    for (Range& r : m_ranges) r.buffer.assign((size_t)(m_nScreenWidth + 1) * 2, 0);
  } catch (const std::bad_alloc&) {
    m_entries.clear();
    m_ranges.clear();
    return FALSE;
  }
  return TRUE;
}

void CPictureCache::Reset(float fScale) {
  for (Entry& e : m_entries) {
    e.key = nullptr;
    e.age = 0;
  }
  for (Range& r : m_ranges) {
    r.key = nullptr;
    r.age = 0;
  }
  m_nBuilds = 0;
  m_nRangeBuilds = 0;
  m_fScale = fScale;
}

void CPictureCache::ResetAll() {
  for (CPictureCache* c : Live()) c->Reset(c->m_fScale);
}

int CPictureCache::FindEntry(const CAudEvent* pEvent) const {
  const void* key = pEvent ? pEvent->GetImp() : nullptr;
  for (int i = 1; key && i < (int)m_entries.size(); i++)
    if (m_entries[(size_t)i].key == key) return i;
  // 0 means not found, as entry 0 never holds a picture.
  return 0;
}

// The pointer returned belongs to the cache and holds only until its buffer is reused.
const LONG* CPictureCache::GetPicture(const CAudEvent* pEvent, LONG lFrom, LONG lTo, int nColumns,
                                      CFileRef** ppPending) {
  if (ppPending) *ppPending = nullptr;
  if (!pEvent || m_entries.empty()) return nullptr;
  const LONG length = pEvent->GetDuration();
  if (length == 0) return nullptr;
  CFileRef* pending = nullptr;
  LONG* scratch = m_entries[0].buffer.data();
  if (lTo - lFrom <= nColumns) {
    // A sample a pixel or less: the samples themselves.
    if (lTo - lFrom > m_nScreenWidth) return nullptr;
    return pEvent->GetWaveDataLong(lFrom, lTo, scratch) ? scratch : nullptr;
  }
  if (length / m_fScale <= m_nScreenWidth) {
    const void* key = pEvent->GetImp();
    int empty = 0;
    for (int i = 1; i <= kCount; i++) {
      // With a scale of 128, lFrom 12800 is column 100, so the picture starts 200 values in.
      if (m_entries[(size_t)i].key == key) return m_entries[(size_t)i].buffer.data() + 2 * (LONG)(lFrom / m_fScale);
      if (!empty && !m_entries[(size_t)i].key) empty = i;
    }
    int slot = empty;
    if (!slot) {
      // The picture built longest ago gives way (a hit does not renew it).
      slot = 1;
      for (int i = 2; i <= kCount; i++)
        if (m_entries[(size_t)i].age < m_entries[(size_t)slot].age) slot = i;
    }
    Entry& e = m_entries[(size_t)slot];
    // Cleared before building, so a failed build cannot leave a half-written buffer under its old
    // key.
    e.key = nullptr;
    e.age = 0;
    int columns = (int)std::floor(length / m_fScale + 1);
    // The added column can exceed the screen by one when the event just fits.
    columns = std::clamp(columns, 1, m_nScreenWidth);
    s_nEngineRequests++;
    // A pending file counts as failure: it is handed to the caller and nothing is cached, so the
    // next call tries again.
    if (!pEvent->GetWavePicture(0, length, e.buffer.data(), columns, &pending) || pending) {
      if (ppPending) *ppPending = pending;
      return nullptr;
    }
    e.key = key;
    e.age = ++m_nBuilds;
    return e.buffer.data() + 2 * (LONG)(lFrom / m_fScale);
  }
  if (nColumns > m_nScreenWidth || m_ranges.empty()) return nullptr;
  const void* key = pEvent->GetImp();
  Range* slot = &m_ranges[0];
  for (Range& r : m_ranges) {
    // Ranges match only exactly; a scroll by one sample builds a new one.
    if (r.key == key && r.lFrom == lFrom && r.lTo == lTo && r.nColumns == nColumns) return r.buffer.data();
    if (r.age < slot->age) slot = &r;  // the oldest (or an empty one) gives way
  }
  slot->key = nullptr;
  slot->age = 0;
  s_nEngineRequests++;
  if (!pEvent->GetWavePicture(lFrom, lTo, slot->buffer.data(), nColumns, &pending) || pending) {
    if (ppPending) *ppPending = pending;
    return nullptr;
  }
  slot->key = key;
  slot->lFrom = lFrom;
  slot->lTo = lTo;
  slot->nColumns = nColumns;
  slot->age = ++m_nRangeBuilds;
  return slot->buffer.data();
}
