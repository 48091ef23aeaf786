/*
 * Shows the profile keys as lines of a list box and edits them one at a time. ShowSelection splits
 * the selected line into the two fields; OnSet and OnDelete write through CAppShell and then have
 * FillList read everything back, so the list follows the profile and not the typed text. A refill
 * drops the selection, which is why a SetCurSel and a ShowSelection come after it.
 */
#include "CIniFilesDlg.h"

#include <memory>
#include <new>

#include "AfxCtrl.h"
#include "CAppShell.h"
#include "win32/Win32Beep.h"

namespace {
constexpr DWORD kNamesBuffer = 8192;

CString FieldText(const CWnd* dlg, int id) {
  CString s;
  if (CWnd* w = dlg->GetDlgItem(id)) w->GetWindowText(s);
  return s;
}
}  // namespace

CIniFilesDlg::CIniFilesDlg(CWnd* pParent) : CGenDialog(IDD_INI_FILES, pParent) {}

CListBox* CIniFilesDlg::List() const { return static_cast<CListBox*>(GetDlgItem(IDC_INIFILES_LIST)); }

BOOL CIniFilesDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  FillList();
  if (CListBox* list = List()) list->SetCurSel(0);
  ShowSelection(TRUE);
  return TRUE;
}

void CIniFilesDlg::FillList() {
  CListBox* list = List();
  CAppShell* app = CAppShell::Get();
  if (!list) return;
  list->SetRedraw(FALSE);
  list->ResetContent();
  // If the buffer cannot be had the list just stays empty; nothing is thrown.
  std::unique_ptr<char[]> names(new (std::nothrow) char[kNamesBuffer]);
  if (names && app) {
    DWORD got = app->GetProfileSectionNames(nullptr, names.get(), kNamesBuffer);
    if (got > 0) {
      // The names lie end to end, each closed by a zero: the step is 3 bytes from "Ab" and 2 from
      // "C". An empty name or the end of the bytes returned stops the loop.
      for (const char* key = names.get(); *key && key < names.get() + got; key += strlen(key) + 1) {
        CString line = CString(key) + "=" + app->GetIniString(key, "");
        if (list->AddString(line) < 0) break;
      }
    }
  }
  list->SetRedraw(TRUE);
  // Turning redraw back on does not repaint the lines added meanwhile, so the list is invalidated
  // too.
  list->Invalidate();
}

void CIniFilesDlg::ShowSelection(BOOL bShowKey) {
  CListBox* list = List();
  CString line;
  int sel = list ? list->GetCurSel() : -1;
  if (sel >= 0) list->GetText(sel, line);
  // A line "Path=a=b" gives the key "Path" and the value "a=b"; no selection is handled like a
  // line without "=".
  int eq = sel >= 0 ? line.Find('=') : -1;
  if (eq < 0) {
    if (bShowKey) SetDlgItemText(IDC_INIFILES_OPTION, "");
    SetDlgItemText(IDC_INIFILES_VALUE, "");
    return;
  }
  if (bShowKey) SetDlgItemText(IDC_INIFILES_OPTION, line.Left(eq));
  SetDlgItemText(IDC_INIFILES_VALUE, line.Mid(eq + 1));
}

void CIniFilesDlg::OnOptionKillFocus() {
  CListBox* list = List();
  if (!list) return;
  // The list's own prefix search, without regard to case, from the second
  // line round to the first; the typed key stays as typed.
  CString key = FieldText(this, IDC_INIFILES_OPTION);
  // The added "=" asks for the whole key: "Port" finds "Port=1" but not "PortIn=2". A miss gives
  // -1, which clears the selection and then the Value field.
  list->SetCurSel(key.IsEmpty() ? -1 : list->FindString(0, key + "="));
  ShowSelection(FALSE);
}

void CIniFilesDlg::OnSet() {
  CAppShell* app = CAppShell::Get();
  CString key = FieldText(this, IDC_INIFILES_OPTION);
  if (!app || key.IsEmpty()) {
    MessageBeep(MB_OK);
    return;
  }
  app->WriteIniString(key, FieldText(this, IDC_INIFILES_VALUE));
  FillList();
  if (CListBox* list = List()) {
    list->SetCurSel(list->FindString(-1, key + "="));
    ShowSelection(TRUE);
    list->SetFocus();
  }
}

void CIniFilesDlg::OnDelete() {
  CListBox* list = List();
  CAppShell* app = CAppShell::Get();
  int sel = list ? list->GetCurSel() : -1;
  if (sel < 0 || !app) {
    MessageBeep(MB_OK);
  } else {
    // The selected line's key goes, whatever the Option field holds: the
    // field may have been edited since the line was chosen.
    CString line;
    list->GetText(sel, line);
    int eq = line.Find('=');
    // The null value asks for deletion, whereas OnSet with an empty Value field passes an empty
    // text.
    app->WriteIniString(eq >= 0 ? line.Left(eq) : line, nullptr);
    FillList();
    list->SetCurSel(sel - 1);
    ShowSelection(TRUE);
  }
  if (list) list->SetFocus();
}

BOOL CIniFilesDlg::OnCommand(WPARAM w, LPARAM l) {
  switch (LOWORD(w)) {
    case IDC_INIFILES_LIST:
      if (HIWORD(w) == LBN_SELCHANGE) {
        ShowSelection(TRUE);
        return TRUE;
      }
      break;
    case IDC_INIFILES_OPTION:
      if (HIWORD(w) == EN_KILLFOCUS) {
        OnOptionKillFocus();
        return TRUE;
      }
      break;
    case IDC_INIFILES_SET:
      if (HIWORD(w) == BN_CLICKED) {
        OnSet();
        return TRUE;
      }
      break;
    case IDC_INIFILES_DELETE:
      if (HIWORD(w) == BN_CLICKED) {
        OnDelete();
        return TRUE;
      }
      break;
    default: break;
  }
  return CGenDialog::OnCommand(w, l);
}

void RunIniFilesDialog(CWnd* pParent) {
  CIniFilesDlg dlg(pParent);
  dlg.DoModal();
}
