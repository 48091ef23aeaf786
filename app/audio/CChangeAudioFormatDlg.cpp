/*
 * Lets the user pick a new bit depth and dithering for the song's audio. The combo box leaves out
 * the current depth, so each entry carries its kDepths index as item data, and selections are read
 * through that instead of the list position.
 */
#include "CChangeAudioFormatDlg.h"

#include <cstdio>

#include "AfxCtrl.h"
#include "CAppShell.h"
#include "CompactAudioRes.h"
#include "SongCmdRes.h"

// Proposes the other depth: index 1 (24 bits) for a 16-bit song, otherwise index 0 (16 bits).
CChangeAudioFormatDlg::CChangeAudioFormatDlg(int nCurrentBits, CWnd* pParent)
    : CGenDialog(IDD_CHANGE_AUDIO_FORMAT, pParent), m_nIndex(nCurrentBits == 16 ? 1 : 0), m_nCurrentBits(nCurrentBits) {
  BindProperty(IDC_CAF_DITHER, &m_dither);
}

BOOL CChangeAudioFormatDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_CAF_BIT_DEPTH));
  if (list) {
    // Converting to the depth the audio already has would change nothing.
    for (int i = 0; i < kDepthCount; i++) {
      if (kDepths[i] == m_nCurrentBits) continue;
      char text[8];
      std::snprintf(text, sizeof text, "%d", kDepths[i]);
      const int at = list->AddString(text);
      // For a 16-bit song, 24 stands at position 0 but carries index 1.
      list->SetItemData(at, (DWORD_PTR)i);
      if (i == m_nIndex) list->SetCurSel(at);
    }
    // Covers a proposed index that names the current depth and so was left out.
    if (list->GetCurSel() < 0) list->SetCurSel(0);
  }
  EnableDither();
  return TRUE;
}

int CChangeAudioFormatDlg::SelectedIndex() const {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_CAF_BIT_DEPTH));
  const int sel = list ? list->GetCurSel() : -1;
  return sel < 0 ? -1 : (int)list->GetItemData(sel);
}

void CChangeAudioFormatDlg::EnableDither() {
  // Dither only matters when bits are dropped.
  const int i = SelectedIndex();
  // Going from 24 to 16 enables dither; going from 16 to 24, or having no selection, disables it.
  if (CWnd* dither = GetDlgItem(IDC_CAF_DITHER)) dither->EnableWindow(i >= 0 && kDepths[i] < m_nCurrentBits);
}

BOOL CChangeAudioFormatDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_CAF_BIT_DEPTH && HIWORD(w) == CBN_SELCHANGE) {
    EnableDither();
    return TRUE;
  }
  if (LOWORD(w) == IDHELP) {
    CString help = CAppShell::Get() ? CAppShell::Get()->m_pathHelp.GetFolder() : CString();
    WinHelp(m_hWnd, (help + "/index.html").GetString(), HELP_CONTEXT, ID_TOOLS_AUDIOFORMAT);
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}

void CChangeAudioFormatDlg::OnOK() {
  const int i = SelectedIndex();
  if (i < 0) return;   // nothing offered: only Cancel ends
  // Written only on OK, so cancelling leaves the proposal in place.
  m_nIndex = i;
  CGenDialog::OnOK();
}
