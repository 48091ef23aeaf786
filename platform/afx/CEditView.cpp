/*
 * Turns the view's window into a multi-line edit control and wraps the control's messages in typed
 * calls.
 */
#include "CEditView.h"

#include <algorithm>
#include <vector>

#include "AfxCtrl.h"

IMPLEMENT_DYNCREATE(CEditView, CView)

CEditView::CEditView() = default;
CEditView::~CEditView() = default;

BOOL CEditView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.lpszClass = "EDIT";
  cs.style |= ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_HSCROLL | WS_VSCROLL;
  return CView::PreCreateWindow(cs);
}

void CEditView::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  const_cast<CEditView*>(this)->SendMessage(EM_GETSEL, (WPARAM)&s, (LPARAM)&e);
  start = (int)s;
  end = (int)e;
}

int CEditView::GetLine(int line, LPSTR buffer, int max) {
  // EM_GETLINE reads the buffer's size from its first WORD, so at least two bytes are needed and
  // the size is capped at 65535.
  if (!buffer || max < 2) return 0;
  *(WORD*)buffer = (WORD)std::min(max, 0xFFFF);
  return (int)SendMessage(EM_GETLINE, (WPARAM)line, (LPARAM)buffer);
}

CString CEditView::GetText() const {
  CString s;
  GetWindowText(s);
  return s;
}
