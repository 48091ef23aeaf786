// The base of the program's property sheets: no Apply button, a Help
// button, and OK, Cancel and Help in a column at the right of the page; a
// sheet of one page shows no tab. The sheet reopens on the page it was on.
#pragma once

#include "Afx.h"

class CDialogPainter;

class CGenPropertySheet : public CPropertySheet {
public:
  CGenPropertySheet(LPCSTR caption, CWnd* parent = nullptr, UINT firstPage = 0);
  // The painter goes with the object, also when the window outlives the
  // class's own destruction handling.
  ~CGenPropertySheet() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnContextMenu(CWnd*, CPoint) override {}   // a right click does nothing
  void OnDestroy() override;

  CDialogPainter* m_pPainter = nullptr;
};
