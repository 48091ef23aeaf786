// A list box whose items carry a check box each, drawn by the list (the
// control has LBS_OWNERDRAWFIXED and LBS_HASSTRINGS). A click on an item's
// box toggles it; the space bar toggles the caret item, and in a list of
// several selected items gives every selected item the caret item's new
// state. The checks live beside the items: items are added, inserted and
// removed through this class.
#pragma once

#include <vector>

#include "AfxCtrl.h"

class CCheckListBox : public CListBox {
public:
  enum { Unchecked = 0, Checked = 1 };

  int AddString(LPCSTR s);
  int InsertString(int i, LPCSTR s);
  int DeleteString(UINT i);
  void ResetContent();

  void SetCheck(int i, int nCheck);
  // -1 for an index outside the list.
  int GetCheck(int i) const;
  // The box's square at the left of an item's rectangle.
  static CRect CheckBoxRect(const RECT& rcItem);

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;

protected:
  // The item's box toggled by the user; the owner hears CLBN_CHKCHANGE.
  void ToggleByUser(int i, int nCheck);

private:
  std::vector<int> m_checks;
};

// The notification code a check list sends its owner when the user
// changes a check.
constexpr UINT CLBN_CHKCHANGE = 40;
