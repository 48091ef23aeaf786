/*
 * Rearranges a property sheet once the base class has laid it out: it measures page and tab in
 * client coordinates, moves page and buttons, and then fits the window around them. The painter is
 * attached last, to the finished layout. Closing by OK or Cancel stores the active page as the
 * next start page.
 */
#include "CGenPropertySheet.h"

#include <QWidget>
#include <algorithm>

#include "CDialogPainter.h"

CGenPropertySheet::CGenPropertySheet(LPCSTR caption, CWnd* parent, UINT firstPage)
    : CPropertySheet(caption, parent, firstPage) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
}

BOOL CGenPropertySheet::OnInitDialog() {
  BOOL result = CPropertySheet::OnInitDialog();
  // Gaps: 4 horizontal dialog units, half the base height (4 vertical units).
  int hgap = MulDiv(4, m_baseX, 4), vgap = m_baseY / 2;
  CRect sheet, page, tab;
  GetWindowRect(&sheet);
  CPropertyPage* active = GetActivePage();
  CWnd* tabCtl = GetTabControl();
  // Without a page or a tab control there is nothing to measure, and the sheet keeps the base
  // layout and gets no painter.
  if (!active || !tabCtl) return result;
  active->GetWindowRect(&page);
  ScreenToClient(&page);
  tabCtl->GetWindowRect(&tab);
  ScreenToClient(&tab);
  int colX, colTop;
  if (GetPageCount() == 1) {
    if (m_strCaption.IsEmpty()) {
      m_strCaption = active->GetCaption();
      SetWindowText(m_strCaption);
    }
    // The height the tab takes above the page: with the tab at 7 and the page at 29, page and
    // sheet bottom both move up by 22.
    int up = page.top - tab.top;
    tabCtl->MoveWindow(0, 0, 0, 0);
    tabCtl->ShowWindow(SW_HIDE);
    page.OffsetRect(0, -up);
    sheet.bottom -= up;
    colX = page.right;
    colTop = page.top;
  } else {
    colX = std::max(page.right, tab.right);
    colTop = std::min(page.top, tab.top);
  }
  if (GetExStyle() & WS_EX_TOOLWINDOW) {
    int dx = tab.left - 1, dy = tab.top - 1;
    page.OffsetRect(-dx, -dy);
    sheet.right -= dx;
    sheet.bottom -= dy;
    tabCtl->MoveWindow(1, 1, tab.Width(), tab.Height());
  } else {
    int y = colTop, right = 0, tallest = 0;
    for (int id : {IDOK, IDCANCEL, IDHELP}) {
      CWnd* b = GetDlgItem(id);
      if (!b) continue;
      CRect r;
      b->GetWindowRect(&r);
      ScreenToClient(&r);
      b->MoveWindow(colX + hgap, y, r.Width(), r.Height());
      y += r.Height() + vgap;
      right = std::max(right, colX + hgap + (int)r.Width());
      tallest = std::max(tallest, (int)r.Height());
    }
    sheet.right = sheet.left + right + page.left;
    // The buttons have left their row below the page, so its height and one gap are taken off the
    // sheet.
    sheet.bottom -= tallest + vgap;
  }
  active->MoveWindow(&page);
  // Pages without a window are skipped; pages that have one must match the active page's new
  // place.
  for (int i = 0; i < GetPageCount(); ++i)
    if (GetPage(i) != active && GetPage(i)->m_hWnd) GetPage(i)->MoveWindow(&page);
  if (QWidget* w = AfxGetWidget()) w->setFixedSize(sheet.Width(), sheet.Height());
  MoveWindow(&sheet);
  m_pPainter = new CDialogPainter;
  m_pPainter->Attach(this);
  return result;
}

BOOL CGenPropertySheet::OnCommand(WPARAM w, LPARAM l) {
  UINT id = LOWORD(w);
  // Stored before the base call, which may close the sheet; an active index of -1 becomes page 0.
  if (id == IDOK || id == IDCANCEL) m_psh.nStartPage = (UINT)std::max(GetActiveIndex(), 0);
  return CPropertySheet::OnCommand(w, l);
}

void CGenPropertySheet::OnDestroy() {
  delete m_pPainter;
  m_pPainter = nullptr;
  CWnd::OnDestroy();
}

CGenPropertySheet::~CGenPropertySheet() {
  delete m_pPainter;
  m_pPainter = nullptr;
}
