/*
 * Shows a modal dialog for the content folder, port, channel and drum map. The caller fills
 * m_strFolder, m_nPort and m_nChannel before DoModal and reads them back after OK. The drum map
 * takes another path: key steps in its list go to the plug-in at once.
 */
#include "CThumpwellSettingsPropPage.h"

#include <filesystem>

#include "BeatwrightRes.h"
#include "afx/AfxFolderBrowser.h"
#include "afx/AfxShell.h"

CThumpwellSettingsPropPage::CThumpwellSettingsPropPage(CThumpwell* plugIn, CWnd* parent)
    : CDialog(IDD_THUMPWELL_SETTINGS, parent), m_pPlugIn(plugIn) {
  m_nIDHelp = HIDD_THUMPWELL_SETTINGS;
}

BOOL CThumpwellSettingsPropPage::OnInitDialog() {
  CDialog::OnInitDialog();
  m_map.SubclassDlgItem(IDC_DRUM_MAP, this);
  m_port.SubclassDlgItem(IDC_PORT_COMBO, this);
  m_channel.SubclassDlgItem(IDC_CHANNEL_COMBO, this);
  RECT r{};
  m_map.GetClientRect(&r);
  const int w = r.right - r.left;
  m_map.InsertColumn(0, "To", LVCFMT_LEFT, w / 4);
  m_map.InsertColumn(1, "From", LVCFMT_LEFT, w * 3 / 5);
  // Shows "From" to the left of "To" although their column indexes are the other way round;
  // ShowRow still writes by index.
  const int order[2] = {1, 0};
  m_map.SetColumnOrderArray(2, order);
  m_map.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  for (int n = 0; n < 128; n++) {
    m_map.InsertItem(n, "");
    ShowRow(n);
  }
  m_map.EnsureVisible(40, FALSE);
  for (int p = 1; p <= 16; p++) m_port.AddString(std::to_string(p).c_str());
  // The extra first entry makes a channel's list index equal its number, with 0 for "---". Ports
  // have no such entry, so index 0 shows as port 1.
  m_channel.AddString("---");
  for (int c = 1; c <= 16; c++) m_channel.AddString(std::to_string(c).c_str());
  m_port.SetCurSel(m_nPort);
  m_channel.SetCurSel(m_nChannel);
  SetDlgItemText(IDC_FOLDER_EDIT, m_strFolder.c_str());
  return TRUE;
}

void CThumpwellSettingsPropPage::ShowRow(int row) {
  m_map.SetItemText(row, 0, thumpwell::NoteName(m_pPlugIn->GetDrumMap(row)).c_str());
  m_map.SetItemText(row, 1, thumpwell::PercussionName(row));
}

// Returns the stepped note, or -1 if it would leave 0 to 127 or the key is not a step key. Steps
// are refused, not shortened: 117 plus 10 gives 127, but 118 stays as it is.
int CThumpwellSettingsPropPage::StepDrumNote(int note, UINT vk) {
  switch (vk) {
    case VK_ADD: return note < 127 ? note + 1 : -1;
    case VK_SUBTRACT: return note > 0 ? note - 1 : -1;
    case VK_OEM_4: return note >= 10 ? note - 10 : -1;
    case VK_OEM_6: return note <= 117 ? note + 10 : -1;
    default: return -1;
  }
}

BOOL CThumpwellSettingsPropPage::StepDrumRow(int row, UINT vk) {
  if (row < 0 || row > 127) return FALSE;
  const int note = StepDrumNote(m_pPlugIn->GetDrumMap(row), vk);
  if (note < 0) return FALSE;
  m_pPlugIn->SetDrumMap(row, (BYTE)note);
  // Without a window the map still changes; there is just no row to redraw.
  if (m_hWnd) ShowRow(row);
  return TRUE;
}

BOOL CThumpwellSettingsPropPage::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w);
  if (HIWORD(w) == BN_CLICKED && id == IDC_FOLDER_BROWSE) {
    CString text;
    GetDlgItemText(IDC_FOLDER_EDIT, text);
    std::string path = text.GetString();
    std::error_code ec;
    // The error code overload reports an unreadable path as false instead of throwing.
    if (AfxBrowseForFolder(m_hWnd, "Browse For MIDI Content Folder", &path) && std::filesystem::is_directory(path, ec)) {
      SetDlgItemText(IDC_FOLDER_EDIT, path.c_str());
      m_port.SetCurSel(m_nPort);
      m_channel.SetCurSel(m_nChannel);
    }
    return TRUE;
  }
  if (HIWORD(w) == BN_CLICKED && id == IDC_SETTINGS_HELP) {
    WinHelp(m_hWnd, "Beatwright.hlp", HELP_CONTEXT, HIDD_THUMPWELL_SETTINGS);
    return TRUE;
  }
  return CDialog::OnCommand(w, l);
}

BOOL CThumpwellSettingsPropPage::OnNotify(WPARAM w, LPARAM l, LRESULT* result) {
  auto* h = reinterpret_cast<NMHDR*>(l);
  if (h && (int)h->idFrom == IDC_DRUM_MAP && h->code == LVN_KEYDOWN) {
    StepDrumRow(m_map.GetNextItem(-1, LVNI_SELECTED), reinterpret_cast<NMLVKEYDOWN*>(l)->wVKey);
    return TRUE;
  }
  return CDialog::OnNotify(w, l, result);
}

// A folder that does not exist, or one longer than the plug-in can keep, is
// passed over: the previous folder stays.
void CThumpwellSettingsPropPage::OnOK() {
  CString text;
  GetDlgItemText(IDC_FOLDER_EDIT, text);
  const std::string folder = text.GetString();
  std::error_code ec;
  if (!folder.empty() && folder.size() < CThumpwell::kFolderField && std::filesystem::is_directory(folder, ec))
    m_strFolder = folder;
  const int port = m_port.GetCurSel(), channel = m_channel.GetCurSel();
  // A combo box without a selection returns -1, which leaves the previous value in place.
  if (port >= 0) m_nPort = port;
  if (channel >= 0) m_nChannel = channel;
  CDialog::OnOK();
}
