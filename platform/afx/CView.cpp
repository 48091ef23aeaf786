/*
 * Ties a view to its document and frame, paints it, passes commands on and drives printing.
 * OnFilePrint and RenderPrintPreview share one page loop, RunPrintJob, which brackets the pages
 * with OnBeginPrinting and OnEndPrinting; RenderPreviewPage calls the same hooks for a single
 * page. Each run has its own CPrintInfo, and OnPreparePrinting must leave a printer in it before a
 * CPrinterDC is built on that printer.
 */
#include "CView.h"

#include "CPreviewView.h"

#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <memory>
#include <string>

#include "CPrintInfo.h"

#include "CSplitterWnd.h"

#include "CDocument.h"

IMPLEMENT_DYNAMIC(CView, CObject)

CView::CView() = default;

CView::~CView() {
  // A preview of this view's pages goes with it.
  AfxEndPrintPreviewOf(this);
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                   void* context) {
  auto* ctx = static_cast<CCreateContext*>(context);
  m_pFrame = ctx && ctx->m_pCurrentFrame ? ctx->m_pCurrentFrame : parent;
  // Joining comes before the window exists, so handlers that run during creation can already reach
  // the document; a failed creation therefore has to undo it.
  if (ctx && ctx->m_pCurrentDoc) ctx->m_pCurrentDoc->AddView(this);
  if (!CWnd::Create(className, windowName, style, rect, parent, id, context)) {
    // The object stays the caller's (the window never existed).
    if (m_pDocument) m_pDocument->RemoveView(this);
    return FALSE;
  }
  return TRUE;
}

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // The view's own handlers come first; the document gets only the commands they leave.
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(id, code, extra, handlerInfo);
}

CScrollBar* CView::GetScrollBarCtrl(int nBar) const {
  auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
  int row = 0, col = 0;
  if (!splitter || !splitter->IsChildPane(this, &row, &col)) return nullptr;
  return splitter->GetSharedScrollBar(nBar, nBar == SB_HORZ ? col : row);
}

// ---- printing

namespace {
std::string g_printToFile;
}  // namespace

// Null clears the path, and an empty path makes DoPreparePrinting show the print dialog.
void AfxSetPrintToFile(const char* pszPath) { g_printToFile = pszPath ? pszPath : ""; }

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  // Without a known last page the view decides; past it printing ends.
  if (pInfo && pInfo->m_nCurPage > pInfo->GetMaxPage()) pInfo->m_bContinuePrinting = FALSE;
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  if (!pInfo) return FALSE;
  pInfo->m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrinter* printer = pInfo->m_pPrinter.get();
  // A fixed page and resolution: what a page holds never depends on the
  // machine's default printer.
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setResolution(150);
  if (pInfo->m_bPreview) return TRUE;
  if (!g_printToFile.empty()) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(g_printToFile));
    return TRUE;
  }
  QPrintDialog dialog(printer, AfxGetWidget());
  // The upper bound is capped at 65535, so a larger last page still fits the dialog's int.
  dialog.setMinMax((int)pInfo->GetMinPage(), (int)std::min<UINT>(pInfo->GetMaxPage(), 0xFFFF));
  return dialog.exec() == QDialog::Accepted;
}

namespace {
// The page loop the print and preview paths share.
int RunPrintJob(CView* view, CPrintInfo& info, CPrinterDC& dc) {
  int pages = 0;
  view->OnBeginPrinting(&dc, &info);
  for (UINT page = info.GetMinPage(); page <= info.GetMaxPage(); page++) {
    info.m_nCurPage = page;
    view->OnPrepareDC(&dc, &info);
    // OnPrepareDC may have just cleared the flag, so this test must stand between it and OnPrint.
    // A view that stops at page 4 has pages 1 to 3 drawn, and the result is 3.
    if (!info.m_bContinuePrinting) break;
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    view->OnPrint(&dc, &info);
    if (info.m_bFailed) break;
    if (dc.EndPage() < 0) break;
    pages++;
  }
  view->OnEndPrinting(&dc, &info);
  // OnEndPrinting has already run, so the view can release what OnBeginPrinting set up even after
  // a failure. Returning 0 makes the callers report FALSE, however many pages were finished
  // before.
  if (info.m_bFailed) {
    dc.AbortDoc();
    return 0;
  }
  return pages;
}
}  // namespace

BOOL CView::OnFilePrint() {
  CPrintInfo info;
  if (!OnPreparePrinting(&info) || !info.GetPrinter()) return FALSE;
  CPrinterDC dc(info.GetPrinter());
  return RunPrintJob(this, info, dc) > 0;
}

BOOL CView::RenderPrintPreview(std::vector<QImage>* pPages) {
  CPrintInfo info;
  info.m_bPreview = TRUE;
  if (!OnPreparePrinting(&info) || !info.GetPrinter()) return FALSE;
  CPrinterDC dc(info.GetPrinter(), true);
  if (RunPrintJob(this, info, dc) == 0) return FALSE;
  if (pPages) *pPages = dc.GetPreviewPages();
  return TRUE;
}

BOOL CView::RenderPreviewPage(UINT nPage, QImage* pImage, BOOL* pbLast) {
  CPrintInfo info;
  info.m_bPreview = TRUE;
  if (!OnPreparePrinting(&info) || !info.GetPrinter()) return FALSE;
  if (nPage < info.GetMinPage() || nPage > info.GetMaxPage()) return FALSE;
  CPrinterDC dc(info.GetPrinter(), true);
  OnBeginPrinting(&dc, &info);
  // Views lay out the pages before the one asked for themselves.
  info.m_nCurPage = nPage;
  OnPrepareDC(&dc, &info);
  const BOOL printed = info.m_bContinuePrinting;
  if (printed) {
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    OnPrint(&dc, &info);
    dc.EndPage();
  }
  OnEndPrinting(&dc, &info);
  if (!printed || dc.GetPreviewPages().empty()) return FALSE;
  if (pImage) *pImage = dc.GetPreviewPages().front();
  // With a last page of 5, page 5 gives TRUE and page 4 FALSE. On the FALSE returns above, neither
  // output is written.
  if (pbLast) *pbLast = info.GetMaxPage() <= nPage;
  return TRUE;
}
