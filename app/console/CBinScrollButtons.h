// The parts both kinds of effects bin share: the two arrow buttons at the
// bin's right corners (scroll down: id 0x8000, bitmap 393 at the bottom;
// scroll up: id 0x8001, bitmap 402 at the top), hidden until the rows no
// longer fit, and the row tips (one tool per laid-out row, ids from 0x8000,
// or one tool over the whole empty bin with "Right click to patch an
// effect").
#pragma once

#include <functional>
#include <vector>

#include "CChkBit.h"
#include "CString.h"
#include "CToolTipCtrl.h"

class CDC;

class CBinScrollButtons {
public:
  enum { ID_DOWN = 0x8000, ID_UP = 0x8001 };

  CBinScrollButtons();
  // Both buttons, hidden, with the bin as parent; they stay enabled.
  BOOL Create(CWnd* pBin);
  // Each button is the arrow bitmap's size plus the system's edge width.
  static CSize ButtonSize();
  // The up button at the top right corner, the down button at the bottom
  // right corner of a bin's client area of that size.
  void Place(int cx, int cy);
  void Show(BOOL bShow);
  BOOL IsShown() const;
  CChkBit& Down() { return m_down; }
  CChkBit& Up() { return m_up; }

private:
  CChkBit m_down, m_up;
};

// A row's rectangle (client coordinates) and its tip.
struct SBinRowTip {
  CRect rc;
  CString text;
};

// Replaces the bin's row tools: the empty bin's one over the whole client
// area, else one per row, its text cut to 79 characters. nTools holds how
// many row tools the bin has.
void LayBinRowTips(CToolTipCtrl& tip, CWnd* pBin, const std::vector<SBinRowTip>& rows, int& nTools);

// The longest start of the text that fits the width (halving the length
// until it fits, then adding characters back one at a time); no ellipsis.
CString FitBinText(CDC* pDC, const CString& text, int width);

// One step of a bin's selection over its n rows, by Down (bDown) or Up, the
// keys and the arrows alike. With Ctrl held at the first step the selected
// entry becomes the moving one. Down selects the next entry and scrolls one
// row when its row ends below the client area (rowBelow); Up selects the
// previous one and scrolls back when the selection was the first visible;
// without a selection both only scroll.
void StepBinSelection(int& selected, int& firstVisible, BOOL& moving, int& movingEntry, int n, bool bDown,
                      const std::function<bool(int)>& rowBelow);
