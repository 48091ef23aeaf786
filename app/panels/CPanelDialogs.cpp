#include "CPanelDialogs.h"

#include "AfxCtrl.h"
#include "CWinApp.h"
#include "CPanel.h"
#include "PanelDesignDialogs.h"
#include "PanelViewRes.h"

namespace {
// The buffers the dialogs edit: 260 characters for the name (a path's
// length), 256 for the password, each with its terminator.
constexpr int kNameChars = 259, kPasswordChars = 255;

// The owner of the panel's dialogs: the last active popup of the active
// window, else the program's main window.
CWnd* DialogOwner() {
  HWND active = GetActiveWindow();
  if (CWnd* w = active ? CWnd::FromHandle(active) : nullptr) return w;
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}
}  // namespace

CPanelTextDlg::CPanelTextDlg(UINT nTemplate, std::string* pFirst, int nFirstChars, std::string* pPassword,
                             CWnd* pParent)
    : CDialog(nTemplate, pParent), m_pFirst(pFirst), m_nFirstChars(nFirstChars), m_pPassword(pPassword) {}

BOOL CPanelTextDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto init = [this](int id, const std::string* text, int chars) {
    auto* edit = static_cast<CEdit*>(GetDlgItem(id));
    if (!edit || !text) return;
    edit->LimitText(chars);
    SetDlgItemText(id, text->substr(0, (size_t)chars).c_str());
  };
  init(IDC_PANEL_DLG_NAME, m_pFirst, m_nFirstChars);
  init(IDC_PANEL_DLG_PASSWORD, m_pPassword, kPasswordChars);
  return TRUE;
}

void CPanelTextDlg::OnOK() {
  CString text;
  if (m_pFirst) {
    GetDlgItemText(IDC_PANEL_DLG_NAME, text);
    *m_pFirst = std::string((LPCSTR)text).substr(0, (size_t)m_nFirstChars);
  }
  if (m_pPassword) {
    GetDlgItemText(IDC_PANEL_DLG_PASSWORD, text);
    *m_pPassword = std::string((LPCSTR)text).substr(0, kPasswordChars);
  }
  CDialog::OnOK();
}

void InstallPanelDialogs() {
  InstallPanelDesignDialogs();
  // The password dialog's one field is edit control 9006, as the name's is
  // in the save dialog; it starts empty and keeps what was typed when the
  // panel shows it again after a wrong password.
  CPanel::s_askPassword = [](std::string& typed) -> BOOL {
    CPanelTextDlg dlg(IDD_PANEL_PASSWORD, &typed, kPasswordChars, nullptr, DialogOwner());
    return dlg.DoModal() == IDOK;
  };
  CPanel::s_askSaveAs = [](std::string& name, std::string& password) -> BOOL {
    CPanelTextDlg dlg(IDD_PANEL_SAVE, &name, kNameChars, &password, DialogOwner());
    return dlg.DoModal() == IDOK;
  };
}
