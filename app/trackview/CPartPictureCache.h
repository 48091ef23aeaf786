// Pictures a view drew of its parts (a clip, a row), kept in off-screen
// bitmaps and copied back on the next paint while nothing a picture shows
// has changed. A picture is found by its part's id and holds while the key
// it was drawn for is the key asked for; any other key is a miss, and the
// caller draws the picture anew into the context Find gives. KEY is
// everything the picture's pixels follow, compared with ==.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "COffscreenDC.h"

template <class KEY>
class CPartPictureCache {
 public:
  // The picture of part nId covering rcPicture (in the view's units) on a
  // device of dScale pixels a unit: *pbDraw is TRUE when the caller must
  // draw it. The context's viewport origin puts the view's coordinates on
  // the picture. Null when no bitmap could be made: the caller draws
  // straight into the view.
  CDC* Find(uintptr_t nId, const KEY& key, const CRect& rcPicture, double dScale, CDC* pTarget, BOOL* pbDraw) {
    *pbDraw = FALSE;
    if (rcPicture.Width() <= 0 || rcPicture.Height() <= 0) return nullptr;
    std::unique_ptr<Entry>& slot = m_entries[nId];
    if (!slot) slot = std::make_unique<Entry>();
    Entry& e = *slot;
    if (e.nPass != m_nPass) ++m_nUsedInPass;
    e.nPass = m_nPass;
    if (e.bDrawn && e.rc == rcPicture && e.dScale == dScale && e.key == key) return &e.dc;
    if (!e.bDrawn || e.rc.Size() != rcPicture.Size() || e.dScale != dScale) {
      e.bDrawn = FALSE;
      if (!e.dc.Begin(pTarget, rcPicture.Width(), rcPicture.Height())) {
        m_entries.erase(nId);
        return nullptr;
      }
    }
    e.key = key;
    e.rc = rcPicture;
    e.dScale = dScale;
    e.bDrawn = TRUE;
    e.dc.SetViewportOrg(-rcPicture.left, -rcPicture.top);
    ++m_nDrawn;
    *pbDraw = TRUE;
    return &e.dc;
  }
  // A paint pass begins and ends: pictures unused in the last passes go
  // once the cache holds many more than a pass uses (parts scrolled out of
  // view, edited away or gone: ids are only ever compared).
  void BeginPass() {
    ++m_nPass;
    m_nUsedInPass = 0;
  }
  void EndPass() {
    if ((int)m_entries.size() <= 2 * m_nUsedInPass + 64) return;
    for (auto it = m_entries.begin(); it != m_entries.end();)
      if (m_nPass - it->second->nPass > 2) it = m_entries.erase(it);
      else ++it;
  }
  void Clear() { m_entries.clear(); }
  int GetCount() const { return (int)m_entries.size(); }

  long m_nDrawn = 0;  // pictures drawn anew (tests, benchmarks)

 private:
  struct Entry {
    KEY key{};
    COffscreenDC dc;
    CRect rc;
    double dScale = 1;
    BOOL bDrawn = FALSE;
    unsigned nPass = 0;
  };
  std::unordered_map<uintptr_t, std::unique_ptr<Entry>> m_entries;
  unsigned m_nPass = 0;
  int m_nUsedInPass = 0;
};
