/*
 * Fills two lists from the engine's devices and ports, and on OK opens ports again from the names
 * of the selected lines. Entries reads the lines from top to bottom, so MoveSelectedToTop changes
 * the order of the output ports merely by moving lines. The two Ask functions serve both OnOK,
 * which may keep the dialog open, and OfferMidiPortSetup, which may start it.
 */
#include "CMidiPortsDlg.h"

#include "AfxCtrl.h"
#include "CMidiInDev.h"
#include "CMidiOutDev.h"
#include "CShellHooks.h"
#include "CTarvelinDoc.h"
#include "CWaitCursor.h"
#include "DocHints.h"
#include "SeqEngine.h"
#include "SeqPorts.h"
#include "win32/Win32Beep.h"

namespace {
int InDeviceCount() {
  CMidiInDevList* l = SeqGetMidiInDevices();
  return l ? l->GetCount() : 0;
}
int OutDeviceCount() {
  CMidiOutDevList* l = SeqGetMidiOutDevices();
  return l ? l->GetCount() : 0;
}
}  // namespace

CMidiPortsDlg::CMidiPortsDlg(CWnd* pParent) : CGenDialog(IDD_MIDI_PORTS, pParent) {}

CListBox* CMidiPortsDlg::InList() const { return static_cast<CListBox*>(GetDlgItem(IDC_MIDIPORTS_IN)); }
CListBox* CMidiPortsDlg::OutList() const { return static_cast<CListBox*>(GetDlgItem(IDC_MIDIPORTS_OUT)); }

std::vector<std::string> CMidiPortsDlg::Entries(const CListBox* list, bool selectedOnly) {
  std::vector<std::string> out;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    // GetSel gives a positive number for a selected line, 0 for an unselected one and a negative
    // one on error. A null list yields an empty result.
    if (selectedOnly && list->GetSel(i) <= 0) continue;
    CString s;
    list->GetText(i, s);
    out.emplace_back(s.GetString());
  }
  return out;
}

BOOL CMidiPortsDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  CListBox* in = InList();
  CListBox* out = OutList();
  if (!in || !out) return TRUE;
  // Inputs in device order, the open ones selected.
  if (CMidiInDevList* devs = SeqGetMidiInDevices())
    for (int i = 0; i < devs->GetCount(); ++i) {
      // The selection goes by the index AddString returns, not by the device's number; a failed
      // add is passed over.
      int at = in->AddString(devs->GetAt(i)->GetName());
      if (at >= 0 && devs->GetAt(i)->IsOpen()) in->SetSel(at, TRUE);
    }
  // Outputs: the ports in port order, selected; then every other device.
  for (int p = 0; p < SeqGetMidiOutPortCount(); ++p) {
    // With the ports on top in their present order, pressing OK without a change asks for the same
    // order again.
    int at = out->AddString(SeqGetMidiOutPort(p)->GetName());
    if (at >= 0) out->SetSel(at, TRUE);
  }
  if (CMidiOutDevList* devs = SeqGetMidiOutDevices())
    for (int i = 0; i < devs->GetCount(); ++i)
      if (out->FindStringExact(-1, devs->GetAt(i)->GetName()) < 0) out->AddString(devs->GetAt(i)->GetName());
  return TRUE;
}

void CMidiPortsDlg::MoveSelectedToTop() {
  CListBox* out = OutList();
  if (!out) return;
  // n counts the selected lines met so far and is the place for the next one. With B and D
  // selected in A B C D, B moves to 0 and D to 1, giving B D A C. Lines after i keep their index,
  // so the loop can go on.
  int n = 0;
  for (int i = 0; i < out->GetCount(); ++i) {
    if (out->GetSel(i) <= 0) continue;
    if (i > n) {
      CString s;
      out->GetText(i, s);
      out->DeleteString((UINT)i);
      out->InsertString(n, s);
      // Deleting the line lost its selection, and OnOK opens only selected lines.
      out->SetSel(n, TRUE);
    }
    ++n;
  }
}

BOOL CMidiPortsDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_MIDIPORTS_TOTOP && HIWORD(w) == BN_CLICKED) {
    MoveSelectedToTop();
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}

void CMidiPortsDlg::OnOK() {
  {
    // The inner block ends the wait cursor before a warning can appear.
    CWaitCursor wait;
    // A name that no longer matches a device, or a device that fails to
    // open, is left out without a word.
    SeqRebuildMidiInPorts();
    for (const std::string& name : Entries(InList(), true)) SeqFindMidiInDevice(name.c_str());
    SeqSaveMidiInDevices();
    SeqRebuildMidiOutPorts();
    for (const std::string& name : Entries(OutList(), true)) SeqFindMidiOutDevice(name.c_str());
    SeqSaveMidiOutDevices();
    CShellHooks::Get().reopenSoundFontDevice();
    CTarvelinDoc::NotifyAllDocs(HINT_INSTRUMENTS, 0);
  }
  // The ports stand as applied; "Choose MIDI Ports Now..." keeps the dialog
  // open with the user's selection for another try.
  BOOL again = FALSE;
  // At most one warning is shown per OK, with the outputs first. A user who declines it closes the
  // dialog with the ports as they are.
  if (SeqGetMidiOutPortCount() == 0) again = AskNoMidiOutPorts(this);
  else if (SeqGetMidiInPortCount() == 0) again = AskNoMidiInPorts(this);
  if (!again) CGenDialog::OnOK();
}

BOOL AskNoMidiInPorts(CWnd* pParent) {
  if (InDeviceCount() == 0) return FALSE;
  MessageBeep(MB_ICONEXCLAMATION);
  CNoMidiInPortsDlg dlg(pParent);
  return dlg.DoModal() == IDOK;
}

BOOL AskNoMidiOutPorts(CWnd* pParent) {
  if (OutDeviceCount() == 0) return FALSE;
  MessageBeep(MB_ICONEXCLAMATION);
  CNoMidiOutPortsDlg dlg(pParent);
  return dlg.DoModal() == IDOK;
}

void RunMidiPortsDialog(CWnd* pParent) {
  CMidiPortsDlg dlg(pParent);
  dlg.DoModal();
}

void OfferMidiPortSetup(CWnd* pParent) {
  if (SeqGetMidiOutPortCount() == 0 && AskNoMidiOutPorts(pParent)) RunMidiPortsDialog(pParent);
  // Counted only now, so inputs chosen in a dialog opened by the line above are taken into
  // account.
  if (SeqGetMidiInPortCount() == 0 && AskNoMidiInPorts(pParent)) RunMidiPortsDialog(pParent);
}
