/*
 * Keeps menus as trees of items in memory and shows them through Qt. A menu handle is the address
 * of a tree node, checked against a set of live nodes before use, so a call with a destroyed
 * handle fails cleanly instead of reading freed memory. The free functions and CMenu edit the tree
 * alone; no open Qt menu is touched. AfxFillQMenu and AfxFillQMenuBar build Qt actions from it,
 * and a submenu is refilled at each opening, after the owner has had WM_INITMENUPOPUP. What the
 * user points at or picks goes back to the owner as window messages.
 */
#include "CMenu.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <map>
#include <memory>
#include <set>

#include "AfxFrame.h"
#include "AfxGdiImpl.h"
#include "AfxRes.h"
#include "AfxResImpl.h"
#include "AfxText.h"
#include "CRecentFileList.h"
#include "CWnd.h"
#include "win32/Resources.h"

namespace {

// Set just while WM_MEASUREITEM is being sent, because that message names the item by id and
// carries no menu handle.
HMENU g_measuring = nullptr;   // AfxGetMeasuringMenu

struct AfxMenu;
// One entry of a menu. Type and state bits share the one flags word, and a non-null sub is what
// makes the entry a popup in most checks here. The menu that holds the entry frees sub along with
// itself.
struct MenuItem {
  UINT id = 0;
  UINT flags = 0;
  std::string text;
  AfxMenu* sub = nullptr;
  ULONG_PTR data = 0;
};
// Pointers to entries of items hold only until the vector grows, shrinks or is reordered, so code
// here finds an entry again after an edit.
struct AfxMenu {
  std::vector<MenuItem> items;
  std::unique_ptr<CMenu> temp;   // the object FromHandle hands out
  CMenu* permanent = nullptr;    // the object attached to the handle
};

std::set<AfxMenu*>& LiveMenus() {
  static std::set<AfxMenu*> s;
  return s;
}
// The address is looked up in the set before it is dereferenced; null and destroyed handles both
// come back as null.
AfxMenu* M(HMENU h) {
  auto* m = reinterpret_cast<AfxMenu*>(h);
  return m && LiveMenus().count(m) ? m : nullptr;
}
HMENU H(AfxMenu* m) { return reinterpret_cast<HMENU>(m); }

AfxMenu* NewMenu() {
  auto* m = new AfxMenu;
  LiveMenus().insert(m);
  return m;
}

// The menu leaves the live set before its popups are visited, so one that is reached twice is
// freed once. Both wrapper objects lose their handle first, since a CMenu that outlives the tree
// would otherwise keep the old address.
void FreeMenu(AfxMenu* m) {
  if (!m || !LiveMenus().count(m)) return;
  LiveMenus().erase(m);
  for (auto& it : m->items) FreeMenu(it.sub);
  if (m->temp) m->temp->m_hMenu = nullptr;
  if (m->permanent) m->permanent->m_hMenu = nullptr;
  delete m;
}

// Texts are copied into the items, with null becoming an empty string, and popups are built
// recursively as menus of their own.
void CopyItems(AfxMenu* into, const ResMenuItem* items, int n) {
  for (int i = 0; i < n; ++i) {
    MenuItem it;
    it.id = items[i].nId;
    it.flags = items[i].nFlags;
    it.text = items[i].pszText ? items[i].pszText : "";
    if (items[i].nFlags & MF_POPUP) {
      it.sub = NewMenu();
      CopyItems(it.sub, items[i].pItems, items[i].nItems);
    }
    into->items.push_back(std::move(it));
  }
}

// The item that a position or a command id names (searching popups for
// ids, as the platform does); null when none.
MenuItem* Find(AfxMenu* m, UINT idOrPos, UINT flags, AfxMenu** owner = nullptr) {
  if (!m) return nullptr;
  // Without MF_BYPOSITION the value is a command id. Positions look at this one menu and never
  // descend.
  if (flags & MF_BYPOSITION) {
    if (idOrPos >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    return &m->items[idOrPos];
  }
  // Depth first, in item order, so of two items with the same id the earlier one wins. Popups and
  // separators never match by id. The owner returned is the menu that directly holds the item,
  // which callers need to insert or erase there.
  for (auto& it : m->items) {
    if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == idOrPos) {
      if (owner) *owner = m;
      return &it;
    }
    if (it.sub)
      if (MenuItem* f = Find(it.sub, idOrPos, flags, owner)) return f;
  }
  return nullptr;
}

MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  MenuItem it;
  // MF_BYPOSITION tells how to find a place in the menu and is no property of the item, so it is
  // not stored.
  it.flags = flags & ~MF_BYPOSITION;
  if (flags & MF_POPUP) it.sub = M((HMENU)idOrPopup);
  else it.id = (UINT)idOrPopup;
  // For an owner-drawn item the text argument is a value of the program's own, not a string, and
  // must not be read as one.
  if (flags & MF_OWNERDRAW) it.data = (ULONG_PTR)text;
  else it.text = text ? text : "";
  return it;
}

}  // namespace

// ---- handles

HMENU LoadMenu(HINSTANCE module, LPCSTR name) {
  // Only numeric resource ids are looked up; a menu named by a string gives null.
  if (!IS_INTRESOURCE(name)) return nullptr;
  UINT id = (UINT)(uintptr_t)name;
  const ResMenu* res = nullptr;
  // The module asked for comes first, then the other resource modules in their order until one has
  // the menu.
  if (module) res = ResFindMenu(module, id);
  for (HINSTANCE m : AfxResourceModules()) {
    if (res) break;
    res = ResFindMenu(m, id);
  }
  if (!res) return nullptr;
  AfxMenu* menu = NewMenu();
  CopyItems(menu, res->pItems, res->nItems);
  return H(menu);
}

BOOL DestroyMenu(HMENU h) {
  if (!M(h)) return FALSE;
  FreeMenu(M(h));
  return TRUE;
}

HMENU GetSubMenu(HMENU h, int pos) {
  AfxMenu* m = M(h);
  if (!m || pos < 0 || pos >= (int)m->items.size()) return nullptr;
  return H(m->items[(size_t)pos].sub);
}

// A handle that is not live gives -1, which keeps it apart from an empty menu's 0.
int GetMenuItemCount(HMENU h) { return M(h) ? (int)M(h)->items.size() : -1; }

UINT GetMenuItemID(HMENU h, int pos) {
  AfxMenu* m = M(h);
  if (!m || pos < 0 || pos >= (int)m->items.size()) return (UINT)-1;
  const MenuItem& it = m->items[(size_t)pos];
  // A popup has no command, so it gives -1 like a bad position; a separator gives 0.
  if (it.sub) return (UINT)-1;
  return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

namespace {
// These two masks split the one flags word into the type and state fields of MENUITEMINFO. A write
// through one mask leaves the bits of the other alone.
constexpr UINT kTypeBits = MFT_OWNERDRAW | MFT_SEPARATOR | MFT_RADIOCHECK | MFT_BITMAP | MFT_MENUBREAK |
                           MFT_MENUBARBREAK | MFT_RIGHTJUSTIFY | MFT_RIGHTORDER;
constexpr UINT kStateBits = MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT;
}  // namespace

BOOL GetMenuItemInfo(HMENU h, UINT item, BOOL byPosition, LPMENUITEMINFO info) {
  MenuItem* it = Find(M(h), item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!it || !info) return FALSE;
  UINT mask = info->fMask;
  if (mask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it->flags & kTypeBits;
  if (mask & MIIM_STATE) info->fState = it->flags & kStateBits;
  if (mask & MIIM_ID) info->wID = it->sub ? 0 : it->id;
  if (mask & MIIM_SUBMENU) info->hSubMenu = H(it->sub);
  if (mask & MIIM_CHECKMARKS) info->hbmpChecked = info->hbmpUnchecked = nullptr;
  if (mask & MIIM_DATA) info->dwItemData = it->data;
  // MIIM_STRING asks for the text outright; the older MIIM_TYPE means it only for items that are
  // neither owner-drawn nor separators.
  bool wantText = (mask & MIIM_STRING) || ((mask & MIIM_TYPE) && !(it->flags & (MFT_OWNERDRAW | MFT_SEPARATOR)));
  if (wantText) {
    // At most cch - 1 characters are copied and then the terminator, while cch comes back as the
    // full length. With the text "Open" and cch 3 the buffer gets "Op" and cch becomes 4. A null
    // buffer therefore just asks for the length.
    if (info->dwTypeData && info->cch > 0) {
      size_t n = std::min(it->text.size(), (size_t)info->cch - 1);
      std::memcpy(info->dwTypeData, it->text.data(), n);
      info->dwTypeData[n] = 0;
    }
    info->cch = (UINT)it->text.size();
  }
  return TRUE;
}

BOOL SetMenuItemInfo(HMENU h, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
  MenuItem* it = Find(M(h), item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!it || !info) return FALSE;
  UINT mask = info->fMask;
  if (mask & (MIIM_TYPE | MIIM_FTYPE)) it->flags = (it->flags & ~kTypeBits) | (info->fType & kTypeBits);
  if (mask & MIIM_STATE) it->flags = (it->flags & ~kStateBits) | (info->fState & kStateBits);
  // A popup keeps no command id, so an id given for one is ignored.
  if ((mask & MIIM_ID) && !it->sub) it->id = info->wID;
  if (mask & MIIM_DATA) it->data = info->dwItemData;
  // With MIIM_TYPE the new type in info decides whether dwTypeData is a string, not the type the
  // item had before.
  bool setText = (mask & MIIM_STRING) || ((mask & MIIM_TYPE) && !(info->fType & (MFT_OWNERDRAW | MFT_SEPARATOR)));
  if (setText) it->text = info->dwTypeData ? info->dwTypeData : "";
  return TRUE;
}

// ---- CMenu

HMENU AfxGetMeasuringMenu() { return g_measuring; }

// Only an owning object destroys its menu; one that was merely attached leaves it alive.
CMenu::~CMenu() {
  if (m_own) DestroyMenu();
}

CMenu* CMenu::FromHandlePermanent(HMENU h) {
  AfxMenu* m = M(h);
  return m ? m->permanent : nullptr;
}

// Prefers the attached object, and otherwise makes one wrapper that the menu itself owns. Repeated
// calls give the same pointer, which dies with the menu, so callers must neither delete it nor
// keep it longer.
CMenu* CMenu::FromHandle(HMENU h) {
  AfxMenu* m = M(h);
  if (!m) return nullptr;
  if (m->permanent) return m->permanent;
  if (!m->temp) {
    m->temp = std::make_unique<CMenu>();
    m->temp->m_hMenu = h;
  }
  return m->temp.get();
}

BOOL CMenu::CreateMenu() { return Attach(H(NewMenu())) && (m_own = true); }
// Bars and popups are the same structure here; which one a menu becomes depends on the function
// that fills the Qt side.
BOOL CMenu::CreatePopupMenu() { return CreateMenu(); }

BOOL CMenu::LoadMenu(UINT id) {
  HMENU h = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
  if (!h) return FALSE;
  Attach(h);
  m_own = true;
  return TRUE;
}

// Fails when this object already has a menu or the handle is not live. Ownership is left to the
// caller to set.
BOOL CMenu::Attach(HMENU h) {
  AfxMenu* m = M(h);
  if (m_hMenu || !m) return FALSE;
  m_hMenu = h;
  // The first object attached stays the one that FromHandle returns; a later one gets the handle
  // but does not replace it.
  if (!m->permanent) m->permanent = this;
  return TRUE;
}

// Gives up ownership too, so the caller must destroy the returned menu or hand it to something
// that will. The permanent link is cleared only if it points here, as another object may hold it.
HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (AfxMenu* m = M(h); m && m->permanent == this) m->permanent = nullptr;
  m_hMenu = nullptr;
  m_own = false;
  return h;
}

// Detaching first leaves this object empty before the tree goes. A second call passes a null
// handle and returns FALSE.
BOOL CMenu::DestroyMenu() {
  HMENU h = Detach();
  return ::DestroyMenu(h);
}

int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
CMenu* CMenu::GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_hMenu, pos)); }

UINT CMenu::GetMenuState(UINT idOrPos, UINT flags) const {
  MenuItem* it = Find(M(m_hMenu), idOrPos, flags);
  if (!it) return 0xFFFFFFFF;
  UINT state = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK);
  // A popup's item count sits above the low byte: five items and MF_POPUP (0x10) give 0x510.
  if (it->sub) state |= (UINT)it->sub->items.size() << 8;
  return state;
}

// An item that is not found empties the string and returns 0, the same as an item with no text.
int CMenu::GetMenuString(UINT idOrPos, CString& out, UINT flags) const {
  MenuItem* it = Find(M(m_hMenu), idOrPos, flags);
  out = it ? it->text.c_str() : "";
  return out.GetLength();
}

// A popup passed with MF_POPUP is linked, not copied, and is freed with this menu from then on. A
// CMenu object that owns the popup must Detach it before it is destroyed, or its destructor frees
// the popup while this menu still points to it.
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  AfxMenu* m = M(m_hMenu);
  if (!m) return FALSE;
  m->items.push_back(MakeItem(flags, idOrPopup, text));
  return TRUE;
}

// By position, a place past the end appends: with three items, position 7 inserts at 3. By
// command, the new item goes before the one found, in whichever nested popup holds that one. An
// unknown command fails, except 0xFFFFFFFF, which appends.
BOOL CMenu::InsertMenu(UINT pos, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  AfxMenu* m = M(m_hMenu);
  if (!m) return FALSE;
  AfxMenu* owner = m;
  size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    if (pos < at) at = pos;
  } else if (MenuItem* it = Find(m, pos, flags, &owner)) {
    at = (size_t)(it - owner->items.data());
  } else if (pos != 0xFFFFFFFF) {
    return FALSE;
  }
  owner->items.insert(owner->items.begin() + (std::ptrdiff_t)at, MakeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL CMenu::ModifyMenu(UINT pos, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  // The item is replaced whole, so a check mark or greying that the new flags do not repeat is
  // lost.
  MenuItem* it = Find(M(m_hMenu), pos, flags);
  if (!it) return FALSE;
  *it = MakeItem(flags, idOrPopup, text);
  return TRUE;
}

// A removed popup is only unlinked. Its handle stays live and is the caller's to destroy or insert
// elsewhere, unlike with DeleteMenu.
BOOL CMenu::RemoveMenu(UINT pos, UINT flags) {
  AfxMenu* owner = nullptr;
  MenuItem* it = Find(M(m_hMenu), pos, flags, &owner);
  if (!it) return FALSE;
  owner->items.erase(owner->items.begin() + (it - owner->items.data()));
  return TRUE;
}

BOOL CMenu::DeleteMenu(UINT pos, UINT flags) {
  AfxMenu* owner = nullptr;
  MenuItem* it = Find(M(m_hMenu), pos, flags, &owner);
  if (!it) return FALSE;
  // The popup is noted before the erase, after which the item pointer no longer names this item.
  // FreeMenu accepts the null of a plain item.
  AfxMenu* sub = it->sub;
  owner->items.erase(owner->items.begin() + (it - owner->items.data()));
  FreeMenu(sub);
  return TRUE;
}

UINT CMenu::EnableMenuItem(UINT idOrPos, UINT flags) {
  MenuItem* it = Find(M(m_hMenu), idOrPos, flags);
  if (!it) return 0xFFFFFFFF;
  UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, and MF_ENABLED is zero, so passing it clears greyed and
  // disabled alike.
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT CMenu::CheckMenuItem(UINT idOrPos, UINT flags) {
  MenuItem* it = Find(M(m_hMenu), idOrPos, flags);
  if (!it) return 0xFFFFFFFF;
  UINT old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

static AfxTrackPopupHook& TrackHook() {
  static AfxTrackPopupHook hook;
  return hook;
}

// While a hook is set, it chooses in place of the Qt popup; an empty one brings the Qt popup back.
void AfxSetTrackPopupHook(AfxTrackPopupHook hook) { TrackHook() = std::move(hook); }

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT) {
  if (!M(m_hMenu)) return FALSE;
  // The hook comes before the platform test, so it works without a display too. Its answer is a
  // command id, with 0 for no choice.
  if (TrackHook()) {
    UINT chosen = TrackHook()(m_hMenu, POINT{x, y}, owner);
    // Flags of 0xFFFF with a null menu are the platform's sign that the menu has closed; the owner
    // gets it before the command.
    if (owner) owner->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    if (flags & TPM_RETURNCMD) return (BOOL)chosen;
    if (chosen && owner && !(flags & TPM_NONOTIFY)) owner->SendMessage(WM_COMMAND, chosen, 0);
    return TRUE;
  }
  QString platform = QGuiApplication::platformName();
  // These platforms have no user to close a popup, and exec would wait for one.
  if (!QApplication::instance() || platform == "offscreen" || platform == "minimal") return FALSE;
  QMenu menu;
  UINT chosen = 0;
  // With TPM_RETURNCMD the choice comes back instead of going to the owner
  // (who still measures and draws owner-drawn items).
  if (flags & TPM_RETURNCMD) menu.setProperty("afxReturnCmd", true);
  AfxFillQMenu(&menu, m_hMenu, owner);
  // The popup closing: the owner hears it, as from the menu bar.
  HWND hw = owner ? owner->m_hWnd : nullptr;
  QObject::connect(&menu, &QMenu::aboutToHide, &menu, [hw] { ::SendMessage(hw, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0); });
  if (flags & TPM_RETURNCMD)
    QObject::connect(&menu, &QMenu::triggered, [&](QAction* a) { chosen = a->data().toUInt(); });
  // Blocks until the popup closes, which is why the handlers above may capture local variables by
  // reference.
  menu.exec(QPoint(x, y));
  return (flags & TPM_RETURNCMD) ? (BOOL)chosen : TRUE;
}

// ---- command-user-interface of menu items

void CMenuCmdUI::Enable(BOOL on) {
  // The state is kept here and also written to the item at m_nIndex. The position is used because
  // the same command id may stand in the menu more than once.
  m_bEnabled = on;
  m_bEnableChanged = TRUE;
  if (m_pMenu) m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
}

void CMenuCmdUI::SetCheck(int check) {
  m_nCheck = check;
  if (m_pMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

void CMenuCmdUI::SetText(LPCSTR text) {
  m_strText = text;
  m_bTextChanged = TRUE;
  if (!m_pMenu) return;
  MenuItem* it = Find(M(m_pMenu->m_hMenu), m_nIndex, MF_BYPOSITION);
  if (it) it->text = text ? text : "";
}

namespace {

// Bounds both the range of ids taken for recent files and the number of files shown.
constexpr UINT kRecentFileSlots = 16;

bool IsRecentFileItem(const MenuItem& it) {
  return !it.sub && it.id >= ID_FILE_MRU_FILE1 && it.id < ID_FILE_MRU_FILE1 + kRecentFileSlots;
}

// How a recent file shows: the home folder as "~", and every '&' doubled so
// that none becomes a mnemonic.
std::string RecentFileText(int n, const std::string& path) {
  std::string shown = path;
  if (const char* home = std::getenv("HOME"); home && *home) {
    const std::string h = home;
    // The '/' after the home folder must be there, so that a longer name is not mistaken for it:
    // with HOME as /home/a, /home/a/x.txt shows as ~/x.txt but /home/ab/x.txt stays whole.
    if (shown.size() > h.size() && shown.compare(0, h.size(), h) == 0 && shown[h.size()] == '/')
      shown = "~" + shown.substr(h.size());
  }
  // The single '&' before the number makes its first digit the mnemonic. File 2 at /tmp/a&b
  // becomes "&2 /tmp/a&&b".
  std::string text = "&" + std::to_string(n) + " ";
  for (char c : shown) text += c == '&' ? std::string("&&") : std::string(1, c);
  return text;
}

// The menu script's one recent-file item stands for the program's list: it
// becomes an item per file ("&1 …" on the first file's command, and so on),
// or, while the list is empty, stays as it was written, disabled. TRUE when
// the menu holds the list's place.
bool ExpandRecentFiles(AfxMenu* m, bool* pEmpty) {
  CRecentFileList* list = AfxGetRecentFileList();
  auto& items = m->items;
  auto first = std::find_if(items.begin(), items.end(), IsRecentFileItem);
  if (!list || first == items.end()) return false;
  static const char* const kPlaceholder = "Recent File";
  // Copied because the original is erased below, yet an empty list needs its text and flags again.
  MenuItem placeholder = *first;
  const size_t at = (size_t)(first - items.begin());
  // Clears every recent-file item, including those of an earlier opening, so the list is rebuilt
  // and does not grow each time the menu opens.
  items.erase(std::remove_if(items.begin() + (long)at, items.end(), IsRecentFileItem), items.end());
  const int count = std::min<int>(list->GetCount(), (int)kRecentFileSlots);
  *pEmpty = count == 0;
  if (count == 0) {
    // Keeping the first file's command lets the next opening find the list's place again.
    placeholder.id = ID_FILE_MRU_FILE1;
    placeholder.flags = (placeholder.flags & ~MF_CHECKED) | MF_GRAYED;
    // A text that starts with '&' may be a file entry left from when the list had files, so the
    // neutral wording replaces it.
    if (placeholder.text.empty() || placeholder.text[0] == '&') placeholder.text = kPlaceholder;
    items.insert(items.begin() + (long)at, placeholder);
    return true;
  }
  for (int i = 0; i < count; ++i) {
    MenuItem it;
    it.id = ID_FILE_MRU_FILE1 + (UINT)i;
    it.text = RecentFileText(i + 1, (*list)[i]);
    items.insert(items.begin() + (long)at + i, it);
  }
  return true;
}

}  // namespace

void AfxUpdateMenuPopup(HMENU h, CCmdTarget* target, BOOL disableIfNoHandler) {
  AfxMenu* m = M(h);
  if (!m || !target) return;
  bool noRecentFiles = false;
  // Must come before the loop, since it changes the number of items and their positions.
  ExpandRecentFiles(m, &noRecentFiles);
  CMenuCmdUI ui;
  ui.m_pMenu = CMenu::FromHandle(h);
  // The size and the item are read afresh on each turn, because an update handler may add or
  // remove items.
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if (it.sub || (it.flags & MF_SEPARATOR) || it.id == 0) continue;
    // The empty list's placeholder has no file to open.
    if (noRecentFiles && it.id == ID_FILE_MRU_FILE1) continue;
    ui.m_nID = it.id;
    ui.m_nIndex = (UINT)i;
    ui.DoUpdate(target, disableIfNoHandler);
    if (!M(h)) return;   // an update handler destroyed the menu
  }
}

// ---- Qt

namespace {

QString MenuText(const std::string& text) {
  // The script's "\t" separates the item from its shortcut text; Qt shows
  // the shortcut after a tab too, and '&' marks the mnemonic in both.
  return AfxToQString(text.c_str(), (int)text.size());
}

// Needed ahead of its body because OpenPopup and FillActions lead to each other, one level of
// submenu at a time.
void FillActions(QMenu* qm, AfxMenu* m, CWnd* owner, QWidget* host);

// Owner-drawn items: the action's text is a private-use character that
// names the item's position; the menu's style asks the owner for the item's
// size and has it draw the item into an image of the item's rectangle.
constexpr ushort kOwnerDrawBase = 0xF000;

class OwnerDrawStyle : public QProxyStyle {
public:
  // Built from the name of the application's style, so the proxy gets a base style of its own;
  // given the application's style object, it would take ownership of it.
  OwnerDrawStyle(HMENU h, HWND owner) : QProxyStyle(QApplication::style()->name()), m_h(h), m_owner(owner) {}

  // Accepts exactly one character from U+F000 to U+F7FF, so U+F003 gives position 3. Other text
  // gives -1 and is drawn as usual.
  static int PositionOf(const QString& text) {
    if (text.size() != 1 || text[0].unicode() < kOwnerDrawBase || text[0].unicode() >= kOwnerDrawBase + 0x800) return -1;
    return text[0].unicode() - kOwnerDrawBase;
  }
  // Looked up on each call, since the menu may have been changed or destroyed while its Qt popup
  // still exists.
  MenuItem* Item(int pos) const {
    AfxMenu* m = M(m_h);
    if (!m || pos < 0 || pos >= (int)m->items.size()) return nullptr;
    return &m->items[(size_t)pos];
  }
  QSize sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& size,
                         const QWidget* w) const override {
    if (type == CT_MenuItem)
      if (auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt))
        if (MenuItem* it = Item(PositionOf(mi->text)); it && (it->flags & MFT_OWNERDRAW)) {
          MEASUREITEMSTRUCT mis{ODT_MENU, 0, it->id, 0, 0, it->data};
          // The outer value is put back afterwards, so that a measurement started inside another
          // one does not lose it.
          HMENU outer = g_measuring;
          g_measuring = m_h;
          ::SendMessage(m_owner, WM_MEASUREITEM, 0, (LPARAM)&mis);
          g_measuring = outer;
          // The owner's width leaves out the check mark column, which is added here. The height is
          // at least 1.
          return QSize((int)mis.itemWidth + GetSystemMetrics(SM_CXMENUCHECK), std::max(1, (int)mis.itemHeight));
        }
    return QProxyStyle::sizeFromContents(type, opt, size, w);
  }
  void drawControl(ControlElement el, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
    if (el == CE_MenuItem)
      if (auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt))
        if (MenuItem* it = Item(PositionOf(mi->text)); it && (it->flags & MFT_OWNERDRAW)) {
          QRect r = mi->rect;
          const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
          // Sized in device pixels, so an item of 200 by 20 at a ratio of 2 gets 400 by 40. The
          // ratio set next lets the owner keep drawing in logical units.
          QImage img(r.size().expandedTo(QSize(1, 1)) * dpr, QImage::Format_RGB32);
          img.setDevicePixelRatio(dpr);
          img.fill(AfxQColor(GetSysColor(COLOR_MENU)));
          {
            // The inner scope ends the drawing context before the image is painted into the menu.
            CImageDC dc(&img);
            UINT state = 0;
            if (mi->state & State_Selected) state |= ODS_SELECTED;
            if (!(mi->state & State_Enabled)) state |= ODS_GRAYED | ODS_DISABLED;
            if (mi->checked) state |= ODS_CHECKED;
            // For menus the window field carries the menu handle. The rectangle starts at 0, 0
            // because the image covers this item alone.
            DRAWITEMSTRUCT dis{ODT_MENU, 0, it->id, ODA_DRAWENTIRE, state, (HWND)m_h, dc.m_hDC,
                               RECT{0, 0, r.width(), r.height()}, it->data};
            ::SendMessage(m_owner, WM_DRAWITEM, 0, (LPARAM)&dis);
          }
          p->drawImage(r.topLeft(), img);
          return;
        }
    QProxyStyle::drawControl(el, opt, p, w);
  }

private:
  HMENU m_h;
  HWND m_owner;
};

// A typed character in an open popup goes to the owner first (WM_MENUCHAR):
// it may execute or select an item by its position.
class MenuCharFilter : public QObject {
public:
  MenuCharFilter(QMenu* menu, HMENU h, HWND owner) : QObject(menu), m_menu(menu), m_h(h), m_owner(owner) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    // Keys without text, such as the arrows, and control characters and the space stay with Qt, as
    // do Ctrl and Alt combinations.
    if (ke->text().isEmpty() || ke->text()[0].unicode() < 0x21 || (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      return false;
    CString ch = AfxFromQString(ke->text().left(1));
    if (ch.IsEmpty() || !M(m_h)) return false;
    // The reply holds the action in its high word and an item position in its low word. With other
    // actions the key goes on to Qt, which tries its own mnemonics.
    LRESULT r = ::SendMessage(m_owner, WM_MENUCHAR, MAKEWPARAM((BYTE)ch[0], MF_POPUP), (LPARAM)m_h);
    UINT code = HIWORD(r), pos = LOWORD(r);
    if (code != MNC_EXECUTE && code != MNC_SELECT) return false;
    QAction* target = nullptr;
    // Separators and submenus carry no afxPos, and a missing property reads as 0, so the validity
    // test keeps them from passing for position 0.
    for (QAction* a : m_menu->actions())
      if (a->property("afxPos").toInt() == (int)pos && a->property("afxPos").isValid()) target = a;
    // The owner has claimed the key, so it is swallowed even when the position names no plain
    // item.
    if (!target) return true;
    m_menu->setActiveAction(target);
    if (code == MNC_EXECUTE) {
      // As Return on the active item: the item runs and the menus close.
      QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      // This event passes through the same filter, which lets it by because it has no text.
      QCoreApplication::sendEvent(m_menu, &ret);
    }
    return true;
  }

private:
  QMenu* m_menu;
  HMENU m_h;
  HWND m_owner;
};

// A popup tracked for its choice (TPM_RETURNCMD) or one of its submenus:
// the owner still measures, draws and updates the items, but the chosen
// command is not sent to it.
bool ReturnsCommand(const QObject* menu) {
  // Submenus are children of the menu that added them, so the mark on the tracked popup is found
  // from any depth.
  for (const QObject* o = menu; o; o = o->parent())
    if (o->property("afxReturnCmd").toBool()) return true;
  return false;
}

// The menus of a popup that the owner may have made owner-drawn.
void PrepareOwnerDraw(QMenu* qm, HMENU h, HWND owner) {
  // A popup is prepared again at each opening; the mark keeps it to one filter, as two would ask
  // the owner twice.
  if (!qm->property("afxMenuChar").toBool()) {
    qm->installEventFilter(new MenuCharFilter(qm, h, owner));
    qm->setProperty("afxMenuChar", true);
  }
  bool any = false;
  if (AfxMenu* m = M(h))
    for (auto& it : m->items) any = any || (it.flags & MFT_OWNERDRAW);
  if (any) {
    auto* style = new OwnerDrawStyle(h, owner);
    // QWidget::setStyle does not take ownership, so the menu is made the style's parent to free
    // it.
    style->setParent(qm);
    qm->setStyle(style);
  }
}

// A popup about to open: the owner sees WM_INITMENUPOPUP (and updates the
// items), then the popup shows the items as they are now.
void OpenPopup(QMenu* sub, HMENU hs, HWND hw, int index) {
  sub->clear();
  if (!M(hs)) return;
  if (CWnd* o = CWnd::FromHandle(hw)) o->SendMessage(WM_INITMENUPOPUP, (WPARAM)hs, MAKELPARAM(index, 0));
  // Checked again because the handler of WM_INITMENUPOPUP may destroy the menu. Owner drawing is
  // prepared only after the message, since the handler may also change item types.
  if (!M(hs)) return;
  PrepareOwnerDraw(sub, hs, hw);
  FillActions(sub, M(hs), CWnd::FromHandle(hw), sub);
}

void FillActions(QMenu* qm, AfxMenu* m, CWnd* owner, QWidget* host) {
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if (it.flags & MF_SEPARATOR) {
      qm->addSeparator();
      continue;
    }
    if (it.sub) {
      QMenu* sub = qm->addMenu(MenuText(it.text));
      sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
      // A submenu gets no items here, only the handler that fills it on opening. The handler keeps
      // handles rather than pointers, which can be checked again at that time.
      HMENU hs = H(it.sub);
      int index = (int)i;
      HWND hw = owner ? owner->m_hWnd : nullptr;
      QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, hs, hw, index] { OpenPopup(sub, hs, hw, index); });
      continue;
    }
    QAction* a = qm->addAction(it.flags & MFT_OWNERDRAW ? QString(QChar((ushort)(kOwnerDrawBase + i))) : MenuText(it.text));
    a->setData(it.id);
    // The position counts separators and submenus too, so it matches the positions that the owner
    // uses.
    a->setProperty("afxPos", (int)i);
    a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
    if (it.flags & MF_CHECKED) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    if (owner) {
      // Taken by value, because the item may be edited or moved before the action fires.
      UINT id = it.id;
      HWND hw = owner->m_hWnd;
      QObject::connect(a, &QAction::triggered, host, [hw, id, host] {
        if (!ReturnsCommand(host)) ::SendMessage(hw, WM_COMMAND, id, 0);
      });
      // The item under the pointer or the keys: the owner hears which (for
      // its prompt in the status bar).
      const UINT flags = it.flags & 0xFFFF;
      HMENU hm = H(m);
      QObject::connect(a, &QAction::hovered, host, [hw, id, flags, hm] {
        ::SendMessage(hw, WM_MENUSELECT, MAKEWPARAM(id, flags), (LPARAM)hm);
      });
    }
  }
}

}  // namespace

// The top level is filled at once, without WM_INITMENUPOPUP; only its submenus send that when they
// open. A dead handle leaves the Qt menu empty.
void AfxFillQMenu(QMenu* menu, HMENU h, CWnd* owner) {
  menu->clear();
  if (!M(h)) return;
  PrepareOwnerDraw(menu, h, owner ? owner->m_hWnd : nullptr);
  FillActions(menu, M(h), owner, menu);
}

void AfxFillQMenuBar(QMenuBar* bar, HMENU h, CWnd* owner) {
  bar->clear();
  AfxMenu* m = M(h);
  if (!m) return;
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    // A command directly on the bar is sent at a click, and separators are left out. The index
    // given to popups still counts both, so it stays the position in the menu.
    if (!it.sub) {
      if (it.flags & MF_SEPARATOR) continue;
      QAction* a = bar->addAction(MenuText(it.text));
      UINT id = it.id;
      HWND hw = owner ? owner->m_hWnd : nullptr;
      QObject::connect(a, &QAction::triggered, bar, [hw, id] { ::SendMessage(hw, WM_COMMAND, id, 0); });
      continue;
    }
    QMenu* sub = bar->addMenu(MenuText(it.text));
    HMENU hs = H(it.sub);
    int index = (int)i;
    HWND hw = owner ? owner->m_hWnd : nullptr;
    QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, hs, hw, index] { OpenPopup(sub, hs, hw, index); });
    // The menus closing: the owner hears it once per bar popup.
    QObject::connect(sub, &QMenu::aboutToHide, sub, [hw] { ::SendMessage(hw, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0); });
  }
}
