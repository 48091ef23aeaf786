/*
 * Shows page images that were drawn beforehand, one at a time, in a single window shared by all
 * callers. Show creates that window or refills the open one; the buttons then change the page
 * index or call back into the view. The window owns itself: closing it destroys it, and the last
 * message deletes the object and clears the shared pointer.
 */
#include "CEventViewPreview.h"

#include <QPainter>

#include "CEventView.h"
#include "CMDIFrameWnd.h"
#include "CWinApp.h"
#include "EventListRes.h"

namespace {
CEventViewPreview* g_pPreview = nullptr;
constexpr int kBarHeight = 28;
const char* const kButtonTexts[5] = {"&Print...", "&Next Page", "Pre&v Page", "&Configure...", "&Close"};
}  // namespace

CEventViewPreview* CEventViewPreview::Current() { return g_pPreview; }

CEventViewPreview* CEventViewPreview::Show(CWnd* pFrame, CEventView* pView, const std::vector<QImage>& pages) {
  if (!g_pPreview) {
    auto* p = new CEventViewPreview;
    CWnd* parent = nullptr;
    if (auto* main = AfxGetApp() ? dynamic_cast<CMDIFrameWnd*>(AfxGetApp()->m_pMainWnd) : nullptr)
      parent = main->GetClientWindow();
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME : WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    if (!p->CreateEx(0, "CEventViewPreview", "Print Preview", style, CRect(0, 0, 640, 800), parent, 0)) {
      delete p;
      return nullptr;
    }
    // The ids count up from IDC_PREVIEW_PRINT, so the order of the button texts must match the
    // order of the enum.
    for (int i = 0; i < 5; i++)
      p->m_buttons[i].Create("BUTTON", kButtonTexts[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                             CRect(4 + i * 100, 2, 100 + i * 100, kBarHeight - 2), p, IDC_PREVIEW_PRINT + i);
    // Set once creation has succeeded, so after a failure the next call tries again.
    g_pPreview = p;
  }
  g_pPreview->m_pView = pView;
  g_pPreview->m_pages = pages;
  g_pPreview->m_nPage = 0;
  g_pPreview->Invalidate();
  return g_pPreview;
}

BOOL CEventViewPreview::OnCommand(WPARAM w, LPARAM l) {
  switch (LOWORD(w)) {
    case IDC_PREVIEW_PRINT:
      if (m_pView) m_pView->OnFilePrint();
      return TRUE;
    case IDC_PREVIEW_NEXT:
      if (m_nPage + 1 < GetPageCount()) m_nPage++, Invalidate();
      return TRUE;
    case IDC_PREVIEW_PREV:
      if (m_nPage > 0) m_nPage--, Invalidate();
      return TRUE;
    case IDC_PREVIEW_CONFIGURE:
      if (m_pView) {
        m_pView->OnConfigurePrintFont();
        std::vector<QImage> pages;
        if (m_pView->RenderPrintPreview(&pages)) {
          m_pages = pages;
          // A new font can change the number of pages. On index 4 of 5 pages, a new set of 3 moves
          // the index to 2.
          m_nPage = std::min(m_nPage, GetPageCount() - 1);
        }
        Invalidate();
      }
      return TRUE;
    case IDC_PREVIEW_CLOSE: DestroyWindow(); return TRUE;
    default: return CWnd::OnCommand(w, l);
  }
}

void CEventViewPreview::OnSize(UINT type, int cx, int cy) { Invalidate(); }

void CEventViewPreview::OnPaint() {
  CRect r;
  GetClientRect(&r);
  {
    // The inner block ends the paint before the page is drawn straight into the backing image, so
    // the grey fill lies underneath.
    CPaintDC dc(this);
    dc.FillSolidRect(&r, RGB(128, 128, 128));
  }
  if (m_pages.empty()) return;
  // The page scaled to the window below the bar, its shape kept.
  const QImage& page = m_pages[(size_t)m_nPage];
  // Leaves a margin of 8 pixels on each side. In a client area of 640 x 800 the room is 624 x 756,
  // and a page of 600 x 800 becomes 567 x 756, drawn at (36, 36).
  const int w = r.Width() - 16, h = r.Height() - kBarHeight - 16;
  QImage* img = AfxBackingImage();
  if (w <= 0 || h <= 0 || page.isNull() || !img) return;
  const QImage shown = page.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  {
    QPainter p(img);
    p.drawImage((r.Width() - shown.width()) / 2, kBarHeight + 8, shown);
  }
  AfxShowBacking();
}

// The object deletes itself here, so it must come from new and nothing may use it afterwards.
void CEventViewPreview::PostNcDestroy() {
  if (g_pPreview == this) g_pPreview = nullptr;
  delete this;
}
