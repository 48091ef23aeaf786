// The drop-down selector of the console strips (inputs, ports, banks): a
// gradient button showing the selected item's text, and a pop-up menu of
// items, each with a 32-bit value of the owner's. Items past a screen's
// height of menu lines go into further columns. The parent hears, by
// SendMessage of WM_COMMAND with the menu button's window as lParam: an
// item chosen from the menu or by Up and Down as low word 0 and the item's
// command id; a right release on the button as the button's own (id
// 0x8000, code 0x0008); an item id given explicitly as that id with lParam
// 0. Tab, Escape and the Applications key post the menu button's id with
// code 0x0100.
#pragma once

#include <vector>

#include "CGradientButton.h"
#include "CMenu.h"
#include "CToolTipCtrl.h"

class CMenuButton : public CWnd {
 public:
  // What the index and data operations answer for no item.
  static constexpr int kNone = -500;
  // The contained button's id, and the command id of the first item.
  static constexpr UINT kButtonId = 0x8000, kFirstItemId = 0x8001;

  class CContainedButton : public CGradientButton {
   public:
    CContainedButton() : CGradientButton(1) {}
    CToolTipCtrl m_toolTip;
  };

  CMenuButton();
  ~CMenuButton() override;

  BOOL Create(LPCSTR pszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId);
  // A command id of 0 takes the next free one; the index, or kNone.
  int AddItem(UINT nFlags, LPCSTR pszText, UINT nId = 0);
  int InsertItem(int nPos, UINT nFlags, LPCSTR pszText);
  int SetItemData(int nIndex, int nValue);
  int GetItemData(int nIndex) const;
  BOOL SelectByPosition(int nIndex);
  BOOL SelectById(UINT nId);
  BOOL SelectByData(int nValue);
  int GetSelectedId() const { return m_nSelectedId; }
  int GetSelectedIndex() const;
  int GetSelectedData() const;
  CString GetSelectedText() const;
  // A free text on the button; no item stays selected.
  void SetText(const CString& s);
  void SetToolTipPrefix(const CString& s) { m_strToolTipPrefix = s; }
  void SetClickable(BOOL b) { m_button.SetClickable(b); }
  void SetBackgroundImage(CDC* pImage) { m_button.SetBackgroundImages(pImage, nullptr); }
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  void ResetContent();
  int GetItemCount() const { return m_nItems; }
  int GetColumnCount() const { return m_nColumns; }
  CMenu& GetMenu() { return m_menu; }
  CContainedButton& GetButton() { return m_button; }
  // The tool tip's text now (the prefix and the selected item's text).
  CString GetToolTipText() const;

  // Shows the focus on the contained button (or takes it away).
  virtual void ShowFocus(BOOL bOn);

  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd*) override { ShowFocus(TRUE); }
  void OnKillFocus(CWnd*) override { ShowFocus(FALSE); }
  void OnSize(UINT type, int cx, int cy) override;
  UINT OnGetDlgCode() override { return DLGC_WANTARROWS | DLGC_WANTTAB; }

 private:
  void DropMenu();
  void SetToolTip();
  void Notify(UINT nId);
  CContainedButton m_button;
  CMenu m_menu;
  int m_nSelectedId = -1;
  CString m_strToolTipPrefix;
  std::vector<int> m_data;
  int m_nItems = 0;
  int m_nColumns = 1;
  CString m_strToolTip;
};
