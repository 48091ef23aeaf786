#include "PanelAliasIndex.h"

#include <algorithm>
#include <cstring>

#include "CVariable.h"

namespace {
inline unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? (unsigned char)(c + ('a' - 'A')) : c; }

bool SameName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const unsigned char ca = (unsigned char)*a, cb = (unsigned char)*b;
    // Equal bytes (nearly always) need no folding.
    if (ca == cb) {
      if (!ca) return true;
      continue;
    }
    if (Fold(ca) != Fold(cb)) return false;
  }
}

// The same for two names of n bytes each: eight bytes a step, letter case
// looked at only in a step whose bytes differ.
bool SameName(const char* a, const char* b, size_t n) {
  constexpr uint64_t kCase = 0x2020202020202020ull;
  size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    uint64_t x, y;
    memcpy(&x, a + k, 8);
    memcpy(&y, b + k, 8);
    if (x == y) continue;
    // Bytes alike but for letter case differ in bit 5 alone.
    if ((x | kCase) != (y | kCase)) return false;
    for (size_t i = k; i < k + 8; ++i)
      if (Fold((unsigned char)a[i]) != Fold((unsigned char)b[i])) return false;
  }
  for (; k < n; ++k)
    if (a[k] != b[k] && Fold((unsigned char)a[k]) != Fold((unsigned char)b[k])) return false;
  return true;
}
}  // namespace

bool PanelAliasIndex::NameLess(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = Fold((unsigned char)*a), cb = Fold((unsigned char)*b);
    if (ca != cb || !ca) return ca < cb;
  }
}

uint32_t PanelAliasIndex::HashOf(const char* name, size_t n) {
  // Bit 5 set on every byte: names equal but for letter case hash alike
  // (a few other bytes pair up too, which the compare of names sorts out),
  // without a test per byte. Eight bytes a step, the rest as one word.
  constexpr uint64_t kCase = 0x2020202020202020ull;
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    uint64_t w;
    memcpy(&w, name + k, 8);
    h = (h ^ (w | kCase)) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  uint64_t rest = 0;
  for (size_t i = 0; k + i < n; ++i) rest |= (uint64_t)((unsigned char)name[k + i] | 0x20u) << (8 * i);
  h = (h ^ rest) * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 29;
  h *= 0xFF51AFD7ED558CCDull;
  return (uint32_t)(h ^ (h >> 32));
}

CVariable* PanelAliasIndex::Find(const char* name, size_t length, uint32_t* hash, size_t* place) const {
  if (!name) name = "", length = 0;
  if (length == kNoLength) length = strlen(name);
  // Names alike but for letter case have one length.
  if (m_pLast && m_pLast->GetNameLength() == length && SameName(m_pLast->GetName(), name, length)) return m_pLast;
  const uint32_t h = HashOf(name, length);
  if (hash) *hash = h;
  if (place) *place = kNoPlace;
  if (m_slots.empty()) return nullptr;
  const size_t mask = m_slots.size() - 1;
  size_t removed = kNoPlace;
  for (size_t s = h & mask;; s = (s + 1) & mask) {
    const Slot& slot = m_slots[s];
    if (!slot.v) {
      if (!slot.removed) {
        if (place) *place = removed != kNoPlace ? removed : s;
        return nullptr;
      }
      if (removed == kNoPlace) removed = s;
      continue;
    }
    if (slot.hash == h && slot.v->GetNameLength() == length && SameName(slot.v->GetName(), name, length))
      return m_pLast = slot.v;
  }
}

void PanelAliasIndex::Grow(size_t n) {
  size_t cells = 16;
  while (cells < n) cells *= 2;
  std::vector<Slot> old(cells);
  old.swap(m_slots);
  m_nUsedSlots = 0;
  const size_t mask = m_slots.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.v) continue;
    size_t s = slot.hash & mask;
    while (m_slots[s].v) s = (s + 1) & mask;
    m_slots[s] = {slot.v, slot.hash, false};
    ++m_nUsedSlots;
  }
}

void PanelAliasIndex::InsertAt(CVariable* v, uint32_t h, size_t place) {
  if (!v || m_all.contains(v)) return;
  m_all.insert(v);
  m_bSorted = false;
  if ((m_nUsedSlots + 1) * 2 > m_slots.size()) {
    Grow(std::max<size_t>(16, (m_all.size() + 1) * 4));
    place = kNoPlace;
  }
  if (place != kNoPlace) {
    // The cell Find stopped at (a free one) or the first removed one it
    // passed: no alias of the name lies on the walk.
    if (!m_slots[place].removed) ++m_nUsedSlots;
    m_slots[place] = {v, h, false};
    m_pLast = v;
    return;
  }
  // One walk: an alias of the name already there keeps the place; else the
  // first free slot on the way takes this one.
  const size_t mask = m_slots.size() - 1;
  size_t free = (size_t)-1, s = h & mask;
  for (;; s = (s + 1) & mask) {
    const Slot& slot = m_slots[s];
    if (!slot.v && !slot.removed) break;
    if (!slot.v && free == (size_t)-1) free = s;
    if (slot.v && slot.hash == h && SameName(slot.v->GetName(), v->GetName())) return;
  }
  if (free == (size_t)-1) {
    free = s;
    ++m_nUsedSlots;
  }
  m_slots[free] = {v, h, false};
  // A new alias is looked up next, as a rule.
  m_pLast = v;
}

void PanelAliasIndex::Erase(CVariable* v) {
  if (!m_all.contains(v)) return;
  m_all.erase(v);
  m_bSorted = false;
  if (v == m_pLast) m_pLast = nullptr;
  if (m_slots.empty()) return;
  const uint32_t h = HashOf(v->GetName(), v->GetNameLength());
  const size_t mask = m_slots.size() - 1;
  for (size_t s = h & mask;; s = (s + 1) & mask) {
    Slot& slot = m_slots[s];
    if (!slot.v && !slot.removed) return;
    if (slot.v == v) {
      slot = {nullptr, 0, true};
      return;
    }
  }
}

const std::vector<CVariable*>& PanelAliasIndex::Sorted() const {
  if (!m_bSorted) {
    m_sorted.assign(m_all.begin(), m_all.end());
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [](const CVariable* a, const CVariable* b) { return NameLess(a->GetName(), b->GetName()); });
    m_bSorted = true;
  }
  return m_sorted;
}

void PanelAliasIndex::reserve(size_t n) {
  if (n * 2 > m_slots.size()) Grow(n * 2);
}

void PanelAliasIndex::swap(PanelAliasIndex& o) noexcept {
  m_all.swap(o.m_all);
  m_slots.swap(o.m_slots);
  std::swap(m_nUsedSlots, o.m_nUsedSlots);
  std::swap(m_pLast, o.m_pLast);
  m_sorted.swap(o.m_sorted);
  std::swap(m_bSorted, o.m_bSorted);
}
