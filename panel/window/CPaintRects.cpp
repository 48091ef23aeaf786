#include "CPaintRects.h"

#include <algorithm>

void CPaintRects::Add(const CRect& r) {
  auto area = [](const CRect& a) { return (long long)a.Width() * a.Height(); };
  const size_t n = m_rects.size();
  // Neither is ever empty: the box around both is their corners'. Two
  // with a gap between them are never joined (the box spans both and the
  // gap), so most of the list is passed over without working out an area.
  const long long own = area(r);
  const auto joins = [&](size_t i) {
    CRect& have = m_rects[i];
    if (r.left > have.right || have.left > r.right || r.top > have.bottom || have.top > r.bottom) return false;
    const CRect both(std::min(have.left, r.left), std::min(have.top, r.top), std::max(have.right, r.right),
                     std::max(have.bottom, r.bottom));
    if (area(both) > area(have) + own) return false;
    have = both;
    m_nNext = i + 1;
    return true;
  };
  // From the next on to the end, then from the start (with no division
  // for each: the first change of each widget after a paint is held
  // against all the changes before it).
  const size_t from = n ? m_nNext % n : 0;
  for (size_t i = from; i < n; ++i)
    if (joins(i)) return;
  for (size_t i = 0; i < from; ++i)
    if (joins(i)) return;
  m_nNext = 0;
  if (n < kMaxRects) {
    m_rects.push_back(r);
    return;
  }
  // Too many to paint one by one: the last takes in the rest.
  m_rects.back().UnionRect(m_rects.back(), r);
}

void CPaintRects::Clear() {
  m_rects.clear();
  m_nNext = 0;
}

std::vector<CRect> CPaintRects::Take() {
  std::vector<CRect> rects;
  rects.swap(m_rects);
  Clear();
  return rects;
}
