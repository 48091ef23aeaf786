// A view: a child window that shows a document. The document keeps the list
// of its views; a view joins it when created from a create context and
// leaves it when its object goes. Views delete themselves after their window
// is destroyed.
#pragma once

#include "AfxFrame.h"
#include "CWnd.h"

#include <vector>

class CPrintInfo;
class QImage;

class CDocument;
class CDocTemplate;
class CView;

// What a document template hands to the frame and view it makes.
struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CWnd* m_pCurrentFrame = nullptr;
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CView();
  ~CView() override;

  // With a context, the view joins the context's document and frame.
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;

  CDocument* GetDocument() const { return m_pDocument; }
  // The frame the view was made in (the one its document's frames are).
  CWnd* GetParentFrame() const { return m_pFrame; }

  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
  // A document change: the hint and its object as the sender gave them.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  virtual void OnDraw(CDC* pDC) {}
  // The view became (or stopped being) the active one of its frame.
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {}
  // Scrolls by the codes of the bars (a horizontal code in the low byte, a
  // vertical one in the high byte, 0xFF for none); TRUE when it scrolled.
  virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) { return FALSE; }
  // The bar the view scrolls by: as a splitter's pane, the bar its column
  // (SB_HORZ) or row (SB_VERT) shares; null otherwise.
  CScrollBar* GetScrollBarCtrl(int nBar) const;

  void OnPaint() override;
  // With adjustOutside, the scroll bars of the view's style as well.
  void CalcWindowRect(LPRECT clientRect, UINT nAdjustType = adjustBorder) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  // Printing. The print path asks OnPreparePrinting (which calls
  // DoPreparePrinting for the printer), then OnBeginPrinting once, and for
  // each page from the first while printing continues OnPrepareDC and
  // OnPrint; OnEndPrinting at the end. The pages go to the printer, or are
  // kept as images for the print preview.
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {}
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo) { OnDraw(pDC); }
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {}
  // The printer: Qt's print dialog (a printer or a PDF file), or the file
  // AfxSetPrintToFile names; for a preview the default printer's page.
  // FALSE when the user cancels.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  // File > Print: TRUE when at least one page went out.
  BOOL OnFilePrint();
  // The pages the print path draws, as images; FALSE when the view prints
  // nothing.
  BOOL RenderPrintPreview(std::vector<QImage>* pPages);
  // One page of the print path as an image, the pages before it laid out
  // by the view alone; FALSE when the view does not print that page.
  // *pbLast: the view knows it for its last.
  BOOL RenderPreviewPage(UINT nPage, QImage* pImage, BOOL* pbLast);
  // The print preview of pPrintView (null: this view) under the dialog bar
  // of the template nIDResource (CPreviewView.h); FALSE when the view prints
  // nothing or the preview cannot be made.
  BOOL DoPrintPreview(UINT nIDResource, CView* pPrintView = nullptr);

 protected:
  void PostNcDestroy() override { delete this; }

  CDocument* m_pDocument = nullptr;
  CWnd* m_pFrame = nullptr;
  friend class CDocument;
};
