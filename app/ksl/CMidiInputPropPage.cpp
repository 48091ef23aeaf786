/*
 * Holds a song's input settings as bound properties and turns them into a channel mask and echo
 * settings. The constructor binds the controls; when the dialog opens and after a click on an echo
 * mode button, the page enables or greys the echo controls. GetChannelMask and StoreEcho read the
 * bound members.
 */
#include "CMidiInputPropPage.h"

#include <climits>

#include "OptionsRes.h"

CMidiInputPropPage::CMidiInputPropPage()
    : CGenPropertyPage(IDD_MIDI_INPUT_PAGE),
      m_echoMode(0, 0, 2),
      m_echoPort(1, 1, INT_MAX),
      m_echoChannel(0, 0, 16),
      m_keyOffset(0, -127, 127),
      m_velocityOffset(0, -127, 127),
      m_localOnPort(0, 0, INT_MAX) {
  // Counts on the sixteen channel ids being consecutive: box i is IDC_MIDIIN_CHANNEL1 + i.
  for (int i = 0; i < 16; i++) BindProperty(IDC_MIDIIN_CHANNEL1 + i, &m_channels[i]);
  const struct {
    int id;
    CProperty* value;
  } bound[] = {{IDC_MIDIIN_ECHO_NONE, &m_echoMode},       {IDC_MIDIIN_ECHO_PORT, &m_echoPort},
               {IDC_MIDIIN_ECHO_CHANNEL, &m_echoChannel}, {IDC_MIDIIN_KEY_OFFSET, &m_keyOffset},
               {IDC_MIDIIN_VELOCITY_OFFSET, &m_velocityOffset}, {IDC_MIDIIN_LOCAL_ON_PORT, &m_localOnPort}};
  for (const auto& b : bound) BindProperty(b.id, b.value);
}

BOOL CMidiInputPropPage::OnInitDialog() {
  CGenPropertyPage::OnInitDialog();
  UpdateEnabling();
  return TRUE;
}

void CMidiInputPropPage::UpdateEnabling() {
  const BOOL manual = IsDlgButtonChecked(IDC_MIDIIN_ECHO_MANUAL) == BST_CHECKED;
  for (int id : {IDC_MIDIIN_ECHO_PORT, IDC_MIDIIN_ECHO_CHANNEL, IDC_MIDIIN_KEY_OFFSET, IDC_MIDIIN_VELOCITY_OFFSET})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(manual);
}

BOOL CMidiInputPropPage::OnCommand(WPARAM w, LPARAM l) {
  BOOL done = CGenPropertyPage::OnCommand(w, l);
  const UINT id = LOWORD(w);
  // Takes the echo mode buttons as one range of ids, so their ids must stay together from NONE to
  // AUTO.
  if (HIWORD(w) == BN_CLICKED && id >= IDC_MIDIIN_ECHO_NONE && id <= IDC_MIDIIN_ECHO_AUTO) UpdateEnabling();
  return done;
}

DWORD CMidiInputPropPage::GetChannelMask() const {
  // Channels 1 and 10 ticked give bits 0 and 9, a mask of 0x201.
  DWORD mask = 0;
  for (int i = 0; i < 16; i++)
    if (m_channels[i].m_bValue) mask |= 1u << i;
  return mask;
}

void CMidiInputPropPage::StoreEcho(CMidiEcho& e, BOOL bApply) const {
  e.SetMode(m_echoMode.m_nValue, bApply);
  e.SetPort(m_echoPort.m_nValue - 1, bApply);
  e.SetChannel(m_echoChannel.m_nValue - 1, bApply);
  e.SetKeyOffset(m_keyOffset.m_nValue, bApply);
  e.SetVelocityOffset(m_velocityOffset.m_nValue, bApply);
  e.SetLocalOnPort(m_localOnPort.m_nValue - 1, bApply);
}
