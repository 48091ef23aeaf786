// Menus: a menu handle is a list of items (command id, flags, text, popup)
// that code reads and changes as the platform's menu functions do. A menu
// bar or popup on the screen is built from that list each time it opens, so
// what OnInitMenuPopup changes shows at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AfxGdi.h"
#include "CCmdTarget.h"
#include "win32/Win32Types.h"

class CWnd;
class QMenu;
struct DRAWITEMSTRUCT;
class QMenuBar;

// One item's parts, read and written by mask.
struct MENUITEMINFO {
  UINT cbSize;
  UINT fMask;
  UINT fType;    // MFT_*
  UINT fState;   // MFS_*
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked, hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPSTR dwTypeData;   // the text (MIIM_STRING, or MIIM_TYPE of a string item)
  UINT cch;           // the buffer's size in characters, then the text's length
};
typedef MENUITEMINFO* LPMENUITEMINFO;
constexpr UINT MIIM_STATE = 0x1, MIIM_ID = 0x2, MIIM_SUBMENU = 0x4, MIIM_CHECKMARKS = 0x8, MIIM_TYPE = 0x10,
               MIIM_DATA = 0x20, MIIM_STRING = 0x40, MIIM_FTYPE = 0x100;

// An owner-drawn menu item's size, asked of the owner (WM_MEASUREITEM) before
// the popup shows.
struct MEASUREITEMSTRUCT {
  UINT CtlType, CtlID, itemID, itemWidth, itemHeight;
  ULONG_PTR itemData;
};
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;
// The owner's answers to WM_MENUCHAR (high word; the low word is the item's position).
constexpr UINT MNC_IGNORE = 0, MNC_CLOSE = 1, MNC_EXECUTE = 2, MNC_SELECT = 3;

constexpr UINT TPM_LEFTALIGN = 0x0000, TPM_RIGHTBUTTON = 0x0002, TPM_RETURNCMD = 0x0100, TPM_NONOTIFY = 0x0080;

class CMenu {
public:
  CMenu() = default;
  virtual ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return this ? m_hMenu : nullptr; }
  // The object that stands for a handle while the handle lives (never
  // deleted by the caller): the object attached to it, else a stand-in.
  static CMenu* FromHandle(HMENU h);
  // The object attached to the handle (Create, Load or Attach), or null.
  static CMenu* FromHandlePermanent(HMENU h);

  // Owner-drawn items of this menu whose owner window leaves them to the
  // menu (the window's default WM_MEASUREITEM and WM_DRAWITEM for ODT_MENU
  // come here when this object is attached to the item's menu).
  virtual void DrawItem(DRAWITEMSTRUCT* dis) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT mis) {}

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  // A copy of a MENU resource of the resource modules.
  BOOL LoadMenu(UINT id);
  BOOL Attach(HMENU h);
  HMENU Detach();
  BOOL DestroyMenu();

  int GetMenuItemCount() const;
  UINT GetMenuItemID(int pos) const;   // (UINT)-1 for a popup, 0 for a separator
  UINT GetMenuState(UINT idOrPos, UINT flags) const;   // 0xFFFFFFFF when absent
  int GetMenuString(UINT idOrPos, CString& out, UINT flags) const;
  CMenu* GetSubMenu(int pos) const;
  BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCSTR text = nullptr);
  BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR idOrPopup = 0, LPCSTR text = nullptr);
  BOOL ModifyMenu(UINT pos, UINT flags, UINT_PTR idOrPopup = 0, LPCSTR text = nullptr);
  BOOL DeleteMenu(UINT pos, UINT flags);
  BOOL RemoveMenu(UINT pos, UINT flags);
  UINT EnableMenuItem(UINT idOrPos, UINT flags);
  UINT CheckMenuItem(UINT idOrPos, UINT flags);
  // Shows the popup at a screen point; with TPM_RETURNCMD the chosen command
  // comes back (0 for none), otherwise it is sent to the owner as WM_COMMAND.
  // Without a display nothing shows and nothing is chosen.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT ignored = nullptr);

private:
  bool m_own = false;
};

// Tests: while set, TrackPopupMenu hands the menu, the screen point and the
// owner to the hook instead of showing it (also offscreen); the command the
// hook returns (0 for none) is chosen as a user's choice would be.
typedef std::function<UINT(HMENU menu, POINT at, CWnd* owner)> AfxTrackPopupHook;
void AfxSetTrackPopupHook(AfxTrackPopupHook hook);

// The menu whose owner-drawn item is being measured (WM_MEASUREITEM names
// no menu), null outside the question.
HMENU AfxGetMeasuringMenu();

// Owner-drawn items (MFT_OWNERDRAW; MF_OWNERDRAW in AppendMenu, whose text
// argument is then the item's data): the popup asks the owner for each
// item's size (WM_MEASUREITEM) and has the owner draw it (WM_DRAWITEM, ODT_MENU,
// itemID the command, itemData the item's data); a typed character in an
// open popup is offered as WM_MENUCHAR (MAKEWPARAM(ch, MF_POPUP), the menu)
// first; when the menus close the owner hears WM_MENUSELECT with flags 0xFFFF
// and no menu.
BOOL GetMenuItemInfo(HMENU h, UINT item, BOOL byPosition, LPMENUITEMINFO info);
BOOL SetMenuItemInfo(HMENU h, UINT item, BOOL byPosition, const MENUITEMINFO* info);
HMENU LoadMenu(HINSTANCE module, LPCSTR name);
BOOL DestroyMenu(HMENU h);
HMENU GetSubMenu(HMENU h, int pos);
int GetMenuItemCount(HMENU h);
UINT GetMenuItemID(HMENU h, int pos);

// One item of a menu while it is asked for its state (the class library's
// menu command-user-interface object).
class CMenuCmdUI : public CCmdUI {
public:
  CMenu* m_pMenu = nullptr;
  void Enable(BOOL on = TRUE) override;
  void SetCheck(int check = 1) override;
  void SetText(LPCSTR text) override;
};

// The Qt side: fills a popup with the menu's items, each opening submenu
// first given to the owner as WM_INITMENUPOPUP; chosen items reach the owner
// as WM_COMMAND.
void AfxFillQMenu(QMenu* menu, HMENU h, CWnd* owner);
void AfxFillQMenuBar(QMenuBar* bar, HMENU h, CWnd* owner);
// Asks the owner's command routing for the state of every item of a popup.
void AfxUpdateMenuPopup(HMENU h, CCmdTarget* target, BOOL disableIfNoHandler);
