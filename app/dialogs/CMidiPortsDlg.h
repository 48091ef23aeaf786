// The MIDI Ports dialog: which of the system's MIDI devices the engine opens,
// and in which order the output devices become port numbers (the selected
// output entries, top to bottom). OK applies the choice at once: the ports
// are closed, the chosen devices opened and saved to VNXSEQ.INI, and every
// song document told; with no port of a direction left, the matching warning
// may send the user straight back into the dialog.
//
// The two warnings, "No MIDI Inputs" and "No MIDI Outputs", offer the dialog
// when devices exist but none is chosen.
#pragma once

#include <string>
#include <vector>

#include "CGenDialog.h"
#include "SettingsRes.h"

class CListBox;

class CMidiPortsDlg : public CGenDialog {
public:
  explicit CMidiPortsDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // "Move Selected Devices to Top": the selected outputs gather at the top
  // in their order, the others keep theirs below them.
  void MoveSelectedToTop();

  CListBox* InList() const;
  CListBox* OutList() const;
  // The entries of a list top to bottom, and the selected ones.
  static std::vector<std::string> Entries(const CListBox* list, bool selectedOnly);
};

// A dialog that only asks; IDOK is "Choose MIDI Ports Now...".
class CNoMidiInPortsDlg : public CDialog {
public:
  explicit CNoMidiInPortsDlg(CWnd* pParent = nullptr) : CDialog(IDD_NO_MIDI_IN_PORTS, pParent) {}
};

class CNoMidiOutPortsDlg : public CDialog {
public:
  explicit CNoMidiOutPortsDlg(CWnd* pParent = nullptr) : CDialog(IDD_NO_MIDI_OUT_PORTS, pParent) {}
};

// FALSE at once when the system has no device of that direction; otherwise a
// beep, the warning, and TRUE when the user chose "Choose MIDI Ports Now...".
BOOL AskNoMidiInPorts(CWnd* pParent = nullptr);
BOOL AskNoMidiOutPorts(CWnd* pParent = nullptr);

// The offer after the start-up: without an output port while output devices
// exist, the beep and "No MIDI Outputs" and, when asked, the MIDI Ports
// dialog; then the same for the inputs.
void OfferMidiPortSetup(CWnd* pParent = nullptr);

// Options > MIDI Devices: the dialog, modally.
void RunMidiPortsDialog(CWnd* pParent = nullptr);
