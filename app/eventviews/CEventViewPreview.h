// The event list's print preview: the pages its print path draws, shown one
// at a time in a window of the main window's MDI client (a top-level window
// without one), under a bar with Print, Next Page, Prev Page, Configure...
// (the print font, after which the pages are drawn again) and Close.
#pragma once

#include <QImage>
#include <vector>

#include "CWnd.h"

class CEventView;

class CEventViewPreview : public CWnd {
 public:
  // Opens the preview of the view's pages (or brings the open one forward
  // with the new pages).
  static CEventViewPreview* Show(CWnd* pFrame, CEventView* pView, const std::vector<QImage>& pages);
  // The open preview, null when there is none.
  static CEventViewPreview* Current();

  int GetPage() const { return m_nPage; }
  int GetPageCount() const { return (int)m_pages.size(); }
  const QImage& GetPageImage(int i) const { return m_pages[(size_t)i]; }

  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  void PostNcDestroy() override;

  enum { IDC_PREVIEW_PRINT = 1, IDC_PREVIEW_NEXT, IDC_PREVIEW_PREV, IDC_PREVIEW_CONFIGURE, IDC_PREVIEW_CLOSE };

 private:
  CEventView* m_pView = nullptr;
  std::vector<QImage> m_pages;
  int m_nPage = 0;
  CWnd m_buttons[5];
};
