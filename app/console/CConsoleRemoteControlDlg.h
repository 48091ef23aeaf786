// The "Remote Control" dialog of one console control: the kind of MIDI
// message that moves it (none, a note-on toggling between the ends of its
// range, a note-on/off pair, a controller, the wheel, an RPN or an NRPN),
// the number of that message and its channel, and which input devices are
// control sources (ticked by name; kept for the whole program). The kinds
// the control does not allow are greyed; a kind's click enables its field.
#pragma once

#include "AfxCtrl.h"
#include "CCheckListBox.h"
#include "CGenDialog.h"

class CBaseConsoleControl;

class CConsoleRemoteControlDlg : public CGenDialog {
public:
  explicit CConsoleRemoteControlDlg(CBaseConsoleControl* pControl, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  // The fields into the control, and the ticked devices as the sources.
  void OnOK() override;

  // The kind into the control at once; the kind's field and the channel
  // list enabled, the others greyed.
  void SelectKind(int nKind);

  CBaseConsoleControl* m_pControl;
  CComboBox m_channel;
  CCheckListBox m_sources;
};
