// The rectangles gathered for a paint of the panel window (client
// coordinates): each one added is joined to one already there where the box
// around both is no larger than the two apart, so that a widget whose value
// changes again before the paint (its thumb a little further on) is drawn
// once, not once for each change.
#pragma once

#include <vector>

#include "CRect.h"

class CPaintRects {
 public:
  static constexpr size_t kMaxRects = 256;

  void Add(const CRect& r);
  void Clear();
  bool Empty() const { return m_rects.empty(); }
  size_t Size() const { return m_rects.size(); }
  const std::vector<CRect>& Rects() const { return m_rects; }
  // The rectangles, the list left empty.
  std::vector<CRect> Take();

 private:
  std::vector<CRect> m_rects;
  // Where the next rectangle is first compared: after the one the last
  // joined (widgets changing in turn find their own at once).
  size_t m_nNext = 0;
};
