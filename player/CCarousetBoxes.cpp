/*
 * Runs two modal boxes, one for the time delay of play list entries and one for the MIDI ports,
 * each a dialog procedure started through ShowDialogBox. The delay box gets its play list control
 * as the start parameter and changes it only on OK. The ports box is filled from the engine's
 * devices and keeps the pending choice in its list boxes alone; ApplyPorts carries it out on OK,
 * so Cancel leaves the devices as they were.
 */
#include "CCarousetBoxes.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "CMidiInDev.h"
#include "CMidiOutDev.h"
#include "CPlaylistCtrl.h"
#include "SeqEngine.h"
#include "SeqPorts.h"
#include "resource.h"

INT_PTR ShowDialogBox(CWnd* parent, UINT templateId, DLGPROC proc, LPARAM param) {
  const INT_PTR r = DialogBoxParam(AfxGetResourceHandle(), MAKEINTRESOURCE(templateId),
                                   parent ? parent->m_hWnd : nullptr, proc, param);
  // DialogBoxParam returns -1 when the box cannot be created. The user gets a message and the
  // caller still receives the -1, which is neither IDOK nor IDCANCEL.
  if (r == -1) {
    const std::string caption = AfxLoadResString(IDS_CAROUSET_TITLE);
    MessageBox(parent ? parent->m_hWnd : nullptr, AfxLoadResString(IDS_DIALOG_ERROR).c_str(), caption.c_str(),
               MB_OK | MB_ICONEXCLAMATION);
  }
  return r;
}

// ---- Set time delay

int DelayModeOfText(const std::string& text) {
  // Reads at most 15 characters and stops at the first that is not part of a number: "12s" gives
  // 12, "abc" gives 0 and "-5" is raised to 0.
  const int mode = std::atoi(text.substr(0, 15).c_str());
  return mode < 0 ? 0 : mode;
}

namespace {

std::string ItemText(HWND dlg, int id) {
  CString s;
  if (CWnd* w = CWnd::FromHandle(dlg)) w->GetDlgItemText(id, s);
  return s.GetString();
}

INT_PTR TimeDelayProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_INITDIALOG:
      // The control's pointer arrives with this message alone, so it is stored for the later
      // WM_COMMAND.
      SetDialogUserData(dlg, l);
      if (CWnd* d = CWnd::FromHandle(dlg))
        if (CWnd* edit = d->GetDlgItem(IDC_DELAY_SECONDS)) edit->SetFocus();
      return FALSE;  // the focus is set
    case WM_COMMAND:
      if (LOWORD(w) == IDOK) {
        auto* ctrl = (CPlaylistCtrl*)GetDialogUserData(dlg);
        if (ctrl) ctrl->SetModeForEntries(DelayModeOfText(ItemText(dlg, IDC_DELAY_SECONDS)), ctrl->m_bDelayForAll);
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(w) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

INT_PTR RunTimeDelayBox(CWnd* parent, CPlaylistCtrl* ctrl) {
  const INT_PTR r = ShowDialogBox(parent, IDD_TIMEDELAY, TimeDelayProc, (LPARAM)ctrl);
  // Reset whatever the result, and only after the box has read it, so the flag holds for one run
  // and must be set again before the next.
  if (ctrl) ctrl->m_bDelayForAll = FALSE;
  return r;
}

// ---- MIDI Ports

namespace {

CListBox* ListOf(HWND dlg, int id) {
  CWnd* d = CWnd::FromHandle(dlg);
  return d ? static_cast<CListBox*>(d->GetDlgItem(id)) : nullptr;
}

// Lists the current output ports first, selected and in port order, then the devices that are not
// among them. With ports B and A and devices A, B and C the lines are B, A, C. ApplyPorts matches
// input line i to device i, so the input lines have to keep the device order.
void FillPorts(HWND dlg) {
  CListBox* in = ListOf(dlg, IDC_PORTS_IN);
  CListBox* out = ListOf(dlg, IDC_PORTS_OUT);
  if (!in || !out) return;
  if (CMidiInDevList* devs = SeqGetMidiInDevices())
    for (int i = 0; i < devs->GetCount(); ++i) {
      const int line = in->AddString(devs->GetAt(i)->GetName());
      if (devs->GetAt(i)->IsOpen()) in->SetSel(line, TRUE);
    }
  for (int p = 0; p < SeqGetMidiOutPortCount(); ++p)
    if (CMidiOutDev* d = SeqGetMidiOutPort(p)) out->SetSel(out->AddString(d->GetName()), TRUE);
  if (CMidiOutDevList* devs = SeqGetMidiOutDevices())
    for (int i = 0; i < devs->GetCount(); ++i)
      if (out->FindStringExact(-1, devs->GetAt(i)->GetName()) == LB_ERR) out->AddString(devs->GetAt(i)->GetName());
}

std::string LineOf(CListBox* list, int i) {
  CString s;
  list->GetText(i, s);
  return s.GetString();
}

// The selected output lines go to the top, in their order, still selected.
void MoveSelectedToTop(CListBox* out) {
  // The texts are copied out before ResetContent, which drops both lines and selection.
  std::vector<std::string> picked, rest;
  for (int i = 0; i < out->GetCount(); ++i) (out->GetSel(i) > 0 ? picked : rest).push_back(LineOf(out, i));
  out->ResetContent();
  for (const std::string& s : picked) out->SetSel(out->AddString(s.c_str()), TRUE);
  for (const std::string& s : rest) out->AddString(s.c_str());
}

void ApplyPorts(HWND dlg) {
  CListBox* in = ListOf(dlg, IDC_PORTS_IN);
  CListBox* out = ListOf(dlg, IDC_PORTS_OUT);
  if (!in || !out) return;
  if (CMidiInDevList* devs = SeqGetMidiInDevices())
    for (int i = 0; i < in->GetCount() && i < devs->GetCount(); ++i) {
      CMidiInDev* d = devs->GetAt(i);
      // GetSel gives a negative value on an error, so only a positive one counts as selected.
      // Devices already in the wanted state are not touched.
      const BOOL want = in->GetSel(i) > 0;
      if (want && !d->IsOpen()) d->Open();
      else if (!want && d->IsOpen()) d->Close();
    }
  // Port numbers follow the order of the selected lines.
  SeqRebuildMidiOutPorts();
  for (int i = 0; i < out->GetCount(); ++i)
    if (out->GetSel(i) > 0) SeqFindMidiOutDevice(LineOf(out, i).c_str());
  SeqSaveMidiOutDevices();
}

INT_PTR MidiPortsProc(HWND dlg, UINT msg, WPARAM w, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: FillPorts(dlg); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(w)) {
        case IDC_PORTS_TOP:
          // Rearranges the lines in the box and nothing else; the port numbers change when OK is
          // pressed.
          if (CListBox* out = ListOf(dlg, IDC_PORTS_OUT)) MoveSelectedToTop(out);
          return TRUE;
        case IDOK:
          ApplyPorts(dlg);
          EndDialog(dlg, IDOK);
          return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

}  // namespace

INT_PTR RunMidiPortsBox(CWnd* parent) { return ShowDialogBox(parent, IDD_MIDIPORTS, MidiPortsProc, 0); }
