// A tool-tip control: the tips of a window's controls, shown by the toolkit
// while the control's tool tip is active. Tools are controls, each with its
// text; deactivating hides every tip of this control until it is activated.
#pragma once

#include <map>
#include <string>

#include "CWnd.h"

class CToolTipCtrl : public CWnd {
public:
  CToolTipCtrl() = default;
  ~CToolTipCtrl() override;

  BOOL Create(CWnd* parent, DWORD style = 0);
  // The control's tip; TRUE.
  BOOL AddTool(CWnd* control, LPCSTR text);
  // The control is no tool any more: its tip goes.
  void DelTool(CWnd* control);
  void Activate(BOOL active);
  BOOL IsActive() const { return m_bActive; }
  // The text shown for the control now (empty while inactive).
  CString GetShownText(CWnd* control) const;

private:
  void Apply();
  std::map<HWND, std::string> m_tools;
  BOOL m_bActive = TRUE;
};
