/*
 * Sets up the file dialog in its constructor and answers the two extra buttons in OnChildCommand,
 * which acts on clicks alone.
 */
#include "CGrooveBrowseDlg.h"

#include "AfxRes.h"
#include "CAppShell.h"
#include "GrooveLibrary.h"
#include "GrooveRes.h"

namespace {
// The filter string's "text^patterns" pairs in the box's "text|patterns|" form.
std::string FilterOf(UINT id) {
  std::string s = AfxLoadResString(id);
  for (char& c : s)
    if (c == '^') c = '|';
  // Makes the text end in two bars: "Groove^*.grv" becomes "Groove|*.grv||", and a text already
  // ending in "^" gets just one bar more.
  if (!s.empty() && s.back() != '|') s += '|';
  return s + "|";
}
}  // namespace

CGrooveBrowseDlg::CGrooveBrowseDlg(CWnd* pParent)
    : CFileDialog(TRUE, AfxLoadResString(IDS_GROOVE_DEF_EXT).c_str(), nullptr,
                  OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_ENABLETEMPLATE,
                  FilterOf(IDS_GROOVE_FILTER).c_str(), pParent),
      m_strTitle(AfxLoadResString(IDS_GROOVE_OPEN_TITLE)),
      m_strFolder(GetGrooveFolder().GetString()) {
  // m_ofn holds bare pointers into the member strings, so these must stay unchanged while the
  // dialog runs.
  m_ofn.lpstrTitle = m_strTitle.c_str();
  m_ofn.lpstrInitialDir = m_strFolder.c_str();
  m_ofn.nTemplateId = IDD_GROOVE_BROWSE;
}

void CGrooveBrowseDlg::OnInitChild() { m_bGoToDefault = FALSE; }

BOOL CGrooveBrowseDlg::OnChildCommand(UINT nId, UINT nCode) {
  if (nCode != BN_CLICKED) return FALSE;
  if (nId == IDC_GROOVE_SET_DEFAULT) {
    if (CAppShell* app = CAppShell::Get()) app->m_pathGrooves.SetFolder(GetFolderPath().c_str(), TRUE);
    return TRUE;
  }
  if (nId == IDC_GROOVE_GO_DEFAULT) {
    // IDOK alone would not tell this button from a chosen file; the flag does.
    m_bGoToDefault = TRUE;
    EndDialog(IDOK);
    return TRUE;
  }
  return FALSE;
}
