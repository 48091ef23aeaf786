// The in-place editor that list and grid views put over a cell to edit one
// typed value. Edit runs its own loop until the user accepts or cancels,
// converts the text back into the value and tells the caller, by the end
// key, how the edit ended (Tab, Enter, arrows ...) so that it can move on.
#pragma once

#include <functional>

#include "CPropEditCtrl.h"

class CBaseDocument;
class CSeq;

class CCellPropEditCtrl : public CPropEditCtrl {
public:
  CCellPropEditCtrl(CBaseDocument* doc, CProperty* prop);

  // TRUE when a new value was accepted and stored in the property. Spin
  // mode 0 has no spin, 1 narrows the edit for it, 2 puts it beside.
  BOOL Edit(CWnd* parent, const RECT& cell, DWORD style, UINT firstChar, int spinMode, CFont* font, UINT id);

  BOOL PreTranslateMessage(MSG* msg) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKillFocus(CWnd* next) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  void OnSpun() override {
    if (m_onSpin) m_onSpin(this);
  }

  // Told of every step of the spin while the editor is open.
  std::function<void(CCellPropEditCtrl*)> m_onSpin;

  // Runs once inside the edit loop (tests drive the editor from it).
  static std::function<void(CCellPropEditCtrl*)> s_loopHook;

  CBaseDocument* m_pDoc;
  CSeq* m_pSeq;
  BOOL m_bDone = FALSE;
  BOOL m_bAccept = FALSE;
  UINT m_nEndKey = 0;
  BOOL m_bPlainWordKeys = FALSE;

private:
  void EndAccept(UINT key);
  void Cancel();
  BOOL IsLyric() const;
};
