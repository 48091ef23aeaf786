/*
 * Keeps the format box and the buttons in step with the texts of two combo boxes. A change of the
 * file text runs RefillPatterns and then Update, since the pattern list hangs on the file and the
 * button states on both texts. Update stores what the library reports in m_bFileExists and
 * m_bGrooveExists, and OnOK refreshes them before it relies on them. The global file and pattern
 * names fill the boxes at the start and are written back only by OnOK.
 */
#include "CGrooveDefineDlg.h"

#include <cstdio>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "GrooveData.h"
#include "GrooveLibrary.h"
#include "GrooveRes.h"

namespace {
CString ShownText(const CComboBox& box) {
  CString text;
  box.GetWindowText(text);
  return text;
}

void SetNumber(CWnd* d, int id, long n) {
  char sz[24];
  std::snprintf(sz, sizeof sz, "%ld", n);
  d->SetDlgItemText(id, sz);
}
}  // namespace

// The groove is held by pointer, so it must outlive the dialog; it may be null, and a null source
// name becomes an empty text.
CGrooveDefineDlg::CGrooveDefineDlg(GrooveData* pGroove, LPCSTR pszSource, CWnd* pParent)
    : CGenDialog(IDD_GROOVE_DEFINE, pParent), m_pGroove(pGroove), m_strSource(pszSource ? pszSource : "") {
  BindProperty(IDC_GD_OWN_FORMAT, &m_bOwnFormat);
}

std::string CGrooveDefineDlg::FilePath() const { return GrooveFilePath(FileText().GetString()); }
CString CGrooveDefineDlg::FileText() const { return ShownText(m_file); }
CString CGrooveDefineDlg::PatternText() const { return ShownText(m_pattern); }

void CGrooveDefineDlg::DoDataExchange(CDataExchange* dx) {
  if (!m_file.m_hWnd) DDX_Control(dx, IDC_GD_FILE, m_file);
  if (!m_pattern.m_hWnd) DDX_Control(dx, IDC_GD_PATTERN, m_pattern);
  CGenDialog::DoDataExchange(dx);
}

BOOL CGrooveDefineDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  SetDlgItemText(IDC_GD_SOURCE, m_strSource.GetString());
  // The size shown is one less than the count: 17 entries show as 16.
  SetNumber(this, IDC_GD_SIZE, m_pGroove ? m_pGroove->GetCount() - 1 : 0);
  SetNumber(this, IDC_GD_LENGTH, m_pGroove ? m_pGroove->nBeats : 0);
  SetNumber(this, IDC_GD_RESOLUTION, m_pGroove ? m_pGroove->nTimebase : 0);
  SetDlgItemText(IDC_GD_DIRECTORY, GetGrooveFolder().GetString());
  m_file.SendMessage(CB_LIMITTEXT, kGroovePatternNameMax);
  m_pattern.SendMessage(CB_LIMITTEXT, kGroovePatternNameMax);
  m_file.SetWindowText(g_strGrooveFileName.GetString());
  FillGrooveFileList(&m_file, FALSE);
  // Set again so that the stored name stands whatever the fill did to the field, and before
  // RefillPatterns reads it.
  if (!g_strGrooveFileName.IsEmpty()) m_file.SetWindowText(g_strGrooveFileName.GetString());
  RefillPatterns();
  if (!g_strGroovePatternName.IsEmpty()) m_pattern.SetWindowText(g_strGroovePatternName.GetString());
  Update();
  return TRUE;
}

void CGrooveDefineDlg::RefillPatterns() {
  // Taken before the fill and put back only when the file lists no patterns, so a name typed for a
  // new file survives.
  const CString keep = PatternText();
  FillGroovePatternList(&m_pattern, FilePath());
  if (m_pattern.GetCount() == 0) m_pattern.SetWindowText(keep.GetString());
}

void CGrooveDefineDlg::Update() {
  BOOL bOwn = m_bOwnFormat.m_bValue;
  const CString file = FileText(), pattern = PatternText();
  GrooveExists(FilePath(), pattern.GetString(), &m_bFileExists, &bOwn, &m_bGrooveExists);
  // Without a file name nothing counts as found, so the format reported in bOwn is ignored and the
  // box keeps the user's choice.
  if (file.IsEmpty()) m_bFileExists = m_bGrooveExists = FALSE;
  if (m_bFileExists) m_bOwnFormat.m_bValue = bOwn;
  CheckDlgButton(IDC_GD_OWN_FORMAT, m_bOwnFormat.m_bValue ? BST_CHECKED : BST_UNCHECKED);
  // An existing file keeps its format; a new one takes the one chosen.
  if (CWnd* w = GetDlgItem(IDC_GD_OWN_FORMAT)) w->EnableWindow(!m_bFileExists);
  if (CWnd* w = GetDlgItem(IDOK)) w->EnableWindow(!file.IsEmpty() && !pattern.IsEmpty());
  if (CWnd* w = GetDlgItem(IDC_GD_DELETE)) w->EnableWindow(m_bFileExists && m_bGrooveExists && !pattern.IsEmpty());
}

BOOL CGrooveDefineDlg::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w), code = HIWORD(w);
  if (id == IDC_GD_DELETE && code == BN_CLICKED) {
    Delete();
    return TRUE;
  }
  const BOOL bResult = CGenDialog::OnCommand(w, l);
  if (id == IDC_GD_FILE && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
    // At CBN_SELCHANGE the edit field still has its old text. The chosen line is copied in first,
    // because RefillPatterns and Update read the field and not the selection.
    if (code == CBN_SELCHANGE && m_file.GetCurSel() >= 0) {
      CString text;
      m_file.GetLBText(m_file.GetCurSel(), text);
      m_file.SetWindowText(text.GetString());
    }
    RefillPatterns();
    Update();
  } else if (id == IDC_GD_PATTERN && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
    if (code == CBN_SELCHANGE && m_pattern.GetCurSel() >= 0) {
      CString text;
      m_pattern.GetLBText(m_pattern.GetCurSel(), text);
      m_pattern.SetWindowText(text.GetString());
    }
    Update();
  } else if (id == IDC_GD_OWN_FORMAT && code == BN_CLICKED) {
    m_bOwnFormat.m_bValue = IsDlgButtonChecked(IDC_GD_OWN_FORMAT) == BST_CHECKED;
  }
  return bResult;
}

void CGrooveDefineDlg::Delete() {
  if (AfxMessageBox(IDS_GROOVE_DELETE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  DeleteGrooveFromFile(FilePath(), PatternText().GetString());
  m_bLibraryChanged = TRUE;
  const CString file = FileText();
  FillGrooveFileList(&m_file, FALSE);
  m_file.SetWindowText(file.GetString());
  // Cleared before RefillPatterns, which would otherwise put the deleted name back when the file
  // has no patterns left.
  m_pattern.SetWindowText("");
  RefillPatterns();
  Update();
}

void CGrooveDefineDlg::OnOK() {
  m_bOwnFormat.m_bValue = IsDlgButtonChecked(IDC_GD_OWN_FORMAT) == BST_CHECKED;
  // For an existing file this replaces the box's state with the file's own format, so the fit
  // check below tests the format that applies.
  Update();
  const CString file = FileText(), pattern = PatternText();
  if (file.IsEmpty() || pattern.IsEmpty()) return;
  if (!m_bOwnFormat.m_bValue && m_pGroove && !CheckPlainGrooveFits(*m_pGroove)) return;
  if (m_bFileExists && m_bGrooveExists && AfxMessageBox(IDS_GROOVE_REPLACE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return;
  // Written after the last question, so that a refused replacement leaves the earlier choice
  // alone.
  g_strGrooveFileName = file.Left(kGrooveFileNameMax);
  g_strGroovePatternName = pattern.Left(kGroovePatternNameMax);
  CGenDialog::OnOK();
}
