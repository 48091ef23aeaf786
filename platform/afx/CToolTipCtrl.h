// A tool-tip control: the tips of a window's controls, shown by the toolkit
// while the control's tool tip is active. A tool is a whole control with its
// text, or a rectangle of a control (client coordinates) with an id and its
// text, whose tip shows while the pointer is inside it; deactivating hides
// every tip of this control until it is activated.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "CWnd.h"

class QObject;

class CToolTipCtrl : public CWnd {
public:
  CToolTipCtrl();
  ~CToolTipCtrl() override;

  BOOL Create(CWnd* parent, DWORD style = 0);
  // The control's tip; TRUE.
  BOOL AddTool(CWnd* control, LPCSTR text);
  // A tool over a rectangle of the control; a tool of the same id is
  // replaced. FALSE without a control window or rectangle.
  BOOL AddTool(CWnd* control, LPCSTR text, LPCRECT rect, UINT_PTR id);
  // The control is no tool any more: its tip goes (its rectangle tools too).
  void DelTool(CWnd* control);
  // The rectangle tool of the id goes.
  void DelTool(CWnd* control, UINT_PTR id);
  void Activate(BOOL active);
  BOOL IsActive() const { return m_bActive; }
  // The text shown for the control now (empty while inactive).
  CString GetShownText(CWnd* control) const;
  // The text shown with the pointer at a client point of the control: the
  // rectangle tool's there, else the control's own (empty while inactive).
  CString GetTextAt(CWnd* control, CPoint point) const;

private:
  struct SRectTool {
    CRect rc;
    std::string text;
  };
  class CFilter;
  // Every tool's text onto its control (or none while inactive); ApplyTo
  // one tool's alone.
  void Apply();
  void ApplyTo(HWND h, const std::string& text) const;
  std::map<HWND, std::string> m_tools;
  std::map<HWND, std::map<UINT_PTR, SRectTool>> m_rectTools;
  std::unique_ptr<QObject> m_filter;
  BOOL m_bActive = TRUE;
};
