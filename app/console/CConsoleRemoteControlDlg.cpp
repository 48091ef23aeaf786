/*
 * Edits one control's remote binding together with the program-wide list of control sources. The
 * constructor ties the property fields to the control, OnInitDialog fills the channel and device
 * lists, and SelectKind keeps the radios, their number fields and the stored kind in step. The
 * channel is written back in the data exchange and the device ticks in OnOK. The three tables
 * share one index, the remote kind from 0 to 6, and must keep the same order.
 */
#include "CConsoleRemoteControlDlg.h"

#include <string>
#include <vector>

#include "CBaseConsoleControl.h"
#include "ConsoleRes.h"
#include "RemoteSources.h"

namespace {

// The radios in kind order and the field of each (0: none).
const int kRadios[7] = {IDC_REMOTE_NONE, IDC_REMOTE_NOTE_ON, IDC_REMOTE_NOTE_ON_OFF, IDC_REMOTE_CONTROLLER,
                        IDC_REMOTE_WHEEL, IDC_REMOTE_RPN,    IDC_REMOTE_NRPN};
const int kFields[7] = {0, IDC_REMOTE_NOTE_ON_KEY, IDC_REMOTE_NOTE_ON_OFF_KEY, IDC_REMOTE_CONTROLLER_NUMBER,
                        0, IDC_REMOTE_RPN_NUMBER,  IDC_REMOTE_NRPN_NUMBER};
// The allowed-kinds bit of each kind (None is always allowed).
const int kAllowBits[7] = {0,
                           CBaseConsoleControl::AllowNoteOn,
                           CBaseConsoleControl::AllowNoteOnOff,
                           CBaseConsoleControl::AllowController,
                           CBaseConsoleControl::AllowWheel,
                           CBaseConsoleControl::AllowRpn,
                           CBaseConsoleControl::AllowNrpn};

}  // namespace

CConsoleRemoteControlDlg::CConsoleRemoteControlDlg(CBaseConsoleControl* pControl, CWnd* pParent)
    : CGenDialog(IDD_REMOTE_CONTROL, pParent), m_pControl(pControl) {
  // Without a control nothing is bound, and the other methods test m_pControl before they use it.
  if (!pControl) return;
  BindProperty(IDC_REMOTE_NONE, &pControl->m_propRemoteType);
  BindProperty(IDC_REMOTE_NOTE_ON_KEY, &pControl->m_propNoteOnKey);
  BindProperty(IDC_REMOTE_NOTE_ON_OFF_KEY, &pControl->m_propNoteOnOffKey);
  BindProperty(IDC_REMOTE_CONTROLLER_NUMBER, &pControl->m_propController);
  BindProperty(IDC_REMOTE_RPN_NUMBER, &pControl->m_propRpn);
  BindProperty(IDC_REMOTE_NRPN_NUMBER, &pControl->m_propNrpn);
}

void CConsoleRemoteControlDlg::DoDataExchange(CDataExchange* dx) {
  CGenDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_REMOTE_CHANNEL, m_channel);
  DDX_Control(dx, IDC_REMOTE_SOURCES, m_sources);
  if (dx->m_bSaveAndValidate && m_pControl && m_channel.m_hWnd) {
    const int sel = m_channel.GetCurSel();
    // The list index is the stored channel, counted from 0, while the text counts from 1: the
    // entry "10" stores 9. With no selection the channel stays as it was.
    if (sel >= 0 && sel < 16) m_pControl->m_propChannel.m_nValue = sel;
  }
}

BOOL CConsoleRemoteControlDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  if (!m_pControl) return TRUE;
  for (int ch = 1; ch <= 16; ++ch) {
    CString text;
    text.Format("%d", ch);
    m_channel.AddString(text);
  }
  m_channel.SetCurSel(m_pControl->m_propChannel.m_nValue);

  // Every input device of the system, ticked when it is a control source.
  const std::vector<std::string> sources = GetRemoteSourceNames();
  for (const std::string& name : GetMidiInputDeviceNames()) {
    if (name.empty()) continue;
    // The tick goes to the index AddString returns, so it does not depend on where the list puts
    // the name.
    const int i = m_sources.AddString(name.c_str());
    if (i < 0) continue;
    bool ticked = false;
    for (const std::string& s : sources) ticked = ticked || s == name;
    m_sources.SetCheck(i, ticked ? CCheckListBox::Checked : CCheckListBox::Unchecked);
  }

  // The loop starts at 1 because None has no bit to test.
  const int allowed = m_pControl->GetAllowedRemoteTypes();
  for (int kind = 1; kind < 7; ++kind) {
    const BOOL on = (allowed & kAllowBits[kind]) != 0;
    if (CWnd* w = GetDlgItem(kRadios[kind])) w->EnableWindow(on);
    if (kFields[kind])
      if (CWnd* w = GetDlgItem(kFields[kind])) w->EnableWindow(on);
  }
  // This comes after the loop and sets the number fields again, leaving just the chosen kind's
  // field enabled; the radios keep the state the loop gave them.
  SelectKind(m_pControl->m_propRemoteType.GetInt());
  // The program has no help page for the dialog.
  if (CWnd* w = GetDlgItem(57670)) w->EnableWindow(FALSE);
  return TRUE;
}

void CConsoleRemoteControlDlg::SelectKind(int nKind) {
  if (!m_pControl || nKind < 0 || nKind > 6) return;
  // The kind goes into the control's property at the click, before OK.
  m_pControl->m_propRemoteType.Set(nKind);
  for (int kind = 0; kind < 7; ++kind) {
    CheckDlgButton(kRadios[kind], kind == nKind ? BST_CHECKED : BST_UNCHECKED);
    if (kFields[kind])
      if (CWnd* w = GetDlgItem(kFields[kind])) w->EnableWindow(kind == nKind);
  }
  if (CWnd* w = GetDlgItem(IDC_REMOTE_CHANNEL)) w->EnableWindow(nKind != 0);
}

BOOL CConsoleRemoteControlDlg::OnCommand(WPARAM w, LPARAM l) {
  if (HIWORD(w) == BN_CLICKED)
    for (int kind = 0; kind < 7; ++kind)
      if ((int)LOWORD(w) == kRadios[kind]) {
        SelectKind(kind);
        // A click on a kind radio ends here and does not reach the base class.
        return TRUE;
      }
  return CGenDialog::OnCommand(w, l);
}

void CConsoleRemoteControlDlg::OnOK() {
  if (m_sources.m_hWnd) {
    // Devices that are not there now keep their ticks.
    std::vector<std::string> names = GetRemoteSourceNames();
    for (int i = 0; i < m_sources.GetCount(); ++i) {
      CString text;
      m_sources.GetText(i, text);
      const std::string name = text.GetString();
      // Each listed name is taken out and put back only if ticked, which also prevents doubles:
      // with A and B stored, B listed unticked and C ticked, the result is A and C.
      std::erase(names, name);
      if (m_sources.GetCheck(i) == CCheckListBox::Checked) names.push_back(name);
    }
    SetRemoteSourceNames(names);
  }
  CGenDialog::OnOK();
}
