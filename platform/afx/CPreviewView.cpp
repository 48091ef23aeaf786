/*
 * Shows a view's printed pages in a frame that holds a dialog bar and a page pane.
 * CView::DoPrintPreview renders page 1 before any window exists, then builds the frame and
 * publishes its pane in g_pPreview. From there SetCurrentPage asks the view for each new page
 * image, and OnPaint only scales the image kept. Commands from the bar and the pane's keys meet in
 * CPreviewFrame::OnCmdMsg, which turns the page, closes, prints or passes them to the view.
 */
#include "CPreviewView.h"

#include <QPainter>

#include <algorithm>

#include "AfxMsg.h"
#include "CDC.h"
#include "CDialogBar.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "CView.h"
#include "CWinApp.h"

namespace {
// Not an owner: it points at the pane inside a CPreviewFrame. It is set once that frame is fully
// built and cleared before the frame deletes itself.
CPreviewView* g_pPreview = nullptr;
}  // namespace

// The preview's frame: the dialog bar on top, the page pane in the rest.
// The bar's own buttons are answered here; the bar's other controls go to
// the view that prints.
class CPreviewFrame : public CMDIChildWnd {
public:
  CDialogBar m_bar;
  CPreviewView m_pane;

  // A call with handlerInfo set only asks whether the command has a handler, so the preview's own
  // cases answer TRUE without acting.
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override {
    CView* view = m_pane.m_pPrintView;
    const BOOL update = code == CN_UPDATE_COMMAND_UI;
    auto* ui = update ? static_cast<CCmdUI*>(extra) : nullptr;
    switch (id) {
      case AFX_ID_PREVIEW_NEXT:
        if (update) ui->Enable(!m_pane.m_bLast);
        else if (!handlerInfo && !m_pane.m_bLast) m_pane.SetCurrentPage(m_pane.m_nPage + 1);
        return TRUE;
      case AFX_ID_PREVIEW_PREV:
        if (update) ui->Enable(m_pane.m_nPage > 1);
        else if (!handlerInfo && m_pane.m_nPage > 1) m_pane.SetCurrentPage(m_pane.m_nPage - 1);
        return TRUE;
      case AFX_ID_PREVIEW_CLOSE:
        if (update) ui->Enable(TRUE);
        else if (!handlerInfo) PostMessage(WM_CLOSE);
        return TRUE;
      case AFX_ID_PREVIEW_PRINT:
      case ID_FILE_PRINT:
        if (update) {
          ui->Enable(view != nullptr);
        } else if (!handlerInfo && view) {
          // The preview goes first; the view's frame then prints as its own
          // Print command does.
          CWnd* target = view->GetParentFrame() ? view->GetParentFrame() : view;
          // Posted rather than done here, so this handler has returned before OnClose destroys the
          // frame, which deletes itself.
          PostMessage(WM_CLOSE);
          target->PostMessage(WM_COMMAND, ID_FILE_PRINT, 0);
        }
        return TRUE;
      default: break;
    }
    if (view && m_bar.m_hWnd && m_bar.GetDlgItem((int)id)) {
      // The view's handler may close this preview or start another, so Refresh runs only if
      // g_pPreview still names this pane.
      const BOOL done = view->OnCmdMsg(id, code, extra, handlerInfo);
      // What prints may have changed.
      if (done && code == CN_COMMAND && !handlerInfo && g_pPreview == &m_pane) m_pane.Refresh();
      return done;
    }
    return CMDIChildWnd::OnCmdMsg(id, code, extra, handlerInfo);
  }
  void OnClose() override { DestroyWindow(); }
  void OnSize(UINT, int, int) override { RecalcLayout(); }

protected:
  // The frame comes from new and frees itself here. Bar and pane are its members and go with it,
  // which is why the pane's own PostNcDestroy does nothing.
  void PostNcDestroy() override {
    if (g_pPreview == &m_pane) g_pPreview = nullptr;
    m_pane.m_pPrintView = nullptr;
    delete this;
  }
};

CPreviewView::CPreviewView() = default;
CPreviewView::~CPreviewView() = default;

CPreviewView* CPreviewView::GetCurrent() { return g_pPreview; }

CFrameWnd* CPreviewView::GetPreviewFrame() const { return dynamic_cast<CFrameWnd*>(GetParent()); }

CDialogBar* CPreviewView::GetToolBar() const {
  auto* f = dynamic_cast<CPreviewFrame*>(GetParent());
  return f ? &f->m_bar : nullptr;
}

// Renders into locals first, so a page the view refuses leaves image, number and last-page flag as
// they were.
BOOL CPreviewView::SetCurrentPage(UINT nPage) {
  if (!m_pPrintView || nPage < 1) return FALSE;
  QImage page;
  BOOL last = FALSE;
  if (!m_pPrintView->RenderPreviewPage(nPage, &page, &last)) return FALSE;
  m_page = page;
  m_nPage = nPage;
  m_bLast = last;
  if (m_hWnd) Invalidate(FALSE);
  // The bar's buttons follow the page at once.
  if (auto* f = dynamic_cast<CPreviewFrame*>(GetParent())) f->m_bar.OnUpdateCmdUI(f, TRUE);
  return TRUE;
}

void CPreviewView::Refresh() {
  // The pages up to the one shown, as the view now lays them out: it may
  // end earlier than before.
  const UINT want = m_nPage;
  // want is a copy because SetCurrentPage changes m_nPage. With page 5 showing and only 3 pages
  // left, pages 1, 2 and 3 are rendered and the loop ends at 3 on m_bLast. If page 1 already
  // fails, the preview closes.
  BOOL any = FALSE;
  for (UINT p = 1; p <= want; p++) {
    if (!SetCurrentPage(p)) break;
    any = TRUE;
    if (m_bLast) break;
  }
  if (!any) Close();
}

// The pane is freed together with its frame, so nothing of it may be used once this returns.
void CPreviewView::Close() {
  if (CWnd* f = GetParent()) f->DestroyWindow();
}

void CPreviewView::OnSize(UINT, int, int) { Invalidate(FALSE); }

void CPreviewView::OnKeyDown(UINT ch, UINT, UINT) {
  CWnd* f = GetParent();
  if (!f) return;
  const UINT id = ch == VK_ESCAPE ? AFX_ID_PREVIEW_CLOSE
                  : ch == VK_NEXT ? AFX_ID_PREVIEW_NEXT
                  : ch == VK_PRIOR ? AFX_ID_PREVIEW_PREV
                                   : 0;
  // Sent through the frame so that the keys obey the same page limits as the buttons: Page Down on
  // the last page does nothing.
  if (id) f->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

void CPreviewView::OnPaint() {
  BOOL erase = FALSE;
  AfxBeginPaint(&erase);
  CRect r;
  GetClientRect(&r);
  QImage* img = AfxBackingImage();
  if (img) {
    QPainter p(img);
    p.fillRect(QRect(0, 0, r.Width(), r.Height()), QColor(128, 128, 128));
    // The page scaled to the pane with a margin, its shape kept, on a
    // shadow.
    const int m = 8, w = r.Width() - 2 * m, h = r.Height() - 2 * m;
    // A pane of 416 x 616 leaves 400 x 600, so a page of 2000 x 2800 is shown at 400 x 560 with
    // its corner at (8, 8). A pane 16 pixels wide or less leaves no room and stays grey.
    if (w > 0 && h > 0 && !m_page.isNull()) {
      const QImage shown = m_page.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      const int x = (r.Width() - shown.width()) / 2, y = m;
      p.fillRect(x + 3, y + 3, shown.width(), shown.height(), Qt::black);
      p.drawImage(x, y, shown);
      p.setPen(Qt::black);
      p.drawRect(x - 1, y - 1, shown.width() + 1, shown.height() + 1);
    }
  }
  AfxEndPaint();
}

BOOL CView::DoPrintPreview(UINT nIDResource, CView* pPrintView) {
  if (!pPrintView) pPrintView = this;
  // The old preview goes before page 1 is rendered, so it is gone even when this call returns
  // FALSE.
  if (g_pPreview) g_pPreview->Close();
  QImage first;
  BOOL last = FALSE;
  if (!pPrintView->RenderPreviewPage(1, &first, &last)) return FALSE;
  // The MDI client the view stands in (lent there for the preview), else the main frame's.
  CMDIFrameWnd* main = nullptr;
  if (CWnd* parent = pPrintView->GetParent()) main = dynamic_cast<CMDIFrameWnd*>(parent->GetParent());
  if (!main && AfxGetApp()) main = dynamic_cast<CMDIFrameWnd*>(AfxGetApp()->m_pMainWnd);
  auto* frame = new CPreviewFrame;
  CRect rc(0, 0, 640, 800);
  BOOL made = FALSE;
  if (main && main->GetClientWindow()) {
    main->GetClientWindow()->GetClientRect(&rc);
    made = frame->Create(nullptr, "Print Preview", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, rc, main);
  } else {
    made = frame->CFrameWnd::Create(nullptr, "Print Preview", WS_OVERLAPPEDWINDOW, rc);
  }
  // Without a window no PostNcDestroy will come, so the frame is deleted by hand. After this point
  // DestroyWindow frees it.
  if (!made) {
    delete frame;
    return FALSE;
  }
  if (!frame->m_bar.Create(frame, nIDResource, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_PREVIEW_BAR) ||
      !frame->m_pane.Create("AfxPreviewView", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame, AFX_IDW_PANE_FIRST)) {
    frame->DestroyWindow();
    return FALSE;
  }
  // Filled in directly, since page 1 is already rendered and SetCurrentPage would render it again.
  frame->m_pane.m_pPrintView = pPrintView;
  frame->m_pane.m_page = first;
  frame->m_pane.m_nPage = 1;
  frame->m_pane.m_bLast = last;
  g_pPreview = &frame->m_pane;
  frame->RecalcLayout();
  frame->ShowWindow(SW_SHOW);
  frame->m_bar.OnUpdateCmdUI(frame, TRUE);
  frame->m_pane.SetFocus();
  return TRUE;
}

// The pane keeps a bare pointer to its view, so this must run before that view goes. The preview
// of another view is left alone.
void AfxEndPrintPreviewOf(CView* pView) {
  if (g_pPreview && g_pPreview->GetPrintView() == pView) g_pPreview->Close();
}
