// Print preview (CView::DoPrintPreview): the pages a view prints, shown one
// at a time in a frame of their own. The frame goes into the MDI client the
// view's parent is at the time (a view is lent to the main frame's client
// while its preview is set up), else into the main frame's client, else it
// is a window of its own. Along its top sits a dialog bar made from the
// template the caller names: its Print, Next Page, Prev Page and Close
// buttons (the AFX_ID_PREVIEW_ ids) are the preview's own; every other
// control of the bar speaks to the view that prints (its Configure...
// button, say), and the page is drawn again afterwards. A page is drawn by
// the view's own OnPrint at the printer's resolution, only when shown, and
// scaled to the pane. One preview at a time; it closes with its view.
#pragma once

#include <QImage>

#include "CWnd.h"

class CDialogBar;
class CFrameWnd;
class CView;

constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300, AFX_ID_PREVIEW_NEXT = 0xE302, AFX_ID_PREVIEW_PREV = 0xE303,
               AFX_ID_PREVIEW_PRINT = 0xE304;

class CPreviewView : public CWnd {
public:
  CPreviewView();
  ~CPreviewView() override;

  // The preview showing, or null.
  static CPreviewView* GetCurrent();

  CView* GetPrintView() const { return m_pPrintView; }
  CFrameWnd* GetPreviewFrame() const;
  CDialogBar* GetToolBar() const;
  // The page shown, from 1; whether it is the view's last.
  UINT GetCurrentPage() const { return m_nPage; }
  BOOL IsLastPage() const { return m_bLast; }
  const QImage& GetPageImage() const { return m_page; }
  // FALSE (the page shown stays) when the view does not print that page.
  BOOL SetCurrentPage(UINT nPage);
  // The page drawn again, as what prints may have changed; past the new
  // end, the new last page. The preview closes when nothing prints any more.
  void Refresh();
  // Closes the preview now (its frame goes).
  void Close();

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnSize(UINT type, int cx, int cy) override;

protected:
  void PostNcDestroy() override {}

private:
  CView* m_pPrintView = nullptr;
  UINT m_nPage = 1;
  BOOL m_bLast = FALSE;
  QImage m_page;
  friend class CView;
  friend class CPreviewFrame;
};

// Closes the preview of a view's pages, if one shows.
void AfxEndPrintPreviewOf(CView* pView);
