/*
 * Arranges control bars in rows within a docking area. The rows share one flat list, m_arrBars, in
 * which a null ends each row: A, B, null, C, null is two rows. DockControlBar and RemoveControlBar
 * keep that form, and LayoutRows walks it to compute and apply the positions.
 */
#include "CDockBar.h"

#include <algorithm>

#include "CFrameWnd.h"

CDockBar::CDockBar(BOOL floating) : m_bFloating(floating) { m_rectBorders = CRect(0, 0, 0, 0); }

CDockBar::~CDockBar() {
  // Bars that outlive the dock bar must not keep a pointer to it; those already docked elsewhere
  // are left as they are.
  for (CControlBar* b : m_arrBars)
    if (b && b->m_pDockBar == this) b->m_pDockBar = nullptr;
}

BOOL CDockBar::Create(CWnd* parent, DWORD style, UINT id) {
  return CreateBar(style | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, parent, id, "AfxDockBar");
}

int CDockBar::GetDockedCount() const {
  return (int)std::count_if(m_arrBars.begin(), m_arrBars.end(), [](CControlBar* b) { return b != nullptr; });
}

int CDockBar::GetDockedVisibleCount() const {
  int n = 0;
  for (CControlBar* b : m_arrBars)
    if (b && b->IsVisible()) ++n;
  return n;
}

// The row number is the count of nulls before the bar, so in A, B, null, C, null the bar C is in
// row 1. A bar that is not listed gives -1.
int CDockBar::RowOf(const CControlBar* bar) const {
  int row = 0;
  for (CControlBar* b : m_arrBars) {
    if (!b) {
      ++row;
      continue;
    }
    if (b == bar) return row;
  }
  return -1;
}

void CDockBar::DockControlBar(CControlBar* bar, LPCRECT rect) {
  if (!bar) return;
  // The bar leaves its old place before the search below, so it is never listed twice and does not
  // shift the index found for it.
  if (bar->m_pDockBar && bar->m_pDockBar != this) bar->m_pDockBar->RemoveControlBar(bar);
  else RemoveControlBar(bar);
  bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || m_bFloating;
  DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | (m_bFloating ? CBRS_ALIGN_TOP : align);
  if (m_bFloating) bar->m_dwStyle |= CBRS_FLOATING;
  else bar->m_dwStyle &= ~CBRS_FLOATING;
  bar->m_pDockBar = this;
  if (bar->GetParent() != this) bar->SetParent(this);

  CRect local(0, 0, 0, 0);
  if (rect) {
    local = *rect;
    ScreenToClient(&local);
  }
  // Find the row whose band holds the rectangle's leading edge.
  size_t insertAt = m_arrBars.size();
  bool newRow = true;
  if (rect && !m_arrBars.empty()) {
    size_t rowStart = 0;
    // Runs one step past the last element so that the end of the list also closes a row.
    for (size_t i = 0; i <= m_arrBars.size(); ++i) {
      if (i < m_arrBars.size() && m_arrBars[i]) continue;
      // Row [rowStart, i): its band across the dock bar.
      int lo = 32767, hi = -32767;
      for (size_t j = rowStart; j < i; ++j) {
        CRect r;
        m_arrBars[j]->GetWindowRect(&r);
        ScreenToClient(&r);
        lo = std::min<int>(lo, horz ? r.top : r.left);
        hi = std::max<int>(hi, horz ? r.bottom : r.right);
      }
      int edge = horz ? local.top : local.left;
      // An empty row keeps lo above hi and is passed over. The band excludes its far edge: with
      // rows at 0 to 26 and 26 to 52, an edge at 26 falls in the second.
      if (lo <= hi && edge >= lo && edge < hi) {
        insertAt = i;
        for (size_t j = rowStart; j < i; ++j) {
          CRect r;
          m_arrBars[j]->GetWindowRect(&r);
          ScreenToClient(&r);
          // The bar goes before the first one that starts further along; without such a bar,
          // insertAt stays at the row's end, just before its null.
          if ((horz ? r.left : r.top) > (horz ? local.left : local.top)) {
            insertAt = j;
            break;
          }
        }
        newRow = false;
        break;
      }
      rowStart = i + 1;
    }
  }
  if (newRow) {
    m_arrBars.push_back(bar);
    m_arrBars.push_back(nullptr);
  } else {
    m_arrBars.insert(m_arrBars.begin() + (std::ptrdiff_t)insertAt, bar);
  }
  CSize size = bar->CalcFixedLayout(FALSE, horz);
  // Without a place asked for, a bar starts its new row at the leading edge.
  if (rect) bar->MoveWindow(local.left, local.top, size.cx, size.cy);
  else bar->MoveWindow(0, 0, size.cx, size.cy);
}

BOOL CDockBar::RemoveControlBar(CControlBar* bar) {
  auto it = std::find(m_arrBars.begin(), m_arrBars.end(), bar);
  if (it == m_arrBars.end()) return FALSE;
  // A row that becomes empty goes with its end marker.
  bool aloneBefore = it == m_arrBars.begin() || *(it - 1) == nullptr;
  bool aloneAfter = (it + 1) != m_arrBars.end() && *(it + 1) == nullptr;
  if (aloneBefore && aloneAfter) m_arrBars.erase(it, it + 2);
  else m_arrBars.erase(it);
  if (bar->m_pDockBar == this) bar->m_pDockBar = nullptr;
  return TRUE;
}

CSize CDockBar::CalcFixedLayout(BOOL stretch, BOOL horz) { return LayoutRows(stretch, horz, true); }

CSize CDockBar::LayoutRows(BOOL stretch, BOOL horz, bool fitToLength) {
  // The length that a row may fill before its bars are pushed back or wrapped.
  int avail = m_nAvailable;
  int across = 0, widest = 0;
  int along = 0, rowDepth = 0;
  struct Place {
    CControlBar* bar;
    CRect r;
  };
  std::vector<Place> places;
  for (size_t i = 0; i < m_arrBars.size(); ++i) {
    CControlBar* bar = m_arrBars[i];
    if (!bar) {
      if (rowDepth) across += rowDepth;
      along = 0;
      rowDepth = 0;
      continue;
    }
    if (!bar->IsVisible()) continue;
    DWORD mode = horz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
    if (m_bFloating) mode = LM_HORZ | LM_MRUWIDTH;
    CSize size = bar->CalcDynamicLayout(-1, mode);
    int len = horz ? size.cx : size.cy, depth = horz ? size.cy : size.cx;
    // A bar stays where it is when that lies further along its row.
    CRect cur;
    bar->GetWindowRect(&cur);
    ScreenToClient(&cur);
    // Keeps gaps but prevents overlap: with along at 100, a bar at 140 stays there and one at 60
    // moves to 100.
    int at = std::max(along, horz ? (int)cur.left : (int)cur.top);
    // A bar outside this window or without an area has no position worth keeping, so it follows
    // its neighbour directly.
    if (bar->GetParent() != this || cur.IsRectEmpty()) at = along;
    if (fitToLength && !m_bFloating) {
      // Pulls a bar back from the end, though not over its neighbour. With avail 500 and len 200,
      // a bar at 400 moves to 300, but if along is 350 it stops there and runs past the end.
      if (at + len > avail) at = std::max(along, avail - len);
      // Wrapping happens only once the earlier bars have used up the whole length. It affects
      // positions alone; m_arrBars keeps its rows.
      if (at >= avail && along > 0) {
        // Wraps: a new row starts with this bar.
        across += rowDepth;
        rowDepth = 0;
        at = 0;
      }
    }
    CRect r = horz ? CRect(at, across, at + len, across + depth) : CRect(across, at, across + depth, at + len);
    places.push_back({bar, r});
    along = at + len;
    rowDepth = std::max(rowDepth, depth);
    widest = std::max(widest, along);
  }
  across += rowDepth;
  // Asking for the size through CalcFixedLayout therefore also moves the bars.
  for (auto& p : places) p.bar->MoveWindow(&p.r);
  // Hidden bars add nothing, so a dock bar without visible bars has a depth of 0.
  CSize result = horz ? CSize(stretch ? 32767 : widest, across) : CSize(across, stretch ? 32767 : widest);
  return result;
}
