// Receiving a system-exclusive bank from the MIDI inputs: the dump request
// macro chosen in "Receive System Exclusive" (the keys of the profile's
// section "Dump Request Macros"), sent to the bank's port, then what
// arrives collected into the bank until the user presses Done or Cancel.
#pragma once

#include <string>

#include "CGenDialog.h"
#include "ISysxReceive.h"

class CSeq;
class CSysxView;

// Whether the engine is open with a MIDI input device open.
BOOL IsSysxInputAvailable();

// The macro choice: its first row is "<You start dump on instrument>", the
// rest the section's key names, sorted. The row chosen last is selected
// again for the life of the program.
class CSysxDrmDlg : public CGenDialog {
 public:
  explicit CSysxDrmDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnOK() override;
  void OnCancel() override;

  std::string m_strChosen;
  static int s_nLastChoice;

 private:
  void StoreChoice();
};

// The receive's progress in the program's ongoing-process window: the bytes
// so far, Done keeps what came, Cancel drops it.
class IOurSysxReceive : public ISysxReceive {
 public:
  IOurSysxReceive() = default;
  IOurSysxReceive(const IOurSysxReceive&) = default;
  IOurSysxReceive& operator=(const IOurSysxReceive&) = default;
  ~IOurSysxReceive() = default;
  BOOL OnCheckContinue(int* pnResult, DWORD dwBytesReceived, DWORD dwMemoryLeft) override;

 private:
  DWORD m_dwLastShown = (DWORD)-1;
  std::string m_strText;
};

// The whole receive into bank n of the view's song (Receive Bank).
void ReceiveSysxBank(CSysxView* pView, int nBank);
