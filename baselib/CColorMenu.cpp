/*
 * Appends owner-drawn colour items to a menu and paints them when the system asks. Each menu item
 * carries a bare pointer to its Item record, which AppendColor allocates and DrawItem reads back
 * from itemData. The records are freed with this object, so it must live for as long as the menu
 * can be drawn.
 */
#include "CColorMenu.h"

#include "Afx.h"

CColorMenu::CColorMenu() = default;

CColorMenu::~CColorMenu() {
  Detach();
  for (Item* it : m_items) delete it;
  delete m_pFont;
}

BOOL CColorMenu::AppendColor(UINT id, COLORREF color, LPCSTR name) {
  auto* item = new Item{color, name ? name : ""};
  if (!AppendMenu(MF_OWNERDRAW, id, reinterpret_cast<LPCSTR>(item))) {
    delete item;
    return FALSE;
  }
  // Recorded only once the menu has taken it, so the destructor frees each record once.
  m_items.push_back(item);
  return TRUE;
}

void CColorMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  mis->itemWidth = kItemWidth;
  mis->itemHeight = kItemHeight;
}

void CColorMenu::DrawItem(DRAWITEMSTRUCT* dis) {
  auto* item = reinterpret_cast<Item*>(dis->itemData);
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!item || !dc) return;
  const CRect rc(dis->rcItem);
  const CRect check(rc.left, rc.top, 16, rc.bottom);
  CRect swatch = rc;
  swatch.left += 26;
  if (!m_pFont) {
    NONCLIENTMETRICS ncm{};
    ncm.cbSize = sizeof ncm;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    m_pFont = new CFont;
    m_pFont->CreateFontIndirect(&ncm.lfMenuFont);
  }
  CFont* old = dc->SelectObject(m_pFont);
  dc->TextOut(16, rc.top, item->name);
  // The name is drawn first, so the swatch, starting 26 pixels in, covers any part of it that
  // reaches that far.
  if (dis->itemAction & ODA_DRAWENTIRE) dc->FillSolidRect(&swatch, item->color);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  if (selected && (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    // For example, a swatch of (255, 128, 0) gets a frame of (0, 127, 255).
    COLORREF inverse = RGB(255 - GetRValue(item->color), 255 - GetGValue(item->color), 255 - GetBValue(item->color));
    dc->Draw3dRect(&swatch, inverse, inverse);
  } else if (!selected && (dis->itemAction & ODA_SELECT)) {
    dc->Draw3dRect(&swatch, item->color, item->color);   // takes the selection frame away
  }
  if (dis->itemState & ODS_CHECKED) {
    dc->FillSolidRect(&check, GetSysColor(COLOR_MENU));
    CPen pen(PS_SOLID, 2, GetSysColor(COLOR_MENUTEXT));
    CPen* oldPen = dc->SelectObject(&pen);
    dc->MoveTo(rc.left + 2, rc.top + 8);
    dc->LineTo(rc.left + 5, rc.top + 11);
    dc->LineTo(rc.left + 11, rc.top + 5);
    // The pen must be out of the device context before it is destroyed at the end of this block.
    dc->SelectObject(oldPen);
  }
  dc->SelectObject(old);
}
