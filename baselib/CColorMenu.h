// A pop-up menu of colour swatches: each item is drawn by the menu itself as
// its colour (with the name under it, at the left), a frame in the inverse
// colour while selected and a tick while checked.
#pragma once

#include <vector>

#include "CMenu.h"
#include "CString.h"

class CFont;

class CColorMenu : public CMenu {
public:
  CColorMenu();
  // The handle stays: the menu goes with the pop-up that holds it.
  ~CColorMenu() override;

  // An owner-drawn item whose data is the colour's record; FALSE (and no
  // record kept) when the item cannot be appended.
  BOOL AppendColor(UINT id, COLORREF color, LPCSTR name);
  void DrawItem(DRAWITEMSTRUCT* dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

  static constexpr int kItemWidth = 42, kItemHeight = 16;

private:
  struct Item {
    COLORREF color;
    CString name;
  };
  std::vector<Item*> m_items;
  CFont* m_pFont = nullptr;   // the menu font, made on first use
};
