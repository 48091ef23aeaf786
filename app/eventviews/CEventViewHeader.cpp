/*
 * Paints the column titles from the same starts, widths and first visible column that the list
 * uses, so the two stay aligned. It holds no state of its own and asks the frame for the view at
 * each paint.
 */
#include "CEventViewHeader.h"

#include "CBaseApp.h"
#include "CEventView.h"
#include "CEventViewFrame.h"

namespace {
const char* const kTitles[EVL_COLUMNS] = {"", "Trk", "HMSF", "MBT", "Ch", "Kind", "Data", "", ""};
}  // namespace

BOOL CEventViewHeader::Create(CWnd* pFrame, UINT nId) {
  return CWnd::Create("CEventViewHeader", "", 0x50000000, CRect(0, 0, 0, 0), pFrame, nId);
}

CEventView* CEventViewHeader::GetView() const {
  auto* frame = dynamic_cast<CEventViewFrame*>(GetParent());
  return frame ? frame->GetEventView() : nullptr;
}

LPCSTR CEventViewHeader::GetColumnTitle(int c) { return c >= 0 && c < EVL_COLUMNS ? kTitles[c] : ""; }

void CEventViewHeader::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  CEventView* v = GetView();
  const int first = v ? v->m_nFirstCol : 0;
  const int W = CEventView::CharWidth();
  CFont* old = dc.SelectObject(&g_fontNormal);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  for (int c = first; c < EVL_COLUMNS; c++) {
    const int x = (EventListColumns::Start(c) - EventListColumns::Start(first)) * W + 2;
    // Width plus one character reaches the next column's start, so neighbouring boxes meet. The
    // first column's box starts at -1 and the last one runs to the window's right edge, leaving no
    // gap at either side.
    CRect box(c == 0 ? -1 : x, 0, c == EVL_COLUMNS - 1 ? client.right : x + (EventListColumns::Width(c) + 1) * W,
              client.bottom);
    dc.Draw3dRect(&box, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    CRect text = box;
    text.DeflateRect(1, 1);
    dc.DrawText(kTitles[c], -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // The shared font must be out of the device context before the context is released.
  dc.SelectObject(old);
}
