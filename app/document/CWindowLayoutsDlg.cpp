/*
 * Shows the layout files of one folder in a list that it draws itself, and lets the user add,
 * delete, rename or choose one. The folder is the only store: FillList reads it anew after a
 * change, and LayoutPath turns a listed name back into its file. OnOK copies the chosen name and
 * kind into members, which RunWindowLayouts reads once the dialog has closed. The two check boxes
 * do not wait for OK: SaveOption writes them on the click, so Cancel does not take them back.
 */
#include "CWindowLayoutsDlg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AppViews.h"
#include "CBaseApp.h"
#include "CRegKey.h"
#include "CSinglePropDlg.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "KeyBindingsRes.h"
#include "ResString.h"
#include "ViewLayout.h"
#include "WindowLayoutFiles.h"

namespace {
CString Format1(UINT id, LPCSTR arg) {
  CString s;
  s.Format(GetCachedResString(nullptr, (int)id), arg ? arg : "");
  return s;
}

CString LayoutFolder() {
  CAppShell* app = CAppShell::Get();
  if (!app) return CString();
  // The current path wins when it is set, and GetFolder is the fallback. An empty result means no
  // folder, which the callers test for.
  return app->m_pathLayouts.GetCurrent().IsEmpty() ? app->m_pathLayouts.GetFolder() : app->m_pathLayouts.GetCurrent();
}

// The layout names of the folder: regular files with the extension (case
// kept), without it; dot files and directories are left out.
std::vector<std::string> LayoutNames() {
  std::vector<std::string> out;
  CString folder = LayoutFolder();
  if (folder.IsEmpty()) return out;
  std::error_code ec;
  std::string ext = kLayoutExtension;
  // With the error code passed in, a folder that cannot be opened gives an empty list instead of
  // an exception.
  for (const auto& e : std::filesystem::directory_iterator(folder.GetString(), ec)) {
    std::error_code fec;
    if (!e.is_regular_file(fec)) continue;
    std::string name = e.path().filename().string();
    // A file name no longer than the extension has no layout name in front of it. The length test
    // also keeps the subtraction in the next comparison from wrapping below zero.
    if (name.empty() || name[0] == '.' || name.size() <= ext.size()) continue;
    if (name.compare(name.size() - ext.size(), ext.size(), ext) != 0) continue;
    out.push_back(name.substr(0, name.size() - ext.size()));
  }
  return out;
}
}  // namespace

CWindowLayoutsDlg::CWindowLayoutsDlg(CTarvelinDoc* pDoc, CWnd* pParent)
    : CGenDialog(IDD_WINDOW_LAYOUTS, pParent), m_bCloseOld(g_bOnLoadCloseOld), m_bLoadFromFiles(g_bLoadFromWrkFiles),
      m_pDoc(pDoc) {
  BindProperty(IDC_WL_CLOSE_OLD, &m_bCloseOld);
  BindProperty(IDC_WL_LOAD_FROM_FILES, &m_bLoadFromFiles);
}

void CWindowLayoutsDlg::LoadOptions() {
  CRegKey key("Window Layouts", FALSE, REGHIVE_CURRENT_USER);
  // Both options default to on when the settings hold no value.
  g_bOnLoadCloseOld = key.GetDword("OnLoadCloseOld", 1) != 0;
  g_bLoadFromWrkFiles = key.GetDword("LoadFromWrkFiles", 1) != 0;
}

CString CWindowLayoutsDlg::LayoutPath(LPCSTR name) {
  CString folder = LayoutFolder();
  if (folder.IsEmpty() || !name) return CString();
  CString path = folder + "/" + name + kLayoutExtension;
  // Room is kept for the terminating null: with the usual MAX_PATH of 260, a path of 259
  // characters passes and one of 260 gives an empty string.
  return path.GetLength() < MAX_PATH ? path : CString();
}

CListBox* CWindowLayoutsDlg::List() { return static_cast<CListBox*>(GetDlgItem(IDC_WL_LIST)); }

BOOL CWindowLayoutsDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  if (!List()) {
    // Ending with IDCANCEL makes RunWindowLayouts return without loading anything.
    EndDialog(IDCANCEL);
    return TRUE;
  }
  List()->SetItemHeight(0, 18);
  FillList(nullptr);
  return TRUE;
}

void CWindowLayoutsDlg::UpdateLoad() {
  if (CWnd* load = GetDlgItem(IDOK)) load->EnableWindow(List() && List()->GetCurSel() >= 0);
}

void CWindowLayoutsDlg::FillList(LPCSTR select) {
  CListBox* list = List();
  if (!list) return;
  list->SetRedraw(FALSE);
  list->ResetContent();
  for (const std::string& name : LayoutNames()) {
    int i = list->AddString(name.c_str());
    if (i >= 0) list->SetItemData(i, kKindLayout);
  }
  // The first row is the default, also when the name in select is not found. On an empty list -1
  // means no selection.
  int sel = list->GetCount() > 0 ? 0 : -1;
  if (select)
    for (int i = 0; i < list->GetCount(); ++i) {
      CString text;
      list->GetText(i, text);
      if (text == select) sel = i;
    }
  list->SetCurSel(sel);
  list->SetRedraw(TRUE);
  // Setting the selection from code sends no LBN_SELCHANGE, so the Load button has to be updated
  // here.
  UpdateLoad();
}

BOOL CWindowLayoutsDlg::AskName(UINT caption, UINT label, UINT help, LPCSTR start, CString& name) {
  CPropText value(start ? start : "", 259);
  CSinglePropDlg dlg(&value, GetCachedResString(nullptr, (int)caption), GetCachedResString(nullptr, (int)label), help,
                     this);
  // This tests the text as typed. A text of blanks gets past it, is trimmed to nothing and is left
  // to IsValidLayoutName.
  if (dlg.DoModal() != IDOK || value.m_strText.IsEmpty()) return FALSE;
  name = value.m_strText;
  name.TrimLeft();
  name.TrimRight();
  if (!IsValidLayoutName(name)) {
    AfxMessageBox(Format1(IDS_WL_INVALID_NAME, value.m_strText), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

void CWindowLayoutsDlg::OnAdd() {
  CString start;
  if (List() && List()->GetCurSel() >= 0) List()->GetText(List()->GetCurSel(), start);
  CString name;
  if (!AskName(IDS_WL_NEW_CAPTION, IDS_WL_NAME_LABEL, 516, start, name)) return;
  CString path = LayoutPath(name);
  if (path.IsEmpty()) {
    AfxMessageBox(Format1(IDS_WL_CANNOT_CREATE, name), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  struct stat st {};
  if (stat(path, &st) == 0 &&
      AfxMessageBox(Format1(IDS_WL_REPLACE, name), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
    return;
  if (!m_pDoc || !SaveWindowLayoutFile(m_pDoc, path)) {
    AfxMessageBox(Format1(IDS_WL_CANNOT_CREATE, path), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  FillList(name);
}

void CWindowLayoutsDlg::OnDelete() {
  CListBox* list = List();
  int sel = list ? list->GetCurSel() : -1;
  if (sel < 0) return;
  CString name;
  list->GetText(sel, name);
  if (AfxMessageBox(Format1(IDS_WL_DELETE, name), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
  CString path = LayoutPath(name);
  if (!path.IsEmpty()) unlink(path);
  // The neighbour is read before the list is refilled. Deleting the second of three rows selects
  // the third, deleting the last selects the one before it, and deleting the only row leaves the
  // name empty, which becomes a null select.
  CString next;
  if (sel + 1 < list->GetCount()) list->GetText(sel + 1, next);
  else if (sel > 0) list->GetText(sel - 1, next);
  FillList(next.IsEmpty() ? nullptr : next.GetString());
}

void CWindowLayoutsDlg::OnRename() {
  CListBox* list = List();
  int sel = list ? list->GetCurSel() : -1;
  if (sel < 0) return;
  CString old;
  list->GetText(sel, old);
  CString name;
  if (!AskName(IDS_WL_RENAME_CAPTION, IDS_WL_RENAME_LABEL, 517, old, name)) return;
  if (name == old) return;
  bool taken = false;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString text;
    list->GetText(i, text);
    // The comparison is exact, so changing "Mix" to "mix" does not ask about replacing; the file
    // test below deals with that case.
    taken = taken || text == name;
  }
  if (taken && AfxMessageBox(Format1(IDS_WL_REPLACE, name), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
  CString from = LayoutPath(old), to = LayoutPath(name);
  if (from.IsEmpty() || to.IsEmpty()) {
    // A name that gives no path is shown by itself, since there is no path to show.
    AfxMessageBox(Format1(IDS_WL_CANNOT_CREATE, to.IsEmpty() ? name.GetString() : to.GetString()),
                  MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // A rename never leaves the layout without a file: where both names are
  // one file (a folder that ignores case) it goes through a free name.
  struct stat a {}, b {};
  // Device and inode together identify a file, so equal pairs mean that both names lead to the
  // same one. When the new name has no file yet, stat fails and the plain rename is used.
  bool same = stat(from, &a) == 0 && stat(to, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  bool ok;
  if (same) {
    CString temp = from + ".renaming";
    ok = std::rename(from, temp) == 0 && std::rename(temp, to) == 0;
  } else {
    // rename replaces an existing target without asking, which is why the question comes earlier.
    ok = std::rename(from, to) == 0;
  }
  if (!ok) {
    AfxMessageBox(Format1(IDS_WL_CANNOT_CREATE, to), MB_OK | MB_ICONEXCLAMATION);
    FillList(old);
    return;
  }
  FillList(name);
}

void CWindowLayoutsDlg::SaveOption(int id) {
  BOOL on = IsDlgButtonChecked(id) != 0;
  CRegKey key("Window Layouts", TRUE, REGHIVE_CURRENT_USER);
  if (id == IDC_WL_CLOSE_OLD) {
    g_bOnLoadCloseOld = on;
    m_bCloseOld.m_bValue = on;
    key.SetDword("OnLoadCloseOld", on ? 1 : 0);
  } else {
    // OnCommand passes just the two check box ids, so this branch is the second one.
    g_bLoadFromWrkFiles = on;
    m_bLoadFromFiles.m_bValue = on;
    key.SetDword("LoadFromWrkFiles", on ? 1 : 0);
  }
}

BOOL CWindowLayoutsDlg::OnCommand(WPARAM w, LPARAM l) {
  UINT id = LOWORD(w), code = HIWORD(w);
  switch (id) {
    case IDC_WL_LIST:
      if (code == LBN_SELCHANGE) UpdateLoad();
      // A double-click acts as the Load button, but only with a row selected.
      if (code == LBN_DBLCLK && List() && List()->GetCurSel() >= 0) OnOK();
      return TRUE;
    case IDC_WL_ADD:
      if (code == BN_CLICKED) OnAdd();
      return TRUE;
    case IDC_WL_DELETE:
      if (code == BN_CLICKED) OnDelete();
      return TRUE;
    case IDC_WL_RENAME:
      if (code == BN_CLICKED) OnRename();
      return TRUE;
    case IDC_WL_CLOSE_OLD:
    case IDC_WL_LOAD_FROM_FILES:
      if (code == BN_CLICKED) SaveOption((int)id);
      return TRUE;
    default: break;
  }
  return CGenDialog::OnCommand(w, l);
}

void CWindowLayoutsDlg::OnOK() {
  CListBox* list = List();
  int sel = list ? list->GetCurSel() : -1;
  if (sel >= 0) {
    // Read before the base class ends the dialog, while the list can still be asked. With no
    // selection m_strName stays empty and nothing is loaded.
    list->GetText(sel, m_strName);
    m_nKind = (int)list->GetItemData(sel);
  }
  CGenDialog::OnOK();
}

void CWindowLayoutsDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  // An item id of -1 is what the list box sends when it is empty and only the focus is to be
  // drawn.
  if (id != IDC_WL_LIST || !dis || dis->itemID == (UINT)-1) {
    CGenDialog::OnDrawItem(id, dis);
    return;
  }
  CDC* dc = CDC::FromHandle(dis->hDC);
  CListBox* list = List();
  if (!dc || !list) return;
  CRect r(dis->rcItem);
  bool selected = dis->itemState & ODS_SELECTED;
  // The whole row gets the window colour first; the highlight is filled later from the text's left
  // edge, so the icon never stands on it.
  dc->FillSolidRect(&r, GetSysColor(COLOR_WINDOW));
  CBitmap icon;
  if (icon.LoadBitmap(IDB_LYT_FILE)) {
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(&icon);
    dc->BitBlt(r.left + 1, r.top + 1, 16, 16, &mem, 0, 0, SRCCOPY);
    // Deselects the icon before mem is destroyed, since a bitmap should not be deleted while a
    // device context holds it.
    mem.SelectObject(old);
  }
  CString text;
  list->GetText((int)dis->itemID, text);
  CFont* oldFont = dc->SelectObject(&g_fontNormal);
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  CRect t = r;
  // The icon covers 1 to 17 from the row's left edge. With an average character width of 6 the
  // text starts at 24.
  t.left += tm.tmAveCharWidth + 18;
  dc->SetBkColor(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  dc->FillSolidRect(&t, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  dc->DrawText(text, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  dc->SelectObject(oldFont);
  // Drawn last, because the fills above would cover it.
  if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&r);
}

void RunWindowLayouts(CTarvelinDoc* pDoc) {
  if (!pDoc) return;
  CWindowLayoutsDlg dlg(pDoc, GetMainFrameWnd());
  if (dlg.DoModal() == IDCANCEL || dlg.m_strName.IsEmpty()) return;
  // A kind of 0, the member's starting value, is taken as a layout file.
  LoadChosenLayout(pDoc, dlg.m_strName, dlg.m_nKind ? dlg.m_nKind : CWindowLayoutsDlg::kKindLayout);
}
