// A view that is a multi-line edit control: the view's own window is the
// edit, so its message handlers see the control's keys first and the
// control does the rest (Default). Positions count a line break as two
// characters.
#pragma once

#include "CView.h"

class CEditView : public CView {
  DECLARE_DYNCREATE(CEditView)
 public:
  CEditView();
  ~CEditView() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  void GetSel(int& start, int& end) const;
  void SetSel(int start, int end) { SendMessage(EM_SETSEL, (WPARAM)start, (LPARAM)end); }
  void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, (WPARAM)canUndo, (LPARAM)text); }
  int LineFromChar(int index = -1) { return (int)SendMessage(EM_LINEFROMCHAR, (WPARAM)index); }
  int LineIndex(int line = -1) { return (int)SendMessage(EM_LINEINDEX, (WPARAM)line); }
  // At most max characters of the line, without a terminator.
  int GetLine(int line, LPSTR buffer, int max);
  BOOL SetTabStops(int dialogUnits) { return (BOOL)SendMessage(EM_SETTABSTOPS, 1, (LPARAM)&dialogUnits); }
  void ScrollCaret() { SendMessage(EM_SCROLLCARET); }
  // The whole text, line breaks as "\r\n".
  CString GetText() const;
};
