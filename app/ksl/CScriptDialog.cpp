/*
 * Lets the user type a script, pick its language and run it through a CScriptEngine made for that
 * one run. OnInitDialog fills the language list; OnOK reads the text back, creates the engine,
 * parses and runs, and closes the dialog only on success or an empty text.
 */
#include "CScriptDialog.h"

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "AppViews.h"
#include "CScriptEngine.h"
#include "ScriptRes.h"
#include "win32/CodePage.h"

CScriptDialog::CScriptDialog(CWnd* parent) : CDialog(IDD_SCRIPT, parent) {}

BOOL CScriptDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* type = static_cast<CComboBox*>(GetDlgItem(IDC_SCRIPT_TYPE));
  // The item data points at the language's class id, which lives as long as the program.
  type->SetItemData(type->AddString("JScript"), (DWORD_PTR)&CLSID_JScript);
  // The index is the one AddString returns, since a sorted list may place the entry anywhere.
  int vb = type->AddString("VBScript");
  type->SetItemData(vb, (DWORD_PTR)&CLSID_VBScript);
  type->SetCurSel(vb);
  SetDlgItemText(IDC_SCRIPT_TEXT, m_strScript);
  return TRUE;
}

void CScriptDialog::OnOK() {
  GetDlgItemText(IDC_SCRIPT_TEXT, m_strScript);
  if (m_strScript.IsEmpty()) {
    EndDialog(IDOK);
    return;
  }
  auto* type = static_cast<CComboBox*>(GetDlgItem(IDC_SCRIPT_TYPE));
  int sel = type->GetCurSel();
  const CLSID* clsid = sel >= 0 ? reinterpret_cast<const CLSID*>(type->GetItemData(sel)) : &CLSID_VBScript;
  BOOL ok = FALSE;
  auto* engine = new CScriptEngine;
  if (!engine->Create(*clsid)) {
    AfxMessageBox("Failed to create script engine.");
  } else {
    std::u16string text = AnsiToUtf16(std::string_view(m_strScript.GetString(), (size_t)m_strScript.GetLength()));
    if (FAILED(engine->ParseScriptText(text.c_str()))) AfxMessageBox("Failed to parse script.");
    else if (FAILED(engine->Run())) AfxMessageBox("Script failed to run.");
    else ok = TRUE;
  }
  // Reached after a failure too: Close makes the script engine let go of its site, and Release
  // then drops the reference the object was made with.
  engine->Close();
  engine->Release();
  if (ok) EndDialog(IDOK);
}

void RunScriptDialog() {
  CScriptDialog dlg(GetThreadMainWnd());
  dlg.DoModal();
}
