/*
 * Turns the two sets of refused device numbers into one list of names and closes with the button's
 * id as the result.
 */
#include "CBadFormatDlg.h"

#include <string>

#include "SonadriveRes.h"
#include "mme/MmWave.h"

// Both sets are held by reference, so they must outlive the dialog.
CBadFormatDlg::CBadFormatDlg(HINSTANCE inst, HWND parent, const std::set<int>& badOut, const std::set<int>& badIn)
    : CAudConfigDialog(inst, IDD_DX_BADFORMAT, parent), m_badOut(badOut), m_badIn(badIn) {}

BOOL CBadFormatDlg::OnInitDialog() {
  // Items separated by a byte no device name holds.
  std::string items = "\x01";
  for (int d : m_badOut) {
    WAVEOUTCAPS c;
    // A device whose capabilities can not be read is left out of the list.
    if (waveOutGetDevCaps((UINT)d, &c, sizeof c) == MMSYSERR_NOERROR) items += std::string(c.szPname) + "\x01";
  }
  for (int d : m_badIn) {
    WAVEINCAPS c;
    if (waveInGetDevCaps((UINT)d, &c, sizeof c) == MMSYSERR_NOERROR) items += std::string(c.szPname) + "\x01";
  }
  FillListBox(IDC_DX_BADLIST, items.c_str());
  return CAudConfigDialog::OnInitDialog();
}

void CBadFormatDlg::OnCommand(int id, HWND ctl, UINT code) {
  if (id == IDOK || id == IDCANCEL) {
    EndDialog(id);
    return;
  }
  CAudConfigDialog::OnCommand(id, ctl, code);
}
