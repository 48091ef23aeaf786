// The splitter of the multi-pane windows: the frame sizes the areas of the
// shared scroll bars and hears of every layout (IRecalcLayoutHook) and of
// double clicks (IDoubleClickHook); the first row bar and the crossings
// cannot be dragged, the wheel does nothing over it, and the panes of a row
// scroll together vertically, those of a column horizontally.
#pragma once

#include "CSplitterWnd.h"

class CSplitterWndEx : public CSplitterWnd {
 public:
  class IRecalcLayoutHook {
   public:
    virtual void OnRecalcLayout(CSplitterWndEx* pSplitter) = 0;
    virtual int GetHScrollHeight() = 0;
    virtual int GetVScrollWidth() = 0;

   protected:
    ~IRecalcLayoutHook() = default;
  };
  class IDoubleClickHook {
   public:
    // The hit-test code of the point clicked.
    virtual void OnDoubleClick(int nHit) = 0;

   protected:
    ~IDoubleClickHook() = default;
  };

  // Either hook may be null.
  CSplitterWndEx(IRecalcLayoutHook* pLayout, IDoubleClickHook* pDoubleClick);

  void GetInsideRect(CRect& rect) const override;
  void RecalcLayout() override;
  void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override;
  int HitTest(CPoint pt) const override;
  BOOL DoScroll(CView* pViewFrom, UINT nScrollCode, BOOL bDoScroll = TRUE) override;
  // A pane's own scroll message (a bar code, bHorz its direction) through
  // its splitter, so that the panes sharing the axis follow; a pane outside
  // a splitter scrolls alone. FALSE when nothing scrolled.
  static BOOL ScrollPane(CView* pView, UINT nCode, UINT nPos, BOOL bHorz);
  // The larger of the system's size and the hook's.
  int GetVScrollAreaWidth() const override;
  int GetHScrollAreaHeight() const override;

  void OnLButtonDblClk(UINT flags, CPoint p) override;
  // What the controls set into the bars report goes on to the frame.
  BOOL OnMouseWheel(UINT flags, short delta, CPoint p) override;

 private:
  void ShowSharedBars(BOOL bShow);
  IRecalcLayoutHook* m_pLayout;
  IDoubleClickHook* m_pDoubleClick;
};
