// A tool-tip control: the tips of a window's controls, shown by the toolkit
// while the control's tool tip is active. A tool is a whole control with its
// text, or a rectangle of a control (client coordinates) with an id and its
// text, whose tip shows while the pointer is inside it; deactivating hides
// every tip of this control until it is activated.
//
// A control's tip given as LPSTR_TEXTCALLBACK is asked of the control's
// parent each time it is about to be shown (WM_NOTIFY TTN_GETDISPINFO, the
// control's HWND as idFrom, TTF_IDISHWND): an owner whose tip follows a
// value that changes often says so once, and formats the text only when
// someone looks.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "CWnd.h"

class QObject;

constexpr UINT TTN_FIRST = (UINT)-520;
constexpr UINT TTN_GETDISPINFOA = TTN_FIRST - 0;
#define TTN_GETDISPINFO TTN_GETDISPINFOA
#define TTN_NEEDTEXT TTN_GETDISPINFOA
constexpr UINT TTF_IDISHWND = 0x0001;

// What TTN_GETDISPINFO carries: the owner writes the text into szText, or
// points lpszText at a text of its own that lives on after the answer.
struct NMTTDISPINFO {
  NMHDR hdr;
  LPSTR lpszText;
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
typedef NMTTDISPINFO TOOLTIPTEXT;

class CToolTipCtrl : public CWnd {
public:
  CToolTipCtrl();
  ~CToolTipCtrl() override;

  BOOL Create(CWnd* parent, DWORD style = 0);
  // The control's tip (LPSTR_TEXTCALLBACK: asked when shown); TRUE. Given
  // again as a callback, a callback tool stays as it is.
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
  // The text shown for the control now (empty while inactive); a callback
  // tool's is asked of its owner as when it is shown.
  CString GetShownText(CWnd* control) const;
  // The text shown with the pointer at a client point of the control: the
  // rectangle tool's there, else the control's own (empty while inactive).
  CString GetTextAt(CWnd* control, CPoint point) const;

private:
  struct SRectTool {
    CRect rc;
    std::string text;
  };
  struct STool {
    std::string text;
    bool callback = false;
  };
  class CFilter;
  // Every tool's text onto its control (or none while inactive); ApplyTo
  // one tool's alone (a callback tool's widget has none: the filter asks).
  void Apply();
  void ApplyTo(HWND h, const STool& tool) const;
  // A callback tool's text from the control's parent.
  CString AskText(HWND h) const;
  // The filter onto the control's widgets that need it (the client widget
  // for rectangle tools, the control's own for a callback tip), off the rest.
  void Refilter(HWND h);
  std::unordered_map<HWND, STool> m_tools;
  std::map<HWND, std::map<UINT_PTR, SRectTool>> m_rectTools;
  std::unique_ptr<QObject> m_filter;
  BOOL m_bActive = TRUE;
};
