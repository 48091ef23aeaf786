// "Assign Instruments": the instrument that plays on each pair of MIDI
// output port and channel. A click on an instrument assigns it at once to
// every selected pair; OK keeps the assignments (and writes INSTRMAP.INI
// when "Save Changes for Next Session" is checked), Cancel reads INSTRMAP.INI
// again: every pair the file names gets its saved instrument back, the
// others keep what the dialog gave them. Help opens the program's help on
// the dialog's topic.
#pragma once

#include <memory>
#include <vector>

#include "Afx.h"
#include "CInstrument.h"

class CListBoxPairLine;

class CAssignInstrumentsDlg : public CDialog {
 public:
  enum { IDD = 953 };
  CAssignInstrumentsDlg(int nPort, int nChannel, CWnd* pParent = nullptr);
  ~CAssignInstrumentsDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;
  void OnPaint() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // The program's instrument manager, run modally by "Define..." on the
  // instrument to show first (null for none). Without one the button stays
  // disabled.
  typedef void (*DefineProc)(CInstrument* pFirst, CWnd* pParent);
  static void SetDefineProc(DefineProc proc);
  // The check box's state from one dialog to the next while the program
  // runs (initially checked).
  static BOOL GetSaveFlag();
  static void SetSaveFlag(BOOL b);

  CListBox m_ports;        // "port: name / channel", 16 lines a port
  CListBox m_instruments;  // sorted names

 private:
  void FillInstruments();
  // Selects the instrument every selected pair shares, or nothing.
  void ShowSelectedInstrument();
  void AssignSelected();
  void Define();
  std::vector<int> SelectedPairs() const;
  void ReadSaveFlag();

  int m_nPort;
  int m_nChannel;
  int m_bSave;
  std::unique_ptr<CListBoxPairLine> m_pLine;
};

// Builds the dialog for that pair and runs it modally.
void SeqRunAssignInstrumentsDlg(int nPort, int nChannel, CWnd* pParent);
