// Command targets and command-user-interface updates. A target keeps its own
// table of command handlers and update handlers by command id (the message
// map of the class library, as plain entries a constructor adds).
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "CObject.h"
#include "CString.h"

class CCmdUI;
class CWnd;

constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

class CCmdTarget : public CObject {
public:
  ~CCmdTarget() override = default;

  // Routes a command (code CN_COMMAND, or a control's notification code) or
  // an update (CN_UPDATE_COMMAND_UI with the CCmdUI as extra). TRUE when
  // this target handled it.
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo);

  void OnCommandId(UINT id, std::function<void()> fn) { m_commands[key(id, CN_COMMAND)] = std::move(fn); }
  void OnCommandRange(UINT first, UINT last, std::function<void(UINT)> fn);
  void OnControlNotify(UINT id, int code, std::function<void()> fn) { m_commands[key(id, code)] = std::move(fn); }
  void OnUpdateCommandUI(UINT id, std::function<void(CCmdUI*)> fn) { m_updates[id] = std::move(fn); }
  // An update handler for every id of first..last (the handler reads the
  // id from the CCmdUI); single-id handlers are asked first.
  void OnUpdateCommandUIRange(UINT first, UINT last, std::function<void(CCmdUI*)> fn);
  // Whether an update handler (single or range) answers the id.
  BOOL HasUpdateHandler(UINT id) const;

private:
  static long long key(UINT id, int code) { return ((long long)code << 32) | id; }
  std::map<long long, std::function<void()>> m_commands;
  std::map<UINT, std::function<void(CCmdUI*)>> m_updates;
  struct Range { UINT first, last; std::function<void(UINT)> fn; };
  std::vector<Range> m_ranges;
  struct UpdateRange { UINT first, last; std::function<void(CCmdUI*)> fn; };
  std::vector<UpdateRange> m_updateRanges;
};

// The state of one command's user interface (a menu item, a tool-bar button
// or a control of a dialog bar) handed to the update handlers.
class CCmdUI {
public:
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CWnd* m_pOther = nullptr;        // the control, when the command is one
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;
  CString m_strText;
  BOOL m_bTextChanged = FALSE;

  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
  virtual void SetText(LPCSTR text);
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Asks the target's handlers; with no handler the command is disabled
  // when asked to be. TRUE when a handler answered.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};
