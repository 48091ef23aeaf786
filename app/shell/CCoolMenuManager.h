// The main window's owner-drawn menus: while a popup is open its items are
// drawn by this hook on the frame, with the command's tool-bar picture on
// the left and, on the right, the computer key bound to the command and the
// frame's accelerator keys that no key binding has taken. Items turn back
// into plain ones when the menus close.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "CGdiObject.h"
#include "CImageList.h"
#include "CMenu.h"
#include "CSubclassWnd.h"
#include "win32/Resources.h"

class CFrameWnd;

class CCoolMenuManager : public CSubclassWnd {
 public:
  CCoolMenuManager();
  ~CCoolMenuManager() override;

  void Install(CFrameWnd* frame);
  BOOL LoadToolbar(UINT id);
  BOOL LoadToolbars(const UINT* ids, int count);
  // The item's text also while it is owner-drawn; FALSE when the item cannot
  // be read or another owner draws it.
  BOOL GetMenuItemText(HMENU menu, UINT item, BOOL byPosition, CString& text);
  // Cuts the text at its first tab or backspace and appends the key texts
  // of the command; TRUE when any was appended.
  BOOL FormatMenuAccelText(CString& text, UINT command);

  virtual void Destroy();
  virtual void Refresh();
  virtual void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
  virtual BOOL OnMeasureItem(LPMEASUREITEMSTRUCT mis);
  virtual BOOL OnDrawItem(LPDRAWITEMSTRUCT dis);
  virtual LRESULT OnMenuChar(UINT ch, UINT flags, CMenu* menu);
  virtual void OnMenuSelect(UINT item, UINT flags, HMENU menu);

  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

  // The text of one accelerator entry's key ("Ctrl+Q", "F9", "Shift+PgDn").
  static CString KeyText(const ACCEL& accel);
  // Where a command's picture is in the image list, -1 for none.
  int PictureOf(UINT command) const;
  CImageList& GetImageList() { return m_images; }
  CSize GetButtonSize() const { return CSize(m_cxButton, m_cyButton); }

  CFrameWnd* m_pFrame = nullptr;
  BOOL m_bShowButtons = TRUE;
  BOOL m_bAutoAccel = TRUE;
  BOOL m_bUseDrawState = FALSE;
  BOOL m_bDrawDisabledInColor = FALSE;

 // The data of an item while this manager draws it.
  struct ItemData;

 private:
  void ConvertMenu(CMenu* menu, UINT index, BOOL sysMenu, BOOL showButtons);
  // Every converted menu that still exists back to plain items.
  void RestoreMenus();
  void CopyAccelerators();
  CFont* MenuFont();

  std::vector<UINT> m_toolbars;
  CImageList m_images;
  std::map<UINT, int> m_pictures;
  std::map<UINT, size_t> m_lastAccel;   // command -> index of its last entry in m_accels
  std::vector<ACCEL> m_accels;          // cmd of each entry: the distance back to the previous entry of the command
  std::vector<HMENU> m_converted;
  int m_cxPicture = 0, m_cyPicture = 0, m_cxButton = 0, m_cyButton = 0;
  std::unique_ptr<CFont> m_pFont;
};
