/*
 * Shares a window's client area among a grid of child panes and lets the user drag the bars
 * between them. CreateStatic fixes the grid and makes the shared scroll bars, then CreateView
 * fills one cell at a time. RecalcLayout turns ideal and least sizes into current sizes and moves
 * the children; painting and hit testing derive the split bars from those current sizes, so they
 * depend on a layout having run. A drag changes only an ideal size and lays out again. Scroll
 * messages and the wheel end in DoScroll, which keeps panes of one row or column in step.
 */
#include "CSplitterWnd.h"

#include <algorithm>

#include "AfxCtrl.h"
#include "AfxGdi.h"
#include "CDC.h"
#include "CView.h"

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

// The limit of 16 comes from the ids: a pane's is the first id + row * 16 + column, so a column 16
// in row 0 would get the id of row 1, column 0. The two ranges of scroll bar ids also lie 16
// apart. The size records are set up before the window is created, so a size message handled
// during creation already finds one for each row and column.
BOOL CSplitterWnd::CreateStatic(CWnd* pParent, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  if (!pParent || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16) return FALSE;
  m_nRows = nRows;
  m_nCols = nCols;
  m_rows.assign((size_t)nRows, RowColInfo{});
  m_cols.assign((size_t)nCols, RowColInfo{});
  m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
  m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
  CRect client;
  pParent->GetClientRect(&client);
  // The scroll styles are taken off the window and kept as flags, because the bars are separate
  // child windows here, one for each column or row, and not the window's own.
  if (!Create(nullptr, nullptr, (dwStyle & ~(WS_HSCROLL | WS_VSCROLL)) | WS_CHILD, client, pParent, nID)) return FALSE;
  for (int c = 0; m_bHasHScroll && c < nCols; ++c) {
    auto bar = std::make_unique<CScrollBar>();
    // A bar that cannot be created is dropped and the others are still made. GetSharedScrollBar
    // then finds nothing for it and the layout passes it over, while GetInsideRect goes by the
    // flag and still leaves its strip free.
    if (bar->Create("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 0, 0), this,
                    AFX_IDW_HSCROLL_FIRST + (UINT)c))
      m_bars.push_back(std::move(bar));
  }
  for (int r = 0; m_bHasVScroll && r < nRows; ++r) {
    auto bar = std::make_unique<CScrollBar>();
    if (bar->Create("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), this,
                    AFX_IDW_VSCROLL_FIRST + (UINT)r))
      m_bars.push_back(std::move(bar));
  }
  return TRUE;
}

// Fills an empty cell; an occupied one is refused. The initial size is written to the whole row
// and column, so among several panes of a row the one created last sets the row's ideal height.
BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext) {
  if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols || !pViewClass || GetPane(row, col)) return FALSE;
  CObject* obj = pViewClass->CreateObject();
  auto* view = dynamic_cast<CWnd*>(obj);
  // The class may create an object that is not a window, or nothing at all; either way the cast
  // gives null, and deleting a null pointer does nothing.
  if (!view) {
    delete obj;
    return FALSE;
  }
  m_cols[(size_t)col].nIdealSize = sizeInit.cx;
  m_rows[(size_t)row].nIdealSize = sizeInit.cy;
  // The id given here is the only link between cell and pane: no pointer is stored, and GetPane
  // finds the window again by this id.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, sizeInit.cx, sizeInit.cy), this,
                    (UINT)IdFromRowCol(row, col), pContext)) {
    delete view;
    return FALSE;
  }
  RecalcLayout();
  return TRUE;
}

// The range check is needed because ids outside the grid can match another cell: row 1, column -1
// has the same id as row 0, column 15. Null also means a cell that has no pane yet.
CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols) return nullptr;
  return GetDlgItem(IdFromRowCol(row, col));
}

// Writes the position only when the pane is found, and either pointer may be null. A null window
// gives FALSE.
BOOL CSplitterWnd::IsChildPane(const CWnd* pWnd, int* pRow, int* pCol) const {
  for (int r = 0; pWnd && r < m_nRows; ++r)
    for (int c = 0; c < m_nCols; ++c)
      if (GetPane(r, c) == pWnd) {
        if (pRow) *pRow = r;
        if (pCol) *pCol = c;
        return TRUE;
      }
  return FALSE;
}

CScrollBar* CSplitterWnd::GetSharedScrollBar(int nBar, int index) const {
  if (!HasSharedBar(nBar) || index < 0 || index >= (nBar == SB_HORZ ? m_nCols : m_nRows)) return nullptr;
  UINT id = (nBar == SB_HORZ ? AFX_IDW_HSCROLL_FIRST : AFX_IDW_VSCROLL_FIRST) + (UINT)index;
  return dynamic_cast<CScrollBar*>(GetDlgItem((int)id));
}

// Only stores the sizes, with negative ones raised to zero. The panes do not move until
// RecalcLayout runs.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  if (row < 0 || row >= m_nRows) return;
  m_rows[(size_t)row].nIdealSize = std::max(0, cyIdeal);
  m_rows[(size_t)row].nMinSize = std::max(0, cyMin);
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  if (col < 0 || col >= m_nCols) return;
  m_cols[(size_t)col].nIdealSize = std::max(0, cxIdeal);
  m_cols[(size_t)col].nMinSize = std::max(0, cxMin);
}

// Gives the size from the last layout, not the ideal one, so it is zero before the first layout. A
// row outside the grid gives zeros.
void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  cyCur = cyMin = 0;
  if (row < 0 || row >= m_nRows) return;
  cyCur = m_rows[(size_t)row].nCurSize;
  cyMin = m_rows[(size_t)row].nMinSize;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  cxCur = cxMin = 0;
  if (col < 0 || col >= m_nCols) return;
  cxCur = m_cols[(size_t)col].nCurSize;
  cxMin = m_cols[(size_t)col].nMinSize;
}

int CSplitterWnd::GetVScrollAreaWidth() const { return GetSystemMetrics(SM_CXVSCROLL); }
int CSplitterWnd::GetHScrollAreaHeight() const { return GetSystemMetrics(SM_CYHSCROLL); }

// For a client area of 200 by 100 with borders of 2 and a vertical bar 16 wide, the result is
// (2,2,182,98). In a very small window the sides could cross; they are set equal so that the
// layout never starts from a negative width or height.
void CSplitterWnd::GetInsideRect(CRect& rect) const {
  GetClientRect(&rect);
  rect.DeflateRect(m_cxBorder, m_cyBorder);
  if (m_bHasVScroll) rect.right -= GetVScrollAreaWidth();
  if (m_bHasHScroll) rect.bottom -= GetHScrollAreaHeight();
  if (rect.right < rect.left) rect.right = rect.left;
  if (rect.bottom < rect.top) rect.bottom = rect.top;
}

namespace {
// Every row (column) but the last keeps its ideal size while there is room;
// the last takes what is left. Sizes never go below zero.
void Distribute(std::vector<int>& sizes, const int* ideal, int n, int room, int gap) {
  // With room 100, gap 6 and ideals 30, 80 and 10, the two gaps leave 88: the first gets 30, the
  // second is cut to 58 and the last gets 0. The last ideal is never read, and n must be at least
  // 1.
  sizes.assign((size_t)n, 0);
  int left = room - gap * (n - 1);
  for (int i = 0; i < n - 1; ++i) {
    // The gaps alone can exceed the room and make left negative. std::clamp needs its upper bound
    // not below the lower, so the bound is raised to zero.
    sizes[(size_t)i] = std::clamp(ideal[i], 0, std::max(0, left));
    left -= sizes[(size_t)i];
  }
  sizes[(size_t)n - 1] = std::max(0, left);
}
}  // namespace

// Each row and column asks for the larger of its ideal and least size, but when room runs out even
// the least size is cut. The new current sizes are stored before any child is moved, so code that
// reads them during a move sees the new layout.
void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd || m_nRows == 0) return;
  CRect inside;
  GetInsideRect(inside);
  std::vector<int> ideal;
  std::vector<int> heights, widths;
  for (const RowColInfo& r : m_rows) ideal.push_back(std::max(r.nIdealSize, r.nMinSize));
  Distribute(heights, ideal.data(), m_nRows, inside.Height(), m_cySplitter);
  ideal.clear();
  for (const RowColInfo& c : m_cols) ideal.push_back(std::max(c.nIdealSize, c.nMinSize));
  Distribute(widths, ideal.data(), m_nCols, inside.Width(), m_cxSplitter);
  for (int r = 0; r < m_nRows; ++r) m_rows[(size_t)r].nCurSize = heights[(size_t)r];
  for (int c = 0; c < m_nCols; ++c) m_cols[(size_t)c].nCurSize = widths[(size_t)c];
  int y = inside.top;
  for (int r = 0; r < m_nRows; ++r) {
    int x = inside.left;
    for (int c = 0; c < m_nCols; ++c) {
      if (CWnd* pane = GetPane(r, c)) pane->MoveWindow(x, y, widths[(size_t)c], heights[(size_t)r]);
      // The horizontal bars are placed once, during the last row, since x then runs through the
      // left edges of the columns. Each gets exactly its column's width.
      if (r == m_nRows - 1)
        if (CScrollBar* bar = GetSharedScrollBar(SB_HORZ, c))
          bar->MoveWindow(x, inside.bottom, widths[(size_t)c], GetHScrollAreaHeight());
      x += widths[(size_t)c] + m_cxSplitter;
    }
    if (CScrollBar* bar = GetSharedScrollBar(SB_VERT, r))
      bar->MoveWindow(inside.right, y, GetVScrollAreaWidth(), heights[(size_t)r]);
    y += heights[(size_t)r] + m_cySplitter;
  }
  // Moving the children does not redraw the split bars, which this window paints itself.
  Invalidate();
}

// Adds up the rows through the given one and the bars between them. With the inside top at 2, rows
// of 50 and 30 and bars of 6, the bar below row 1 starts at 2 + 50 + 6 + 30 = 88 and ends at 94.
CRect CSplitterWnd::RowBarRect(int row) const {
  CRect inside;
  GetInsideRect(inside);
  int y = inside.top;
  for (int r = 0; r <= row && r < m_nRows; ++r) y += m_rows[(size_t)r].nCurSize + (r < row ? m_cySplitter : 0);
  return CRect(inside.left, y, inside.right, y + m_cySplitter);
}

CRect CSplitterWnd::ColBarRect(int col) const {
  CRect inside;
  GetInsideRect(inside);
  int x = inside.left;
  for (int c = 0; c <= col && c < m_nCols; ++c) x += m_cols[(size_t)c].nCurSize + (c < col ? m_cxSplitter : 0);
  return CRect(x, inside.top, x + m_cxSplitter, inside.bottom);
}

// The bar below row 1 answers 102 and the bar right of column 0 answers 201. Where both match,
// only the row is kept in the answer, so the column cannot be recovered from it. With at most 15
// bars each way, the ranges never meet.
int CSplitterWnd::HitTest(CPoint pt) const {
  int row = -1, col = -1;
  for (int r = 0; r < m_nRows - 1; ++r)
    if (RowBarRect(r).PtInRect(pt)) row = r;
  for (int c = 0; c < m_nCols - 1; ++c)
    if (ColBarRect(c).PtInRect(pt)) col = c;
  if (row >= 0 && col >= 0) return splitterIntersection1 + row;
  if (row >= 0) return vSplitterBar1 + row;
  if (col >= 0) return hSplitterBar1 + col;
  return noHit;
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) {
  if (!pDC) {
    InvalidateRect(&rect);
    return;
  }
  if (nType == splitBorder) {
    pDC->Draw3dRect(&rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    return;
  }
  pDC->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
}

// The crossings are painted after the bars they lie on, and the border last, around the whole
// client area.
void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  for (int r = 0; r < m_nRows - 1; ++r) OnDrawSplitter(&dc, splitBar, RowBarRect(r));
  for (int c = 0; c < m_nCols - 1; ++c) OnDrawSplitter(&dc, splitBar, ColBarRect(c));
  for (int r = 0; r < m_nRows - 1; ++r)
    for (int c = 0; c < m_nCols - 1; ++c) {
      CRect cross;
      cross.IntersectRect(RowBarRect(r), ColBarRect(c));
      OnDrawSplitter(&dc, splitIntersection, cross);
    }
  CRect client;
  GetClientRect(&client);
  OnDrawSplitter(&dc, splitBorder, client);
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  RecalcLayout();
}

// Remembers the pressed point and the size of the row or column before the bar. Moves are measured
// from this start and not from the previous move, so no error builds up during a drag.
void CSplitterWnd::OnLButtonDown(UINT, CPoint p) {
  int hit = HitTest(p);
  if (hit == noHit) return;
  m_nTracking = hit;
  m_ptTrackStart = p;
  if (hit >= hSplitterBar1 && hit < splitterIntersection1) m_nTrackStartSize = m_cols[(size_t)(hit - hSplitterBar1)].nCurSize;
  else if (hit >= splitterIntersection1) m_nTrackStartSize = m_rows[(size_t)(hit - splitterIntersection1)].nCurSize;
  else m_nTrackStartSize = m_rows[(size_t)(hit - vSplitterBar1)].nCurSize;
  // Keeps the mouse messages coming while the pointer is outside the splitter or over a pane;
  // OnLButtonUp gives the capture back.
  SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, CPoint p) {
  if (m_nTracking == noHit) return;
  // The pane before the bar takes the distance moved, never below its least.
  if (m_nTracking >= hSplitterBar1 && m_nTracking < splitterIntersection1) {
    RowColInfo& c = m_cols[(size_t)(m_nTracking - hSplitterBar1)];
    // With a starting size of 100 and a press at x = 103, a move to x = 93 gives 90, or 95 if that
    // is the least size. There is no upper limit here: Distribute cuts the size to the room there
    // is.
    c.nIdealSize = std::max(c.nMinSize, m_nTrackStartSize + p.x - m_ptTrackStart.x);
  } else {
    int row = m_nTracking >= splitterIntersection1 ? m_nTracking - splitterIntersection1 : m_nTracking - vSplitterBar1;
    RowColInfo& r = m_rows[(size_t)row];
    r.nIdealSize = std::max(r.nMinSize, m_nTrackStartSize + p.y - m_ptTrackStart.y);
  }
  RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT flags, CPoint p) {
  if (m_nTracking == noHit) return;
  // The release point counts as a last move. It must be handled before the tracking is cleared,
  // since OnMouseMove does nothing without it.
  OnMouseMove(flags, p);
  m_nTracking = noHit;
  ReleaseCapture();
}

void CSplitterWnd::OnLButtonDblClk(UINT, CPoint) {}

BOOL CSplitterWnd::OnMouseWheel(UINT, short delta, CPoint) {
  // The wheel scrolls the first pane, and with it its row.
  auto* view = dynamic_cast<CView*>(GetPane(0, 0));
  if (!view || !m_bHasVScroll || delta == 0) return FALSE;
  // Only the sign of delta counts: each wheel message scrolls one line. The low byte 0xFF means no
  // horizontal scroll.
  return DoScroll(view, MAKEWORD(0xFF, delta > 0 ? SB_LINEUP : SB_LINEDOWN), TRUE);
}

// The bar's id gives the column: 59906 is column 2. The view in row 0 leads and DoScroll carries
// the rest of the column along. Without a bar the column is -1, for which GetPane gives null, and
// nothing scrolls.
void CSplitterWnd::OnHScroll(UINT code, UINT, CScrollBar* bar) {
  int col = bar ? bar->GetDlgCtrlID() - (int)AFX_IDW_HSCROLL_FIRST : -1;
  if (auto* view = dynamic_cast<CView*>(GetPane(0, col))) DoScroll(view, MAKEWORD(code, 0xFF), TRUE);
}

void CSplitterWnd::OnVScroll(UINT code, UINT, CScrollBar* bar) {
  int row = bar ? bar->GetDlgCtrlID() - (int)AFX_IDW_VSCROLL_FIRST : -1;
  if (auto* view = dynamic_cast<CView*>(GetPane(row, 0))) DoScroll(view, MAKEWORD(0xFF, code), TRUE);
}

// The given view gets the whole code. The others in its row get only the vertical part and those
// in its column only the horizontal part, with 0xFF in the other byte, so a pane never moves in a
// direction it does not share.
BOOL CSplitterWnd::DoScroll(CView* pViewFrom, UINT nScrollCode, BOOL bDoScroll) {
  int row = 0, col = 0;
  if (!IsChildPane(pViewFrom, &row, &col)) return FALSE;
  BOOL scrolled = pViewFrom->OnScroll(nScrollCode, 0, bDoScroll);
  if (HIBYTE(nScrollCode) != 0xFF)
    for (int c = 0; c < m_nCols; ++c)
      if (auto* other = dynamic_cast<CView*>(c == col ? nullptr : GetPane(row, c)))
        scrolled |= other->OnScroll(MAKEWORD(0xFF, HIBYTE(nScrollCode)), 0, bDoScroll);
  if (LOBYTE(nScrollCode) != 0xFF)
    for (int r = 0; r < m_nRows; ++r)
      if (auto* other = dynamic_cast<CView*>(r == row ? nullptr : GetPane(r, col)))
        scrolled |= other->OnScroll(MAKEWORD(LOBYTE(nScrollCode), 0xFF), 0, bDoScroll);
  return scrolled;
}

// The splitter's own handling comes first. What is passed to the parent is reported as handled,
// whatever the parent answers.
BOOL CSplitterWnd::OnCommand(WPARAM w, LPARAM l) {
  if (CWnd::OnCommand(w, l)) return TRUE;
  CWnd* parent = GetParent();
  if (!parent) return FALSE;
  parent->SendMessage(WM_COMMAND, w, l);
  return TRUE;
}
