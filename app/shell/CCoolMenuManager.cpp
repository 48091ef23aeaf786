#include "CCoolMenuManager.h"

#include <algorithm>
#include <cstring>

#include "AfxAccel.h"
#include "AfxRes.h"
#include "CDC.h"
#include "CFrameWnd.h"
#include "CKeyBindings.h"
#include "KeyBindingsRes.h"
#include "ResString.h"

namespace {
// "mid0" in memory order: the data of an item this manager converted.
constexpr DWORD kMagic = 'm' | ('i' << 8) | ('d' << 16) | ((DWORD)'0' << 24);
}  // namespace

struct CCoolMenuManager::ItemData {
  DWORD magic = kMagic;
  CString text;
  UINT fType = 0;
  int iButton = -1;
};

namespace {
CCoolMenuManager::ItemData* Ours(ULONG_PTR data) {
  auto* d = reinterpret_cast<CCoolMenuManager::ItemData*>(data);
  return d && d->magic == kMagic ? d : nullptr;
}

CString Res(UINT id) { return GetCachedResString(nullptr, (int)id); }

// Text before the first tab or backspace (the whole text when it starts with one).
void CutAtKeys(CString& text) {
  for (int i = 1; i < text.GetLength(); ++i)
    if (text[i] == '\t' || text[i] == '\b') {
      text = text.Left(i);
      return;
    }
}
}  // namespace

CCoolMenuManager::CCoolMenuManager() = default;

CCoolMenuManager::~CCoolMenuManager() {
  RestoreMenus();
  Destroy();
  if (IsHooked()) HookWindow((HWND) nullptr);
}

void CCoolMenuManager::Install(CFrameWnd* frame) {
  m_pFrame = frame;
  HookWindow(frame);
}

void CCoolMenuManager::Destroy() {
  m_images.DeleteImageList();
  m_pictures.clear();
  m_lastAccel.clear();
  m_accels.clear();
  m_toolbars.clear();
  m_cxPicture = m_cyPicture = m_cxButton = m_cyButton = 0;
  m_pFont.reset();
}

BOOL CCoolMenuManager::LoadToolbar(UINT id) {
  const ResToolBar* tb = AfxFindToolBarResource(id);
  if (!tb) return FALSE;
  if (!m_images.GetSafeHandle()) {
    if (!m_images.Create(tb->cxButton, tb->cyButton, ILC_MASK, 0, 10)) return FALSE;
    m_cxPicture = tb->cxButton;
    m_cyPicture = tb->cyButton;
    m_cxButton = m_cxPicture + 4;
    m_cyButton = m_cyPicture + 4;
  } else if (tb->cxButton != m_cxPicture || tb->cyButton != m_cyPicture) {
    return FALSE;
  }
  int first = m_images.AddResourceBitmap(id, GetSysColor(COLOR_BTNFACE), TRUE);
  if (first < 0) return FALSE;
  int next = first;
  for (int i = 0; i < tb->nIds; ++i)
    if (tb->pIds[i] != 0) m_pictures[tb->pIds[i]] = next++;
  m_toolbars.push_back(id);
  return TRUE;
}

BOOL CCoolMenuManager::LoadToolbars(const UINT* ids, int count) {
  for (int i = 0; i < count; ++i) LoadToolbar(ids[i]);
  return TRUE;
}

int CCoolMenuManager::PictureOf(UINT command) const {
  auto it = m_pictures.find(command);
  return it == m_pictures.end() ? -1 : it->second;
}

void CCoolMenuManager::Refresh() {
  std::vector<UINT> bars = m_toolbars;
  Destroy();
  for (UINT id : bars) LoadToolbar(id);
}

CFont* CCoolMenuManager::MenuFont() {
  if (!m_pFont) {
    m_pFont = std::make_unique<CFont>();
    m_pFont->CreatePointFont(80, "MS Sans Serif");
  }
  return m_pFont.get();
}

// ---- key texts

CString CCoolMenuManager::KeyText(const ACCEL& a) {
  CString s;
  if (a.fVirt & FCONTROL) s += Res(IDS_KEY_CTRL) + "+";
  if (a.fVirt & FALT) s += Res(IDS_KEY_ALT) + "+";
  if (a.fVirt & FSHIFT) s += Res(IDS_KEY_SHIFT) + "+";
  if (a.fVirt & FVIRTKEY) {
    static const struct {
      UINT vk, id;
    } kNamed[] = {{VK_PRIOR, IDS_KEY_PGUP}, {VK_NEXT, IDS_KEY_PGDN}, {VK_END, IDS_KEY_END},
                  {VK_HOME, IDS_KEY_HOME},  {VK_LEFT, IDS_KEY_LEFT}, {VK_UP, IDS_KEY_UP},
                  {VK_RIGHT, IDS_KEY_RIGHT}, {VK_DOWN, IDS_KEY_DOWN}};
    for (const auto& n : kNamed)
      if (n.vk == a.key) return s + Res(n.id);
    char name[65];
    int len = GetKeyNameText((LONG)(MapVirtualKey(a.key, 0) << 16), name, sizeof name);
    return s + CString(name, len);
  }
  // A character entry: "^Q" style control characters show their letter.
  char ch = a.key >= 1 && a.key <= 26 ? (char)('A' + a.key - 1) : (char)a.key;
  if (a.key >= 1 && a.key <= 26 && !(a.fVirt & FCONTROL)) s = Res(IDS_KEY_CTRL) + "+" + s;
  return s + CString(&ch, 1);
}

void CCoolMenuManager::CopyAccelerators() {
  m_accels.clear();
  m_lastAccel.clear();
  HACCEL table = m_pFrame ? m_pFrame->m_hAccelTable : nullptr;
  int n = CopyAcceleratorTable(table, nullptr, 0);
  if (n <= 0) return;
  m_accels.resize((size_t)n);
  CopyAcceleratorTable(table, m_accels.data(), n);
  for (size_t i = 0; i < m_accels.size(); ++i) {
    UINT cmd = m_accels[i].cmd;
    auto it = m_lastAccel.find(cmd);
    m_accels[i].cmd = it == m_lastAccel.end() ? 0 : (WORD)(i - it->second);
    m_lastAccel[cmd] = i;
  }
}

BOOL CCoolMenuManager::FormatMenuAccelText(CString& text, UINT command) {
  CutAtKeys(text);
  bool any = false;
  CKeyBindings* kb = GetKeyBindings();
  ACCEL bound{};
  if (kb && kb->AccelOfCommand(command, &bound)) {
    text += "\t" + KeyText(bound);
    any = true;
  }
  auto it = m_lastAccel.find(command);
  if (it != m_lastAccel.end()) {
    for (size_t i = it->second;;) {
      ACCEL a = m_accels[i];
      a.cmd = (WORD)command;
      UINT taken = 0;
      if (!kb || !kb->IsAccelBound(a, &taken)) {
        text += (any ? ", " : "\t") + KeyText(a);
        any = true;
      }
      WORD back = m_accels[i].cmd;
      if (back == 0 || back > i) break;
      i -= back;
    }
  }
  return any;
}

// ---- converting popups

BOOL CCoolMenuManager::GetMenuItemText(HMENU menu, UINT item, BOOL byPosition, CString& text) {
  MENUITEMINFO info{};
  char buf[256];
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STRING;
  info.dwTypeData = buf;
  info.cch = sizeof buf;
  if (!::GetMenuItemInfo(menu, item, byPosition, &info)) return FALSE;
  if (info.fType & MFT_OWNERDRAW) {
    ItemData* d = Ours(info.dwItemData);
    if (!d) return FALSE;
    text = d->text;
    return TRUE;
  }
  text = buf;
  return TRUE;
}

void CCoolMenuManager::ConvertMenu(CMenu* menu, UINT, BOOL sysMenu, BOOL showButtons) {
  if (!menu) return;
  HMENU h = menu->m_hMenu;
  bool accel = m_bAutoAccel && !m_accels.empty();
  int count = menu->GetMenuItemCount();
  for (int i = 0; i < count; ++i) {
    char buf[256] = "";
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = buf;
    info.cch = sizeof buf;
    if (!::GetMenuItemInfo(h, (UINT)i, TRUE, &info)) continue;
    if (sysMenu && info.wID >= 0xF000) continue;
    UINT id = info.hSubMenu ? 0 : info.wID;
    if (showButtons) {
      if (info.fType & MFT_OWNERDRAW) continue;
      ItemData* d = nullptr;
      if (info.dwItemData) {
        d = Ours(info.dwItemData);
        if (!d) continue;   // somebody else's item
      } else {
        d = new ItemData;
        d->fType = info.fType;
        d->iButton = PictureOf(id);
      }
      d->text = buf;
      if (accel && id) FormatMenuAccelText(d->text, id);
      MENUITEMINFO set{};
      set.cbSize = sizeof set;
      set.fMask = MIIM_FTYPE | MIIM_DATA;
      set.fType = info.fType | MFT_OWNERDRAW;
      set.dwItemData = (ULONG_PTR)d;
      ::SetMenuItemInfo(h, (UINT)i, TRUE, &set);
      if (std::find(m_converted.begin(), m_converted.end(), h) == m_converted.end()) m_converted.push_back(h);
    } else {
      if (!(info.fType & MFT_OWNERDRAW)) continue;
      ItemData* d = Ours(info.dwItemData);
      if (!d) continue;
      CString text = d->text;
      if (accel && id) FormatMenuAccelText(text, id);
      MENUITEMINFO set{};
      set.cbSize = sizeof set;
      set.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STRING;
      set.fType = d->fType & ~MFT_OWNERDRAW;
      set.dwItemData = 0;
      std::string keep(text.GetString());
      set.dwTypeData = keep.data();
      ::SetMenuItemInfo(h, (UINT)i, TRUE, &set);
      delete d;
    }
  }
}

void CCoolMenuManager::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
  if (m_bAutoAccel) CopyAccelerators();
  ConvertMenu(popup, index, sysMenu, m_bShowButtons);
}

void CCoolMenuManager::OnMenuSelect(UINT, UINT flags, HMENU menu) {
  if (flags != 0xFFFF || menu) return;
  RestoreMenus();
}

void CCoolMenuManager::RestoreMenus() {
  std::vector<HMENU> menus;
  menus.swap(m_converted);
  for (HMENU h : menus)
    if (::GetMenuItemCount(h) >= 0) ConvertMenu(CMenu::FromHandle(h), 0, FALSE, FALSE);
}

// ---- measuring and drawing

BOOL CCoolMenuManager::OnMeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (!mis || mis->CtlType != ODT_MENU) return FALSE;
  ItemData* d = Ours(mis->itemData);
  if (!d) return FALSE;
  if (d->fType & MFT_SEPARATOR) {
    mis->itemHeight = (UINT)(GetSystemMetrics(SM_CYMENU) / 2);
    mis->itemWidth = 0;
    return TRUE;
  }
  CWindowDC dc(nullptr);
  CFont* old = dc.SelectObject(MenuFont());
  CString plain = d->text;
  plain.Replace("&", "");
  plain.Replace("\t", "    ");
  CSize size = dc.GetTextExtent(plain);
  dc.SelectObject(old);
  int button = std::max(m_cxButton, GetSystemMetrics(SM_CYMENU));
  mis->itemHeight = (UINT)std::max(GetSystemMetrics(SM_CYMENU), (int)size.cy);
  mis->itemWidth = (UINT)std::max(0, (int)size.cx + 2 * button + 6 - GetSystemMetrics(SM_CXMENUCHECK));
  return TRUE;
}

namespace {
void DrawMenuText(CDC& dc, CRect r, const CString& text, COLORREF color) {
  dc.SetTextColor(color);
  int cut = -1;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] == '\t' || text[i] == '\b') {
      cut = i;
      break;
    }
  CString left = cut < 0 ? text : text.Left(cut);
  dc.DrawText(left, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (cut >= 0) {
    CString right = text.Mid(cut + 1);
    dc.DrawText(right, &r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  }
}
}  // namespace

BOOL CCoolMenuManager::OnDrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis || dis->CtlType != ODT_MENU) return FALSE;
  ItemData* d = Ours(dis->itemData);
  if (!d) return FALSE;
  CDC* pdc = CDC::FromHandle(dis->hDC);
  if (!pdc) return FALSE;
  CDC& dc = *pdc;
  CRect item(dis->rcItem);
  if (d->fType & MFT_SEPARATOR) {
    CRect line = item;
    line.top += line.Height() / 2;
    dc.DrawEdge(&line, EDGE_ETCHED, BF_TOP);
    return TRUE;
  }
  bool selected = dis->itemState & ODS_SELECTED, checked = dis->itemState & ODS_CHECKED,
       grayed = dis->itemState & ODS_GRAYED;
  int cxButton = m_cxButton ? m_cxButton : GetSystemMetrics(SM_CYMENU);
  int cyButton = m_cyButton ? m_cyButton : GetSystemMetrics(SM_CYMENU);
  CRect button(item.left, item.top + (item.Height() - cyButton) / 2, item.left + cxButton,
               item.top + (item.Height() - cyButton) / 2 + cyButton);
  bool drewMark = false;
  if (d->iButton >= 0) {
    CPoint at(button.left + (cxButton - m_cxPicture) / 2, button.top + (cyButton - m_cyPicture) / 2);
    if (!grayed) {
      dc.FillSolidRect(&button, GetSysColor(checked && !selected ? COLOR_3DLIGHT : COLOR_MENU));
      if (selected || checked) {
        if (checked) dc.Draw3dRect(&button, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
        else dc.Draw3dRect(&button, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
      }
      m_images.Draw(&dc, d->iButton, at, ILD_TRANSPARENT);
    } else {
      // Embossed: the shape in highlight one pixel down and right, then in shadow.
      COLORREF face = GetSysColor(COLOR_BTNFACE);
      m_images.DrawMask(&dc, d->iButton, CPoint(at.x + 1, at.y + 1), GetSysColor(COLOR_3DHILIGHT), face);
      m_images.DrawMask(&dc, d->iButton, at, GetSysColor(COLOR_3DSHADOW), face);
    }
    drewMark = true;
  } else if (checked) {
    dc.FillSolidRect(&button, GetSysColor(selected ? COLOR_MENU : COLOR_3DHILIGHT));
    CPoint c = button.CenterPoint();
    dc.SetTextColor(GetSysColor(COLOR_MENUTEXT));
    if (d->fType & MFT_RADIOCHECK) {
      // The radio mark: a small dot.
      CBrush black;
      black.CreateSolidBrush(GetSysColor(grayed ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
      CBrush* oldBrush = dc.SelectObject(&black);
      dc.Ellipse(c.x - 2, c.y - 2, c.x + 3, c.y + 3);
      dc.SelectObject(oldBrush);
    } else {
      CPen pen;
      pen.CreatePen(PS_SOLID, 2, GetSysColor(grayed ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
      CPen* oldPen = dc.SelectObject(&pen);
      dc.MoveTo(c.x - 4, c.y);
      dc.LineTo(c.x - 1, c.y + 3);
      dc.LineTo(c.x + 4, c.y - 3);
      dc.SelectObject(oldPen);
    }
    dc.Draw3dRect(&button, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
    drewMark = true;
  }
  if (selected || (dis->itemAction & ODA_SELECT)) {
    CRect fill = item;
    if (drewMark) fill.left = button.right + 1;
    dc.FillSolidRect(&fill, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  }
  CRect text(item.left + cxButton + 3, item.top, item.right - cxButton, item.bottom);
  CFont* oldFont = dc.SelectObject(MenuFont());
  dc.SetBkMode(TRANSPARENT);
  COLORREF color = grayed ? GetSysColor(COLOR_GRAYTEXT) : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                                   : GetSysColor(COLOR_MENUTEXT);
  if (grayed && (!selected || GetSysColor(COLOR_GRAYTEXT) == GetSysColor(COLOR_HIGHLIGHT))) {
    CRect shadow = text;
    shadow.OffsetRect(1, 1);
    DrawMenuText(dc, shadow, d->text, GetSysColor(COLOR_3DHILIGHT));
  }
  DrawMenuText(dc, text, d->text, color);
  dc.SelectObject(oldFont);
  return TRUE;
}

// ---- mnemonics

LRESULT CCoolMenuManager::OnMenuChar(UINT ch, UINT, CMenu* menu) {
  if (!menu) return 0;
  char up = (char)std::toupper((unsigned char)ch);
  std::vector<int> hits;
  int count = menu->GetMenuItemCount();
  int current = -1;
  for (int i = 0; i < count; ++i) {
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STATE;
    if (!::GetMenuItemInfo(menu->m_hMenu, (UINT)i, TRUE, &info)) continue;
    if (info.fState & MFS_HILITE) current = i;
    ItemData* d = Ours(info.dwItemData);
    if (!d) continue;
    const CString& t = d->text;
    for (int k = 0; k + 1 < t.GetLength(); ++k)
      if (t[k] == '&') {
        if (t[k + 1] == '&') {
          ++k;
          continue;
        }
        if (std::toupper((unsigned char)t[k + 1]) == (unsigned char)up) hits.push_back(i);
        break;
      }
  }
  if (hits.empty()) return 0;
  if (hits.size() == 1) return MAKELRESULT(hits[0], MNC_EXECUTE);
  for (int h : hits)
    if (h > current) return MAKELRESULT(h, MNC_SELECT);
  return MAKELRESULT(hits[0], MNC_SELECT);
}

// ---- the hook

LRESULT CCoolMenuManager::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITMENUPOPUP: {
      LRESULT r = CSubclassWnd::WindowProc(msg, wp, lp);
      OnInitMenuPopup(CMenu::FromHandle((HMENU)wp), LOWORD(lp), HIWORD(lp));
      return r;
    }
    case WM_MEASUREITEM:
      if (OnMeasureItem((LPMEASUREITEMSTRUCT)lp)) return TRUE;
      break;
    case WM_DRAWITEM:
      if (OnDrawItem((LPDRAWITEMSTRUCT)lp)) return TRUE;
      break;
    case WM_MENUCHAR:
      if (LRESULT r = OnMenuChar(LOWORD(wp), HIWORD(wp), CMenu::FromHandle((HMENU)lp))) return r;
      break;
    case WM_MENUSELECT:
      OnMenuSelect(LOWORD(wp), HIWORD(wp), (HMENU)lp);
      break;
    case WM_DESTROY:
      // Menus still converted (a popup that never reported closing) give
      // their items back before the frame's menus go.
      RestoreMenus();
      break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
      Refresh();
      break;
    default: break;
  }
  return CSubclassWnd::WindowProc(msg, wp, lp);
}
