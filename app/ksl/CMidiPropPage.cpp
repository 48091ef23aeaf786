/*
 * Holds the recording filter and the system-exclusive and play-out settings as bound properties,
 * and folds the six kind boxes into one mask. The constructor binds each control to its member;
 * opening the page and clicking the system-exclusive box refresh which controls are enabled.
 */
#include "CMidiPropPage.h"

#include <climits>

#include "OptionsRes.h"

CMidiPropPage::CMidiPropPage()
    : CGenPropertyPage(IDD_MIDI_PAGE), m_sysxBuffers(2, 2, INT_MAX), m_playOutMs(100, 20, 10000) {
  const struct {
    int id;
    CProperty* value;
  } bound[] = {{IDC_MIDI_NOTES, &m_notes},
               {IDC_MIDI_KEY_AFTERTOUCH, &m_keyAftertouch},
               {IDC_MIDI_CONTROLLERS, &m_controllers},
               {IDC_MIDI_PATCHES, &m_patches},
               {IDC_MIDI_CHANNEL_AFTERTOUCH, &m_channelAftertouch},
               {IDC_MIDI_WHEEL, &m_wheel},
               {IDC_MIDI_SYSX, &m_sysx},
               {IDC_MIDI_SYSX_BUFFERS, &m_sysxBuffers},
               {IDC_MIDI_SYSX_ECHO, &m_sysxEcho},
               {IDC_MIDI_PLAYOUT, &m_playOutMs}};
  for (const auto& b : bound) BindProperty(b.id, b.value);
}

BOOL CMidiPropPage::OnInitDialog() {
  CGenPropertyPage::OnInitDialog();
  UpdateEnabling();
  return TRUE;
}

void CMidiPropPage::UpdateEnabling() {
  const BOOL on = IsDlgButtonChecked(IDC_MIDI_SYSX) == BST_CHECKED;
  for (int id : {IDC_MIDI_SYSX_BUFFERS, IDC_MIDI_SYSX_ECHO})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

BOOL CMidiPropPage::OnCommand(WPARAM w, LPARAM l) {
  BOOL done = CGenPropertyPage::OnCommand(w, l);
  if (LOWORD(w) == IDC_MIDI_SYSX && HIWORD(w) == BN_CLICKED) UpdateEnabling();
  return done;
}

DWORD CMidiPropPage::GetKindMask() const {
  // Notes take two bits, the other kinds one each: notes and the wheel alone give 3 + 64 = 67, all
  // six give 127. System-exclusive recording has no bit here and stays in m_sysx.
  return (m_notes.m_bValue ? 3u : 0u) | (m_keyAftertouch.m_bValue ? 4u : 0u) | (m_controllers.m_bValue ? 8u : 0u) |
         (m_patches.m_bValue ? 16u : 0u) | (m_channelAftertouch.m_bValue ? 32u : 0u) | (m_wheel.m_bValue ? 64u : 0u);
}
