// A window split into rows and columns of panes (static splits): split bars
// between them that the user drags to share the space, and scroll bars that
// the panes share, one at the foot of each column (horizontal, id 59904 +
// column) and one at the right of each row (vertical, id 59920 + row), made
// when the splitter is created with WS_HSCROLL or WS_VSCROLL. A pane is
// asked to scroll through its view's OnScroll; the panes of a row scroll
// vertically together, those of a column horizontally. Commands of the
// controls inside it go on to its parent.
#pragma once

#include <memory>
#include <vector>

#include "AfxFrame.h"
#include "CWnd.h"

class CDC;
class CScrollBar;
class CView;
struct CCreateContext;
struct CRuntimeClass;

constexpr UINT AFX_IDW_HSCROLL_FIRST = 0xEA00, AFX_IDW_VSCROLL_FIRST = 0xEA10;

class CSplitterWnd : public CWnd {
 public:
  enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
  // HitTest's answers: the bar below row n is vSplitterBar1 + n, the bar
  // right of column n hSplitterBar1 + n, where the two cross
  // splitterIntersection1 + n (the row's).
  enum HitTestValue {
    noHit = 0,
    vSplitterBox = 1,
    hSplitterBox = 2,
    bothSplitterBox = 3,
    vSplitterBar1 = 101,
    hSplitterBar1 = 201,
    splitterIntersection1 = 301
  };

  CSplitterWnd();
  ~CSplitterWnd() override;

  // At most 16 rows and 16 columns.
  BOOL CreateStatic(CWnd* pParent, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                    UINT nID = AFX_IDW_PANE_FIRST);
  // The pane's view, made from the class, joined to the context's document.
  virtual BOOL CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  CWnd* GetPane(int row, int col) const;
  int IdFromRowCol(int row, int col) const { return (int)AFX_IDW_PANE_FIRST + row * 16 + col; }
  BOOL IsChildPane(const CWnd* pWnd, int* pRow, int* pCol) const;
  // The shared bar of a column (SB_HORZ) or a row (SB_VERT); null when none.
  CScrollBar* GetSharedScrollBar(int nBar, int index) const;

  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;

  // Places the panes, bars and shared scroll bars in the client area.
  virtual void RecalcLayout();
  // The client area less the borders and the shared scroll bars.
  virtual void GetInsideRect(CRect& rect) const;
  virtual int HitTest(CPoint pt) const;
  // Draws a bar or the border; with no device context it invalidates the
  // rectangle instead.
  virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);
  // Scrolls the pane (a view of this splitter) by the code: a horizontal
  // code in the low byte, a vertical one in the high byte, 0xFF for none;
  // the other panes sharing the bar follow. TRUE when any scrolled.
  virtual BOOL DoScroll(CView* pViewFrom, UINT nScrollCode, BOOL bDoScroll = TRUE);

  // Room for the shared scroll bars (the system's sizes).
  virtual int GetVScrollAreaWidth() const;
  virtual int GetHScrollAreaHeight() const;

  int m_cxSplitter = 6, m_cySplitter = 6;  // a split bar's thickness
  int m_cxBorder = 2, m_cyBorder = 2;      // the edge around the panes

  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  // Commands of the panes' controls that the splitter does not answer go
  // on to its parent (the frame, or the splitter it stands in).
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint p) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

 protected:
  struct RowColInfo {
    int nMinSize = 0;
    int nIdealSize = 0;
    int nCurSize = 0;
  };
  // The bars between rows (below each but the last) and between columns.
  CRect RowBarRect(int row) const;
  CRect ColBarRect(int col) const;
  BOOL HasSharedBar(int nBar) const { return nBar == SB_HORZ ? m_bHasHScroll : m_bHasVScroll; }

  int m_nRows = 0, m_nCols = 0;
  std::vector<RowColInfo> m_rows, m_cols;
  BOOL m_bHasHScroll = FALSE, m_bHasVScroll = FALSE;
  std::vector<std::unique_ptr<CScrollBar>> m_bars;  // the shared bars' objects
  int m_nTracking = noHit;  // the bar being dragged
  CPoint m_ptTrackStart;
  int m_nTrackStartSize = 0;
};
