// The popup of fret numbers the staff view opens on a tablature note: one
// owner-drawn item per fret 0 .. frets (command ID_TAB_FRET_FIRST + fret),
// in columns of (frets + 4) / 4 items.
#pragma once

#include <vector>

#include "CMenu.h"

class CTabMenu : public CMenu {
 public:
  enum { FirstCommand = 33288 };
  // Item cells, pixels.
  enum { ItemWidth = 28, ItemHeight = 18 };

  CTabMenu() = default;
  ~CTabMenu() override;

  BOOL Build(int nFrets);
  int GetColumnLength() const { return m_nColumn; }
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  void DrawItem(DRAWITEMSTRUCT* dis) override;

 private:
  std::vector<int> m_Frets;
  int m_nColumn = 0;
};
